/*
 * Rebuilds an object graph from an archive's bytes, moving one position, pos_, forward through
 * them. A decode call first matches the record's type codes, then reads the values; an object
 * value goes to readObject, which makes the object and runs its initWithCoder, and that calls back
 * into the decoder for the nested records. Classes and objects are numbered in the order they are
 * met, and later records refer to them by number, so records must be read in the order they were
 * written. Errors leave through fail, which throws with the current position.
 */
#include "platform/unarchiver.h"

#include "platform/read_repairs.h"

#include "platform/archive_objects.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace moldra {

namespace fmt = archive_format;

namespace {

// The longest chain of classes one object may record; deeper hierarchies do
// not exist, so a longer chain is a damaged or hostile stream.
constexpr int maximumClassChain = 64;

bool isCollection(const Object& object)
{
    return dynamic_cast<const ArrayObject*>(&object) || dynamic_cast<const DictionaryObject*>(&object);
}

std::string describeCodes(std::string_view codes)
{
    return "\"" + std::string(codes) + "\"";
}

// What a tag byte is, for messages.
std::string describeTag(char tag)
{
    switch (tag) {
    case fmt::valuesTag: return "a values record";
    case fmt::arrayTag: return "an array record";
    case fmt::endOfObjectTag: return "the end of an object";
    // Unsigned, so that byte 200 is reported as 200 and not as -56.
    default: return "byte " + std::to_string(static_cast<unsigned char>(tag));
    }
}

} // namespace

Unarchiver::Unarchiver(QByteArray data)
    : data_(std::move(data))
    , bytes_(data_.constData())
    , size_(static_cast<std::size_t>(data_.size()))
{
    // The size is tested first so that memcmp cannot run past short data.
    if (size_ < sizeof fmt::magic || std::memcmp(bytes_, fmt::magic, sizeof fmt::magic) != 0)
        fail(ArchiveErrorKind::NotAnArchive, "not a Moldra archive");
    pos_ = sizeof fmt::magic;
    auto version = static_cast<std::uint32_t>(readUnsigned(4));
    if (version == 0 || version > fmt::formatVersion)
        fail(ArchiveErrorKind::UnsupportedFormat, "archive format " + std::to_string(version) + " is not supported");
}

ObjectPtr Unarchiver::unarchiveObjectWithData(const QByteArray& data)
{
    return unarchiveObjectWithData(data, {});
}

ObjectPtr Unarchiver::unarchiveObjectWithData(const QByteArray& data, std::vector<std::string> allowedClasses)
{
    Unarchiver coder(data);
    coder.allowedClasses_ = std::move(allowedClasses);
    ObjectPtr root = coder.decodeObject();
    // A nil root is a valid answer and gives a null pointer; leftover bytes are an error even
    // then.
    if (!coder.isAtEnd())
        coder.fail(ArchiveErrorKind::Malformed, "bytes after the root object");
    return root;
}

std::optional<int> Unarchiver::versionForClassName(std::string_view name) const
{
    // Filled by readClassChain before the object's body is read, so a reader finds its own class
    // and its superclasses here.
    auto it = versions_.find(name);
    if (it == versions_.end())
        return std::nullopt;
    return it->second;
}

std::size_t Unarchiver::checkCount(std::int64_t count, std::size_t minimumBytesEach) const
{
    if (count < 0)
        fail(ArchiveErrorKind::BadLength, "negative count " + std::to_string(count));
    auto n = static_cast<std::uint64_t>(count);
    // Divides instead of multiplying, so a huge count cannot overflow: with 10 bytes left and 4
    // bytes each, 10 / 4 = 2, and a count of 3 is refused. A minimum of 0 skips this bound.
    if (minimumBytesEach != 0 && n > bytesRemaining() / minimumBytesEach)
        fail(ArchiveErrorKind::BadLength, "count " + std::to_string(count) + " exceeds what is left in the stream");
    return static_cast<std::size_t>(n);
}

Rect Unarchiver::decodeRect()
{
    Rect r;
    // A record of its own with the single code "R". A rectangle stored inside a longer record such
    // as "iR" has to be read with that whole string.
    decodeValuesOfObjCTypes("R", r);
    return r;
}

Size Unarchiver::decodeSize()
{
    Size s;
    decodeValuesOfObjCTypes("Z", s);
    return s;
}

Point Unarchiver::decodePoint()
{
    Point p;
    decodeValuesOfObjCTypes("P", p);
    return p;
}

QByteArray Unarchiver::decodeDataObject()
{
    QByteArray data;
    decodeValuesOfObjCTypes("D", data);
    return data;
}

QString Unarchiver::decodeString()
{
    auto string = decodeObject<StringObject>();
    return string ? string->value() : QString();
}

std::optional<Color> Unarchiver::decodeColor()
{
    auto color = decodeObject<ColorObject>();
    if (!color)
        return std::nullopt;
    return color->value();
}

Color Unarchiver::decodeLegacyColor()
{
    float red = 0, green = 0, blue = 0, alpha = 1;
    decodeValuesOfObjCTypes("ffff", red, green, blue, alpha);
    for (float c : { red, green, blue, alpha })
        if (!std::isfinite(c)) {
            // The colour makes it 0 (or 1); the object that holds the
            // values is damaged.
            ReadRepairs::noteInObjectBeingRead(RepairKind::Colour);
            // One note for the object is enough; the components go on to calibratedRGB unchanged.
            break;
        }
    return Color::calibratedRGB(red, green, blue, alpha);
}

void Unarchiver::expectValues(std::string_view codes)
{
    // A mismatch puts pos_ back to the start of the record, so a reader that catches the error can
    // try other codes, and the reported offset is that of the record.
    std::size_t at = pos_;
    char tag = static_cast<char>(readByte());
    if (tag != fmt::valuesTag) {
        pos_ = at;
        fail(ArchiveErrorKind::TypeMismatch, "expected values " + describeCodes(codes) + ", found " + describeTag(tag));
    }
    // The length is one byte, then come the codes: "iR" is stored as the tag, 2, 'i', 'R'. On
    // success pos_ stands at the first value.
    std::size_t length = readByte();
    std::string_view stored(take(length), length);
    if (stored != codes) {
        pos_ = at;
        fail(ArchiveErrorKind::TypeMismatch,
            "expected values " + describeCodes(codes) + ", found " + describeCodes(stored));
    }
}

void Unarchiver::expectArray(char code, std::size_t count, std::size_t elementSize)
{
    std::size_t at = pos_;
    char tag = static_cast<char>(readByte());
    if (tag != fmt::arrayTag) {
        pos_ = at;
        fail(ArchiveErrorKind::TypeMismatch, std::string("expected an array of \"") + code + "\", found " + describeTag(tag));
    }
    char stored = static_cast<char>(readByte());
    if (stored != code) {
        pos_ = at;
        fail(ArchiveErrorKind::TypeMismatch,
            std::string("expected an array of \"") + code + "\", found an array of \"" + stored + "\"");
    }
    auto storedCount = static_cast<std::uint32_t>(readUnsigned(4));
    if (storedCount != count)
        fail(ArchiveErrorKind::BadLength,
            "expected " + std::to_string(count) + " elements, found " + std::to_string(storedCount));
    // Comes before the vector form resizes its storage: 1000 elements of 4 bytes need 4000 bytes
    // still in the stream.
    checkCount(storedCount, elementSize);
}

std::uint8_t Unarchiver::readByte()
{
    return static_cast<std::uint8_t>(*take(1));
}

const char* Unarchiver::take(std::size_t bytes)
{
    // Compared with what is left, as pos_ + bytes could overflow. The pointer returned leads into
    // data_ and lasts as long as the decoder.
    if (bytes > bytesRemaining())
        fail(ArchiveErrorKind::Truncated, "the stream ends early");
    const char* at = bytes_ + pos_;
    pos_ += bytes;
    return at;
}

std::uint64_t Unarchiver::readUnsigned(std::size_t bytes)
{
    const char* p = take(bytes);
    std::uint64_t value = 0;
    // Lowest byte first: 01 02 gives 0x0201, 513. `bytes` may be at most 8. The cast to unsigned
    // char keeps bytes from 0x80 up from spreading their sign.
    for (std::size_t i = 0; i < bytes; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return value;
}

float Unarchiver::readFloat()
{
    // The bits are taken as stored, so NaN and infinity pass through; a caller that minds must
    // test, as decodeLegacyColor does.
    return std::bit_cast<float>(static_cast<std::uint32_t>(readUnsigned(4)));
}

double Unarchiver::readDouble()
{
    return std::bit_cast<double>(readUnsigned(8));
}

std::optional<QByteArray> Unarchiver::readCString()
{
    auto length = static_cast<std::int32_t>(readUnsigned(4));
    // -1 stands for no string, 0 for an empty one; other negative lengths are refused by
    // checkCount.
    if (length == -1)
        return std::nullopt;
    std::size_t n = checkCount(length, 1);
    return QByteArray(take(n), static_cast<qsizetype>(n));
}

QByteArray Unarchiver::readData()
{
    auto length = static_cast<std::uint32_t>(readUnsigned(4));
    std::size_t n = checkCount(length, 1);
    return QByteArray(take(n), static_cast<qsizetype>(n));
}

std::size_t Unarchiver::readClassChain()
{
    // The chain runs from the object's own class up to the root or to a class already recorded. If
    // a first Circle records Circle (0), Shape (1) and the root, the answer is 0; a later Square
    // records itself (2), then known class 1, and the answer is 2.
    std::optional<std::size_t> own;
    for (int links = 0;; ++links) {
        // Allows 64 new classes and the record that closes the chain.
        if (links > maximumClassChain)
            fail(ArchiveErrorKind::TooDeep, "class chain too long");
        char tag = static_cast<char>(readByte());
        if (tag == fmt::rootClass) {
            if (!own)
                fail(ArchiveErrorKind::UnknownClass, "an object of the root class");
            return *own;
        }
        if (tag == fmt::knownClass) {
            auto number = static_cast<std::uint32_t>(readUnsigned(4));
            if (number >= classes_.size())
                fail(ArchiveErrorKind::BadReference, "reference to class " + std::to_string(number) + " not yet read");
            return own.value_or(number);
        }
        if (tag != fmt::newClass)
            fail(ArchiveErrorKind::Malformed, "bad class record " + describeTag(tag));
        std::size_t length = readByte();
        if (length == 0)
            fail(ArchiveErrorKind::Malformed, "empty class name");
        std::string name(take(length), length);
        auto version = static_cast<std::int32_t>(readUnsigned(4));
        // A class met again is written by number, so a repeated name is damage; refusing it keeps
        // one version for each name.
        if (!versions_.emplace(name, version).second)
            fail(ArchiveErrorKind::Malformed, "class " + name + " recorded twice");
        classes_.push_back({ std::move(name), version });
        if (!own)
            own = classes_.size() - 1;
    }
}

bool Unarchiver::isBeingRead(const Object& object) const
{
    // Compares addresses, not contents.
    return std::find(reading_.begin(), reading_.end(), &object) != reading_.end();
}

ObjectPtr Unarchiver::readObject()
{
    char tag = static_cast<char>(readByte());
    if (tag == fmt::nilObject)
        return nullptr;
    if (tag == fmt::objectReference) {
        // Objects are numbered as they are begun, outer before inner; nil and references take no
        // number.
        auto number = static_cast<std::uint32_t>(readUnsigned(4));
        if (number >= objects_.size())
            fail(ArchiveErrorKind::BadReference, "reference to object " + std::to_string(number) + " not yet read");
        const ObjectPtr& object = objects_[number];
        // An array or dictionary holds its elements: one that holds an object
        // still being read, which contains the collection, would hold itself,
        // and neither would ever be freed. Objects met again once read are
        // shared, as written.
        if (!reading_.empty() && isCollection(*reading_.back()) && isBeingRead(*object))
            fail(ArchiveErrorKind::Malformed, "a collection that contains itself");
        return object;
    }
    if (tag != fmt::newObject)
        fail(ArchiveErrorKind::Malformed, "bad object record " + describeTag(tag));

    // Each nested object goes through initWithCoder and back into readObject, so this bounds the
    // use of the call stack.
    if (depth_ >= maximumDepth)
        fail(ArchiveErrorKind::TooDeep, "objects nested too deep");
    // A copy: the object's body may record classes of its own, and the
    // table then moves.
    const std::string name = classes_[readClassChain()].name;
    // Tested for nested objects too: a list that names only an array class refuses a string inside
    // the array.
    if (!allowedClasses_.empty()
        && std::find(allowedClasses_.begin(), allowedClasses_.end(), name) == allowedClasses_.end())
        fail(ArchiveErrorKind::UnexpectedClass, "class " + name + " is not expected here");
    const ClassInfo* info = ClassRegistry::find(name);
    if (!info || !info->canCreate())
        fail(ArchiveErrorKind::UnknownClass, "class " + name + " cannot be unarchived");
    ObjectPtr object = info->create();
    if (!object)
        fail(ArchiveErrorKind::UnknownClass, "class " + name + " made no object");

    // Numbered before its body is read, so references back to it from inside
    // (cycles) answer this same object.
    objects_.push_back(object);
    {
        // Restored however the body ends: a reader may catch an error and go on.
        struct ReadingGuard {
            Unarchiver& coder;
            ~ReadingGuard()
            {
                --coder.depth_;
                coder.reading_.pop_back();
            }
        } guard { *this };
        // depth_ and reading_ change together, and the guard undoes both. Only the nesting is
        // undone: objects_, classes_ and pos_ keep what the body has read.
        ++depth_;
        reading_.push_back(object.get());
        const ReadRepairs::Reading reading(object.get());
        object->initWithCoder(*this);
    }
    // Catches a reader that leaves records unread; pos_ goes back so that the error points at the
    // first of them.
    std::size_t at = pos_;
    char end = static_cast<char>(readByte());
    if (end != fmt::endOfObjectTag) {
        pos_ = at;
        fail(ArchiveErrorKind::Malformed, "the reader of " + name + " did not read to the end of its object, "
                                          "found " + describeTag(end));
    }
    return object;
}

void Unarchiver::unexpectedClass(const Object& object) const
{
    // Raised by readValue once the object has been read in full, so the offset reported lies after
    // it.
    fail(ArchiveErrorKind::UnexpectedClass, "unexpected object of class " + object.className());
}

void Unarchiver::fail(ArchiveErrorKind kind, const std::string& message) const
{
    throw ArchiveError(kind, message + " (at byte " + std::to_string(pos_) + ")", pos_);
}

} // namespace moldra
