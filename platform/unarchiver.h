// Reads back what an Archiver wrote, checking as it goes.
//
// Each decode call names the type codes it expects; when the stream holds
// other codes, or is damaged in any way, an ArchiveError is raised and no
// partial object escapes to the caller. Objects are made through the class
// registry, which is the allow-list of what an archive may create, and
// initialised with initWithCoder. Every count and length in the stream is
// checked against the bytes left before anything is allocated.
//
//   void Shape::initWithCoder(Unarchiver& coder)
//   {
//       Object::initWithCoder(coder);
//       int v = coder.versionForClassName("Shape").value_or(0);
//       if (v >= 2)
//           coder.decodeValuesOfObjCTypes("iR", identifier, bounds);
//       else
//           coder.decodeValuesOfObjCTypes("R", bounds);
//       note = coder.decodeObject<StringObject>();
//   }
#pragma once

#include "platform/archive_codes.h"
#include "platform/archive_error.h"
#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace moldra {

class Unarchiver {
public:
    // Objects nested deeper than this are refused (TooDeep).
    static constexpr int maximumDepth = kMaximumArchiveDepth;

    // Checks the header; raises ArchiveError when the data is no archive of
    // a format this build reads.
    explicit Unarchiver(QByteArray data);
    Unarchiver(const Unarchiver&) = delete;
    Unarchiver& operator=(const Unarchiver&) = delete;

    // The one object graph of an archive made by archivedDataWithRootObject.
    // Raises ArchiveError for anything else, including bytes after it.
    static ObjectPtr unarchiveObjectWithData(const QByteArray& data);
    // The same, making objects only of the classes named (exactly, not their
    // subclasses): outside data that may hold only a few kinds of object is
    // read without running the reader of any other class. Any other class
    // raises UnexpectedClass before an object of it is made.
    static ObjectPtr unarchiveObjectWithData(const QByteArray& data, std::vector<std::string> allowedClasses);

    // The class version the archive recorded for a class name; none when no
    // object of that class (or of a subclass) has been read yet.
    std::optional<int> versionForClassName(std::string_view name) const;

    // Whether the object's body is being read: the object whose reader runs
    // now, or one that holds it. An object that keeps a reference to it
    // holds itself.
    bool isBeingRead(const Object& object) const;

    bool isAtEnd() const { return pos_ == size_; }
    std::size_t bytesRemaining() const { return size_ - pos_; }
    std::size_t offset() const { return pos_; }

    // For readers that read a count and then that many records: answers the
    // count when it is not negative and `count * minimumBytesEach` bytes are
    // still left, else raises BadLength. Use it before reserving or looping.
    std::size_t checkCount(std::int64_t count, std::size_t minimumBytesEach) const;

    template <class... Ts>
    void decodeValuesOfObjCTypes(TypeString<std::type_identity_t<Ts>...> types, Ts&... values)
    {
        expectValues(types.codes());
        std::size_t i = 0;
        (readValue(types.codes()[i++], values), ...);
    }

    // An array of exactly `count` elements into caller-owned storage. Prefer
    // the vector form when the count comes from the archive: it allocates only
    // after the count has been checked against the stream.
    template <class T>
    void decodeArrayOfObjCType(ArrayType<std::type_identity_t<T>> type, std::size_t count, T* values)
    {
        expectArray(type.code(), count, sizeof(T));
        for (std::size_t i = 0; i < count; ++i)
            readValue(type.code(), values[i]);
    }
    template <class T>
    void decodeArrayOfObjCType(ArrayType<std::type_identity_t<T>> type, std::size_t count, std::vector<T>& values)
    {
        expectArray(type.code(), count, sizeof(T));
        values.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            readValue(type.code(), values[i]);
    }

    // A record of type "@". With a class argument the object must be nil or
    // of that class (else UnexpectedClass).
    template <class T = Object>
    std::shared_ptr<T> decodeObject()
    {
        std::shared_ptr<T> object;
        decodeValuesOfObjCTypes("@", object);
        return object;
    }

    Rect decodeRect();
    Size decodeSize();
    Point decodePoint();
    QByteArray decodeDataObject();

    // A string object; a null QString for nil.
    QString decodeString();
    // A colour object; none for nil.
    std::optional<Color> decodeColor();
    // The older colour record of archives below class version 400: one values
    // record "ffff" holding red, green, blue and alpha, each 0 to 1.
    Color decodeLegacyColor();
    Color decodeNXColor() { return decodeLegacyColor(); }

private:
    void expectValues(std::string_view codes);
    void expectArray(char code, std::size_t count, std::size_t elementSize);

    template <class T>
    void readValue([[maybe_unused]] char code, T& out)
    {
        if constexpr (std::is_same_v<T, bool>)
            out = readUnsigned(1) != 0;
        else if constexpr (std::is_integral_v<T>)
            out = static_cast<T>(static_cast<std::make_unsigned_t<T>>(readUnsigned(sizeof(T))));
        else if constexpr (std::is_same_v<T, float>)
            out = readFloat();
        else if constexpr (std::is_same_v<T, double>)
            out = readDouble();
        else if constexpr (std::is_same_v<T, std::optional<QByteArray>>)
            out = readCString();
        else if constexpr (std::is_same_v<T, QByteArray>)
            out = readData();
        else if constexpr (std::is_same_v<T, Rect>) {
            float v[4];
            for (float& f : v)
                f = readFloat();
            out = Rect(v[0], v[1], v[2], v[3]);
        } else if constexpr (std::is_same_v<T, Size>) {
            float w = readFloat();
            out = Size(w, readFloat());
        } else if constexpr (std::is_same_v<T, Point>) {
            float x = readFloat();
            out = Point(x, readFloat());
        } else {
            static_assert(archive_detail::IsObjectPointer<T>::value, "no type code for this C++ type");
            using Target = typename T::element_type;
            ObjectPtr object = readObject();
            if constexpr (std::is_same_v<std::remove_const_t<Target>, Object>) {
                out = object;
            } else {
                auto typed = std::dynamic_pointer_cast<std::remove_const_t<Target>>(object);
                if (object && !typed)
                    unexpectedClass(*object);
                out = typed;
            }
        }
    }

    std::uint64_t readUnsigned(std::size_t bytes);
    float readFloat();
    double readDouble();
    std::optional<QByteArray> readCString();
    QByteArray readData();
    ObjectPtr readObject();
    // The number of the object's own class, recording any new classes.
    std::size_t readClassChain();
    std::uint8_t readByte();
    const char* take(std::size_t bytes);
    [[noreturn]] void unexpectedClass(const Object& object) const;
    [[noreturn]] void fail(ArchiveErrorKind kind, const std::string& message) const;

    QByteArray data_;
    const char* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    int depth_ = 0;

    struct RecordedClass {
        std::string name;
        int version;
    };
    std::vector<RecordedClass> classes_;
    std::map<std::string, int, std::less<>> versions_;
    std::vector<ObjectPtr> objects_;
    // The objects whose bodies are being read, outermost first.
    std::vector<const Object*> reading_;
    // Empty: every class the registry can make.
    std::vector<std::string> allowedClasses_;
};

} // namespace moldra
