// Objects that carry plain values through archives: strings, byte data,
// arrays, dictionaries and colours, plus the list class of old archives.
//
// The system keeps these values as QString, QByteArray, Color and so on; it
// wraps them in these small classes where an archive (or a collection inside
// one) needs an object. Each is registered in the class registry under its
// own name, so archives may make them.
#pragma once

#include "platform/color.h"
#include "platform/object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace moldra {

class StringObject : public Object {
    MOLDRA_OBJECT(StringObject)
public:
    StringObject() = default;
    explicit StringObject(QString value)
        : value_(std::move(value))
    {
    }
    const QString& value() const { return value_; }

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    QString value_;
};

class DataObject : public Object {
    MOLDRA_OBJECT(DataObject)
public:
    DataObject() = default;
    explicit DataObject(QByteArray value)
        : value_(std::move(value))
    {
    }
    const QByteArray& value() const { return value_; }

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    QByteArray value_;
};

// An ordered collection of objects (nil elements allowed).
class ArrayObject : public Object {
    MOLDRA_OBJECT(ArrayObject)
public:
    ArrayObject() = default;
    explicit ArrayObject(std::vector<ObjectPtr> elements)
        : elements_(std::move(elements))
    {
    }
    static std::shared_ptr<ArrayObject> withStrings(const QStringList& strings);

    std::vector<ObjectPtr>& elements() { return elements_; }
    const std::vector<ObjectPtr>& elements() const { return elements_; }
    // The elements that are strings, in order.
    QStringList strings() const;

    // The elements of an array or of a legacy list, in order; no elements for
    // anything else, nil included. Readers of old archives call it on whatever
    // collection they decoded so that old and new archives give the same array.
    static std::vector<ObjectPtr> elementsOf(const ObjectPtr& collection);

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    std::vector<ObjectPtr> elements_;
};

// The list class of archives written by older versions (graphics, layer and
// page lists), recorded as "List": a count and then each element. It reads as
// an array, so a reader that asks for an ArrayObject takes either.
class LegacyList : public ArrayObject {
public:
    using ArrayObject::ArrayObject;
    static ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }
};

// Objects under string keys, kept in key order so archives are reproducible.
class DictionaryObject : public Object {
    MOLDRA_OBJECT(DictionaryObject)
public:
    DictionaryObject() = default;
    explicit DictionaryObject(std::map<QString, ObjectPtr> entries)
        : entries_(std::move(entries))
    {
    }
    std::map<QString, ObjectPtr>& entries() { return entries_; }
    const std::map<QString, ObjectPtr>& entries() const { return entries_; }
    // The object under a key, or nullptr.
    ObjectPtr objectForKey(const QString& key) const;

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    std::map<QString, ObjectPtr> entries_;
};

class ColorObject : public Object {
    MOLDRA_OBJECT(ColorObject)
public:
    ColorObject() = default;
    explicit ColorObject(const Color& value)
        : value_(value)
    {
    }
    const Color& value() const { return value_; }

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    Color value_;
};

} // namespace moldra
