// Attribute accessors by name: a getter and a setter of an object, stored as
// values, so that an undo record or an edit applied to a whole selection can
// carry "which attribute" without knowing what the attribute means.
//
// Each class registers the getters and setters it answers in its own table,
// keyed by its ClassInfo; a lookup searches up the superclass chain, as
// actions do. An object whose class registers no accessor of that name does
// not answer it, and the calls below then do nothing and say so, so that an
// edit applied to a selection skips such objects.
//
// Register in the class's MOLDRA_DEFINE_CLASS block, with the `info` it gives:
//   MOLDRA_DEFINE_CLASS(Graphic, Object, 0,
//       registerGetter<Graphic>(info, "lineWidth", &Graphic::lineWidth);
//       registerSetter<Graphic>(info, "setLineWidth:", &Graphic::setLineWidth);)
// or anywhere else with the forms that take no ClassInfo (they use
// T::staticClassInfo(), which must not be called from inside that block).
//
// The C++ type of the member decides the value form: bool is Bool; other
// integers and enums are Int; float and double Float; Color, ColorPair, Size,
// Point and Rect themselves; QByteArray and const char* CString; QString
// String; std::shared_ptr to an Object class Object. A getter may answer a
// pointer to a float, size, point or rectangle (null reads as zero) and a
// setter may take one (it receives the address of a copy that lives for the
// call). A setter may also take no argument at all: it ignores the value (a
// toggle such as flipH, or an operation applied to a selection without one).
// Registration must happen before the tables are used from other threads;
// in practice at start-up or when a plug-in loads.
#pragma once

#include "platform/attribute_value.h"
#include "platform/object.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace moldra {

struct Getter {
    ValueType type;
    // Answers none when the object is not of the class the getter was made for.
    std::function<std::optional<AttributeValue>(const Object&)> call;
};

struct Setter {
    // The form of the argument; none for a setter that takes no argument.
    std::optional<ValueType> type;
    // Answers false, doing nothing, when the value cannot be taken in the
    // setter's form or the object is not of the setter's class.
    std::function<bool(Object&, const AttributeValue&)> call;
};

class AccessorTable {
public:
    // The table of exactly this class (made empty on first use).
    static AccessorTable& of(const ClassInfo& info);

    void addGetter(std::string name, Getter getter);
    void addSetter(std::string name, Setter setter);

    // Searched from the class up its superclass chain; nullptr when none
    // answers. The entries live as long as the process.
    static const Getter* findGetter(const ClassInfo& info, std::string_view name);
    static const Setter* findSetter(const ClassInfo& info, std::string_view name);

private:
    AccessorTable() = default;
    std::map<std::string, Getter, std::less<>> getters_;
    std::map<std::string, Setter, std::less<>> setters_;
};

bool respondsToGetter(const Object& object, std::string_view getter);
bool respondsToSetter(const Object& object, std::string_view setter);

// The attribute read through the named getter; none when the object does not
// answer it.
std::optional<AttributeValue> getAttribute(const Object& object, std::string_view getter);
// Sends the named setter with the value and answers true; answers false and
// does nothing when the object does not answer the setter or the value cannot
// be taken in the setter's form (see convertTo).
bool setAttribute(Object& object, std::string_view setter, const AttributeValue& value = {});

// An attribute named by its getter and setter and the form its value travels
// in: what an undo record of an attribute edit keeps.
struct Accessor {
    std::string getter;
    std::string setter;
    ValueType type = ValueType::Int;

    bool operator==(const Accessor&) const = default;

    bool answersGetter(const Object& object) const { return respondsToGetter(object, getter); }
    bool answersSetter(const Object& object) const { return respondsToSetter(object, setter); }
    // The value in the accessor's form; none when the object does not answer
    // the getter or answers it in a form that does not convert.
    std::optional<AttributeValue> get(const Object& object) const;
    bool set(Object& object, const AttributeValue& value) const { return setAttribute(object, setter, value); }
};

namespace detail {

template <class T>
inline constexpr bool alwaysFalse = false;

// How a C++ type maps to a value form. Only the types listed in the header
// comment are defined; any other fails to compile at registration.
template <class T, class = void>
struct ValueTraits {
    static_assert(alwaysFalse<T>, "this C++ type has no attribute value form");
};

template <>
struct ValueTraits<bool> {
    static constexpr ValueType type = ValueType::Bool;
    static AttributeValue wrap(bool v) { return v; }
    static std::optional<bool> unwrap(const AttributeValue& v) { return *v.getIf<bool>(); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static constexpr ValueType type = ValueType::Int;
    static AttributeValue wrap(T v) { return static_cast<int>(v); }
    static std::optional<T> unwrap(const AttributeValue& v) { return static_cast<T>(*v.getIf<int>()); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr ValueType type = ValueType::Float;
    static AttributeValue wrap(T v) { return static_cast<float>(v); }
    static std::optional<T> unwrap(const AttributeValue& v) { return static_cast<T>(*v.getIf<float>()); }
};

// Types held as they are.
template <class T, ValueType Code>
struct PlainTraits {
    static constexpr ValueType type = Code;
    static AttributeValue wrap(const T& v) { return v; }
    static std::optional<T> unwrap(const AttributeValue& v) { return *v.getIf<T>(); }
};
template <>
struct ValueTraits<Color> : PlainTraits<Color, ValueType::Color> { };
template <>
struct ValueTraits<ColorPair> : PlainTraits<ColorPair, ValueType::ColorPair> { };
template <>
struct ValueTraits<Size> : PlainTraits<Size, ValueType::Size> { };
template <>
struct ValueTraits<Point> : PlainTraits<Point, ValueType::Point> { };
template <>
struct ValueTraits<Rect> : PlainTraits<Rect, ValueType::Rect> { };
template <>
struct ValueTraits<QByteArray> : PlainTraits<QByteArray, ValueType::CString> { };
template <>
struct ValueTraits<QString> : PlainTraits<QString, ValueType::String> { };

template <class U>
struct ValueTraits<std::shared_ptr<U>, std::enable_if_t<std::is_base_of_v<Object, U>>> {
    static constexpr ValueType type = ValueType::Object;
    static AttributeValue wrap(const std::shared_ptr<U>& v) { return ObjectPtr(v); }
    // An object of another class is refused rather than passed on as none.
    static std::optional<std::shared_ptr<U>> unwrap(const AttributeValue& v)
    {
        const ObjectPtr& object = *v.getIf<ObjectPtr>();
        if (!object)
            return std::shared_ptr<U>();
        auto cast = std::dynamic_pointer_cast<U>(object);
        if (!cast)
            return std::nullopt;
        return cast;
    }
};

// What a getter answers, turned into a value.
template <class R>
struct ResultTraits {
    using Plain = std::remove_cvref_t<R>;
    static constexpr ValueType type = ValueTraits<Plain>::type;
    static AttributeValue wrap(const Plain& v) { return ValueTraits<Plain>::wrap(v); }
};
template <class X>
struct ResultTraits<X*> {
    using Plain = std::remove_cv_t<X>;
    static constexpr ValueType type = ValueTraits<Plain>::type;
    static AttributeValue wrap(X* v) { return ValueTraits<Plain>::wrap(v ? *v : Plain {}); }
};
template <>
struct ResultTraits<const char*> {
    static constexpr ValueType type = ValueType::CString;
    static AttributeValue wrap(const char* v) { return v ? QByteArray(v) : QByteArray(); }
};
template <>
struct ResultTraits<char*> : ResultTraits<const char*> { };

// What a setter takes, made from a value: `hold` keeps the value for the
// duration of the call, `pass` hands it over in the parameter's form.
template <class P>
struct ParamTraits {
    using Plain = std::remove_cvref_t<P>;
    using Held = Plain;
    static constexpr ValueType type = ValueTraits<Plain>::type;
    static std::optional<Held> hold(const AttributeValue& v) { return ValueTraits<Plain>::unwrap(v); }
    static P pass(Held& held) { return static_cast<P>(held); }
};
template <class X>
struct ParamTraits<X*> {
    using Held = std::remove_cv_t<X>;
    static constexpr ValueType type = ValueTraits<Held>::type;
    static std::optional<Held> hold(const AttributeValue& v) { return ValueTraits<Held>::unwrap(v); }
    static X* pass(Held& held) { return &held; }
};
template <>
struct ParamTraits<const char*> {
    using Held = QByteArray;
    static constexpr ValueType type = ValueType::CString;
    static std::optional<Held> hold(const AttributeValue& v) { return *v.getIf<QByteArray>(); }
    static const char* pass(Held& held) { return held.isNull() ? nullptr : held.constData(); }
};

// The parameter of a setter: a member function taking one argument or none,
// or a lambda taking the object and one argument or the object alone.
template <class M>
struct MemberSetter;
template <class R, class C, class P>
struct MemberSetter<R (C::*)(P)> {
    using Param = P;
    static constexpr bool takesValue = true;
};
template <class R, class C, class P>
struct MemberSetter<R (C::*)(P) noexcept> : MemberSetter<R (C::*)(P)> { };
template <class R, class C>
struct MemberSetter<R (C::*)()> {
    using Param = void;
    static constexpr bool takesValue = false;
};
template <class R, class C>
struct MemberSetter<R (C::*)() noexcept> : MemberSetter<R (C::*)()> { };

template <class M>
struct LambdaSetter;
template <class R, class L, class Self, class P>
struct LambdaSetter<R (L::*)(Self, P) const> {
    using Param = P;
    static constexpr bool takesValue = true;
};
template <class R, class L, class Self>
struct LambdaSetter<R (L::*)(Self) const> {
    using Param = void;
    static constexpr bool takesValue = false;
};

template <class F>
auto setterSignature()
{
    if constexpr (std::is_member_function_pointer_v<F>)
        return MemberSetter<F> {};
    else
        return LambdaSetter<decltype(&F::operator())> {};
}

template <class T, class F>
Getter makeGetter(F f)
{
    static_assert(std::is_base_of_v<Object, T>, "accessors belong to Object classes");
    static_assert(std::is_invocable_v<const F&, const T&>,
        "a getter is a const member function (or field, or callable) of the class taking no argument");
    using Result = ResultTraits<std::invoke_result_t<const F&, const T&>>;
    return Getter { Result::type, [f](const Object& object) -> std::optional<AttributeValue> {
                       const T* self = dynamic_cast<const T*>(&object);
                       if (!self)
                           return std::nullopt;
                       return Result::wrap(std::invoke(f, *self));
                   } };
}

template <class T, class F>
Setter makeSetter(F f)
{
    static_assert(std::is_base_of_v<Object, T>, "accessors belong to Object classes");
    using Signature = decltype(setterSignature<F>());
    if constexpr (!Signature::takesValue) {
        return Setter { std::nullopt, [f](Object& object, const AttributeValue&) {
                           T* self = dynamic_cast<T*>(&object);
                           if (!self)
                               return false;
                           std::invoke(f, *self);
                           return true;
                       } };
    } else {
        using Param = ParamTraits<typename Signature::Param>;
        return Setter { Param::type, [f](Object& object, const AttributeValue& value) {
                           T* self = dynamic_cast<T*>(&object);
                           const std::optional<AttributeValue> converted = convertTo(value, Param::type);
                           if (!self || !converted)
                               return false;
                           auto held = Param::hold(*converted);
                           if (!held)
                               return false;
                           std::invoke(f, *self, Param::pass(*held));
                           return true;
                       } };
    }
}

} // namespace detail

template <class T, class F>
void registerGetter(const ClassInfo& info, std::string name, F getter)
{
    AccessorTable::of(info).addGetter(std::move(name), detail::makeGetter<T>(std::move(getter)));
}

template <class T, class F>
void registerGetter(std::string name, F getter)
{
    registerGetter<T>(T::staticClassInfo(), std::move(name), std::move(getter));
}

template <class T, class F>
void registerSetter(const ClassInfo& info, std::string name, F setter)
{
    AccessorTable::of(info).addSetter(std::move(name), detail::makeSetter<T>(std::move(setter)));
}

template <class T, class F>
void registerSetter(std::string name, F setter)
{
    registerSetter<T>(T::staticClassInfo(), std::move(name), std::move(setter));
}

} // namespace moldra
