// The value of a graphic's attribute as it travels between an attribute's
// getter and setter: one of the eleven value forms, by their type codes, or
// nothing.
//
// The codes are those undo records and documents use, so they never change:
// 1 int, 2 float, 3 bool, 4 colour, 5 colour pair, 6 size, 7 point,
// 8 rectangle, 9 C string (bytes, possibly null), 10 object (possibly none),
// 11 string (possibly null).
#pragma once

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/object.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace moldra {

enum class ValueType : int { Int = 1, Float, Bool, Color, ColorPair, Size, Point, Rect, CString, Object, String };

// The value type of a stored type code; none for codes outside 1 to 11.
std::optional<ValueType> valueTypeFromCode(int code);

// Two colours that are read and set together (a start and an end colour that
// are swapped as one edit).
struct ColorPair {
    Color first, second;
    bool operator==(const ColorPair&) const = default;
};

class AttributeValue {
public:
    // The alternatives stand in the order of the type codes, so a held value's
    // index is its code (0 is the empty state).
    using Variant = std::variant<std::monostate, int, float, bool, Color, ColorPair, Size, Point, Rect,
        QByteArray, ObjectPtr, QString>;

    AttributeValue() = default;
    AttributeValue(int v) : value_(v) { }
    AttributeValue(float v) : value_(v) { }
    AttributeValue(bool v) : value_(v) { }
    AttributeValue(const Color& v) : value_(v) { }
    AttributeValue(const ColorPair& v) : value_(v) { }
    AttributeValue(Size v) : value_(v) { }
    AttributeValue(Point v) : value_(v) { }
    AttributeValue(const Rect& v) : value_(v) { }
    // A C string: the bytes, or null (a null QByteArray).
    AttributeValue(const QByteArray& v) : value_(v) { }
    AttributeValue(ObjectPtr v) : value_(std::move(v)) { }
    template <class U>
        requires std::is_base_of_v<Object, U>
    AttributeValue(std::shared_ptr<U> v) : value_(ObjectPtr(std::move(v))) { }
    // A string object, or none (a null QString).
    AttributeValue(const QString& v) : value_(v) { }
    // Anything else (double, long, const char*, ...) would pick a form by
    // accident; say which one is meant.
    template <class T>
    AttributeValue(T) = delete;

    bool isEmpty() const { return value_.index() == 0; }
    template <class T>
    const T* getIf() const { return std::get_if<T>(&value_); }
    const Variant& variant() const { return value_; }

    // Equal when the same form holds the same value; a null C string or
    // string differs from an empty one, objects compare by identity.
    bool operator==(const AttributeValue& other) const;

private:
    Variant value_;
};

// The form of a held value; none for the empty value.
std::optional<ValueType> typeOf(const AttributeValue& value);

// The value a reader keeps before it has read anything: 0, 0.0, false, zero
// geometry, a null C string, no object, a null string; and for the colour
// forms, which have no "no colour", the empty value.
AttributeValue zeroValue(ValueType type);

// The value in the given form. Besides the value itself, an int and a bool
// stand for each other (both travel as one word: nonzero is true) and so do a
// size and a point (both are two floats); anything else answers none.
std::optional<AttributeValue> convertTo(const AttributeValue& value, ValueType type);

} // namespace moldra
