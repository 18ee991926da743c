/*
 * Turns an object graph into one byte stream, depth first. An encode call writes its type codes
 * and then its values; a value that is an object goes to writeObject, which records its class
 * chain and calls the object's encodeWithCoder, and that calls back into the same archiver. Object
 * and class numbers last as long as the archiver, so references work across separate encode calls.
 */
#include "platform/archiver.h"

#include "platform/archive_objects.h"
#include "platform/object.h"

#include <QtEndian>

#include <bit>
#include <limits>

namespace moldra {

namespace fmt = archive_format;

Archiver::Archiver()
{
    data_.append(fmt::magic, sizeof fmt::magic);
    writeUnsigned(fmt::formatVersion, 4);
}

Archiver::~Archiver() = default;

QByteArray Archiver::archivedDataWithRootObject(const std::shared_ptr<const Object>& root)
{
    Archiver archiver;
    archiver.encodeRootObject(root);
    return archiver.archiverData();
}

void Archiver::encodeObject(const std::shared_ptr<const Object>& object)
{
    encodeValuesOfObjCTypes("@", object);
}

void Archiver::encodeString(const QString& string)
{
    // Each call makes a new wrapper, so equal strings are written in full each time and are not
    // shared.
    encodeObject(string.isNull() ? nullptr : std::make_shared<StringObject>(string));
}

void Archiver::encodeColor(const std::optional<Color>& color)
{
    encodeObject(color ? std::make_shared<ColorObject>(*color) : nullptr);
}

int Archiver::versionForClass(const ClassInfo& info) const
{
    return info.version();
}

void Archiver::beginValues(std::string_view codes)
{
    data_.append(fmt::valuesTag);
    data_.append(static_cast<char>(codes.size()));
    data_.append(codes.data(), static_cast<qsizetype>(codes.size()));
}

void Archiver::beginArray(char code, std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw ArchiveError(ArchiveErrorKind::BadLength, "array too long to archive");
    data_.append(fmt::arrayTag);
    data_.append(code);
    writeUnsigned(count, 4);
}

void Archiver::writeUnsigned(std::uint64_t value, std::size_t bytes)
{
    char out[8];
    // Low byte first, whatever the machine's own order: 258 in four bytes becomes 2, 1, 0, 0. The
    // buffer limits the width to eight bytes.
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    data_.append(out, static_cast<qsizetype>(bytes));
}

void Archiver::writeFloat(float value)
{
    writeUnsigned(std::bit_cast<std::uint32_t>(value), 4);
}

void Archiver::writeDouble(double value)
{
    writeUnsigned(std::bit_cast<std::uint64_t>(value), 8);
}

void Archiver::writeCString(const std::optional<QByteArray>& string)
{
    if (!string) {
        // A length of four 0xff bytes marks null, while an empty string has length 0. The size
        // limit below keeps a real length from reaching the marker.
        writeUnsigned(static_cast<std::uint32_t>(-1), 4);
        return;
    }
    if (string->size() > std::numeric_limits<std::int32_t>::max())
        throw ArchiveError(ArchiveErrorKind::BadLength, "string too long to archive");
    writeUnsigned(static_cast<std::uint64_t>(string->size()), 4);
    data_.append(*string);
}

void Archiver::writeData(const QByteArray& data)
{
    if (data.size() > std::numeric_limits<std::int32_t>::max())
        throw ArchiveError(ArchiveErrorKind::BadLength, "data too long to archive");
    writeUnsigned(static_cast<std::uint64_t>(data.size()), 4);
    data_.append(data);
}

void Archiver::writeObject(const std::shared_ptr<const Object>& object)
{
    if (!object) {
        data_.append(fmt::nilObject);
        return;
    }
    auto known = objectNumbers_.find(object.get());
    if (known != objectNumbers_.end()) {
        data_.append(fmt::objectReference);
        writeUnsigned(known->second, 4);
        return;
    }
    // Numbered before its body is written, so that the body (or anything it
    // refers to) may refer back to it.
    // An archive nested deeper than a reader takes is refused here, before it
    // can be saved and found unreadable (and before the recursion can run
    // out of stack).
    if (depth_ >= depthLimit())
        throw ArchiveError(ArchiveErrorKind::TooDeep, "objects nested too deep to be read back (" + object->className()
                + " at depth " + std::to_string(depth_) + ")");
    // The number is not written with the object; it is the object's place in the order of first
    // appearance, so both containers must grow together. If A holds B and B holds A, A is 0, B is
    // 1 and the inner A becomes a reference to 0.
    objectNumbers_.emplace(object.get(), static_cast<std::uint32_t>(keptAlive_.size()));
    keptAlive_.push_back(object);
    data_.append(fmt::newObject);
    writeClass(object->classInfo());
    // Leaves the level even when the encoding throws. The test above runs before the count goes
    // up, so with a limit of 200, depths 0 to 199 pass and a 201st nested object is refused.
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard { ++depth_ };
    object->encodeWithCoder(*this);
    data_.append(fmt::endOfObjectTag);
}

void Archiver::writeClass(const ClassInfo& info)
{
    // Most derived first; the chain stops at a class already recorded (whose
    // superclasses are recorded with it) or at the root.
    for (const ClassInfo* c = &info;; c = c->superclass()) {
        if (!c || !c->superclass()) {
            data_.append(fmt::rootClass);
            return;
        }
        // A LegacyList written after an ArrayObject records its own name and then ends here with
        // the array's number.
        auto known = classNumbers_.find(c->name());
        if (known != classNumbers_.end()) {
            data_.append(fmt::knownClass);
            writeUnsigned(known->second, 4);
            return;
        }
        // The length goes into one byte, so a longer name would be recorded with a wrong length.
        if (c->name().empty() || c->name().size() > 255)
            throw ArchiveError(ArchiveErrorKind::Malformed, "class name cannot be archived: " + c->name());
        auto number = static_cast<std::uint32_t>(classNumbers_.size());
        classNumbers_.emplace(c->name(), number);
        data_.append(fmt::newClass);
        data_.append(static_cast<char>(c->name().size()));
        data_.append(c->name().data(), static_cast<qsizetype>(c->name().size()));
        writeUnsigned(static_cast<std::uint32_t>(versionForClass(*c)), 4);
    }
}

} // namespace moldra
