// Writes objects and values into a typed stream (layout in archive_codes.h).
//
// Every encode call writes its type codes before its values, so that the
// reader can check it asks for what was written. An object is written once per
// archive: a second encodeObject of the same object (by pointer) writes a
// reference to the first. Each class of an object's chain is recorded with its
// class version the first time it appears, so readers can branch on old
// layouts through Unarchiver::versionForClassName.
//
//   void Shape::encodeWithCoder(Archiver& coder) const
//   {
//       Object::encodeWithCoder(coder);           // superclass part first
//       coder.encodeValuesOfObjCTypes("iR", identifier, bounds);
//       coder.encodeObject(note);
//   }
//   QByteArray data = Archiver::archivedDataWithRootObject(shape);
#pragma once

#include "platform/archive_codes.h"
#include "platform/archive_error.h"
#include "platform/color.h"
#include "platform/geometry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace moldra {

class ClassInfo;

class Archiver {
public:
    Archiver();
    virtual ~Archiver();
    Archiver(const Archiver&) = delete;
    Archiver& operator=(const Archiver&) = delete;

    // The archive written so far, header included.
    const QByteArray& archiverData() const { return data_; }

    // A whole archive holding one object graph.
    static QByteArray archivedDataWithRootObject(const std::shared_ptr<const Object>& root);

    // One record of values; see archive_codes.h for the C++ type of each code.
    template <class... Ts>
    void encodeValuesOfObjCTypes(TypeString<std::type_identity_t<Ts>...> types, const Ts&... values)
    {
        beginValues(types.codes());
        std::size_t i = 0;
        (writeValue(types.codes()[i++], values), ...);
    }

    // `count` numbers of one numeric code as one record.
    template <class T>
    void encodeArrayOfObjCType(ArrayType<std::type_identity_t<T>> type, std::size_t count, const T* values)
    {
        beginArray(type.code(), count);
        if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
            // Bytes as they stand, at once (a text's RTF may run to megabytes).
            appendRawBytes(QByteArray::fromRawData(reinterpret_cast<const char*>(values), qsizetype(count)));
        } else {
            for (std::size_t i = 0; i < count; ++i)
                writeValue(type.code(), values[i]);
        }
    }

    // An object (or nil) as a record of type "@".
    void encodeObject(const std::shared_ptr<const Object>& object);
    // The same record: the object and everything it refers to, in full.
    void encodeRootObject(const std::shared_ptr<const Object>& object) { encodeObject(object); }

    void encodeRect(const Rect& rect) { encodeValuesOfObjCTypes("R", rect); }
    void encodeSize(const Size& size) { encodeValuesOfObjCTypes("Z", size); }
    void encodePoint(const Point& point) { encodeValuesOfObjCTypes("P", point); }
    // Bytes written in place (not an object; never shared).
    void encodeDataObject(const QByteArray& data) { encodeValuesOfObjCTypes("D", data); }

    // Values the system keeps as plain C++ values but archives as objects.
    // A null QString and an absent colour are written as nil.
    void encodeString(const QString& string);
    void encodeColor(const std::optional<Color>& color);

protected:
    // The class version recorded for a class; test writers of old layouts
    // override it.
    virtual int versionForClass(const ClassInfo& info) const;
    // Appends bytes as they stand; for test writers of damaged archives.
    void appendRawBytes(const QByteArray& bytes) { data_.append(bytes); }
    // How deep objects may nest; test writers of damaged archives lift it.
    virtual int depthLimit() const { return kMaximumArchiveDepth; }

private:
    void beginValues(std::string_view codes);
    void beginArray(char code, std::size_t count);

    template <class T>
    void writeValue([[maybe_unused]] char code, const T& value)
    {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, bool>)
            writeUnsigned(value ? 1 : 0, 1);
        else if constexpr (std::is_integral_v<U>)
            writeUnsigned(static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<U>>(value)), sizeof(U));
        else if constexpr (std::is_same_v<U, float>)
            writeFloat(value);
        else if constexpr (std::is_same_v<U, double>)
            writeDouble(value);
        else if constexpr (std::is_same_v<U, std::optional<QByteArray>>)
            writeCString(value);
        else if constexpr (std::is_same_v<U, QByteArray>)
            writeData(value);
        else if constexpr (std::is_same_v<U, Rect>) {
            writeFloat(value.origin.x);
            writeFloat(value.origin.y);
            writeFloat(value.size.width);
            writeFloat(value.size.height);
        } else if constexpr (std::is_same_v<U, Size>) {
            writeFloat(value.width);
            writeFloat(value.height);
        } else if constexpr (std::is_same_v<U, Point>) {
            writeFloat(value.x);
            writeFloat(value.y);
        } else {
            static_assert(archive_detail::IsObjectPointer<U>::value, "no type code for this C++ type");
            writeObject(value);
        }
    }

    void writeUnsigned(std::uint64_t value, std::size_t bytes);
    void writeFloat(float value);
    void writeDouble(double value);
    void writeCString(const std::optional<QByteArray>& string);
    void writeData(const QByteArray& data);
    void writeObject(const std::shared_ptr<const Object>& object);
    void writeClass(const ClassInfo& info);

    QByteArray data_;
    // Objects already written, by address, with their number. The archiver
    // keeps each alive so that no address is reused while it writes (a string
    // wrapper made for one call could otherwise share the address of the next).
    std::map<const Object*, std::uint32_t> objectNumbers_;
    std::vector<std::shared_ptr<const Object>> keptAlive_;
    std::map<std::string, std::uint32_t, std::less<>> classNumbers_;
    int depth_ = 0; // objects being written, one inside the other
};

} // namespace moldra
