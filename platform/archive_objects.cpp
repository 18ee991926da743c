/*
 * Writes and reads the bodies of the objects that carry plain values through an archive. Each
 * encodeWithCoder has a matching initWithCoder that asks for the same type codes in the same
 * order, superclass part first, because the stream holds no field names to find a value by. The
 * collections put a count before their elements and pass each element back to the coder, so
 * nesting and sharing are settled there.
 */
#include "platform/archive_objects.h"

#include "platform/archiver.h"
#include "platform/read_repairs.h"
#include "platform/unarchiver.h"

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(StringObject, Object, 1)
MOLDRA_DEFINE_CLASS(DataObject, Object, 1)
MOLDRA_DEFINE_CLASS(ArrayObject, Object, 1)
MOLDRA_DEFINE_CLASS(DictionaryObject, Object, 1)
MOLDRA_DEFINE_CLASS(ColorObject, Object, 1)

// Named by hand: old archives call the class "List".
ClassInfo& LegacyList::staticClassInfo()
{
    // The array is the superclass, so ArrayObject's own methods read and write the body under the
    // recorded name. A function-local static is built on first use, so the order in which files
    // are initialised does not matter.
    static ClassInfo info("List", &ArrayObject::staticClassInfo(), 0, detail::factoryFor<LegacyList>());
    return info;
}
static detail::ClassRegistrar legacyListRegistrar(LegacyList::staticClassInfo());

namespace {

// The smallest record an element can take: a values record "@" holding nil.
constexpr std::size_t smallestObjectRecord = 4;

} // namespace

void StringObject::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    // Only the length and bytes are recorded, so a null and an empty string leave the same record;
    // Archiver::encodeString keeps them apart by writing nil for null.
    coder.encodeDataObject(value_.toUtf8());
}

void StringObject::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    value_ = QString::fromUtf8(coder.decodeDataObject());
}

void DataObject::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeDataObject(value_);
}

void DataObject::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    value_ = coder.decodeDataObject();
}

std::shared_ptr<ArrayObject> ArrayObject::withStrings(const QStringList& strings)
{
    auto array = std::make_shared<ArrayObject>();
    array->elements_.reserve(static_cast<std::size_t>(strings.size()));
    for (const QString& s : strings)
        array->elements_.push_back(std::make_shared<StringObject>(s));
    return array;
}

QStringList ArrayObject::strings() const
{
    QStringList out;
    for (const ObjectPtr& element : elements_)
        if (auto s = std::dynamic_pointer_cast<StringObject>(element))
            out.append(s->value());
    return out;
}

std::vector<ObjectPtr> ArrayObject::elementsOf(const ObjectPtr& collection)
{
    if (auto array = std::dynamic_pointer_cast<ArrayObject>(collection))
        return array->elements_;
    return {};
}

void ArrayObject::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("i", static_cast<std::int32_t>(elements_.size()));
    for (const ObjectPtr& element : elements_)
        coder.encodeObject(element);
}

void ArrayObject::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    std::int32_t count = 0;
    coder.decodeValuesOfObjCTypes("i", count);
    // Checked before the reserve, so that a damaged count does not ask for memory the stream could
    // not fill: ten elements need at least forty bytes.
    std::size_t n = coder.checkCount(count, smallestObjectRecord);
    elements_.clear();
    elements_.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        elements_.push_back(coder.decodeObject());
}

ObjectPtr DictionaryObject::objectForKey(const QString& key) const
{
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

void DictionaryObject::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("i", static_cast<std::int32_t>(entries_.size()));
    for (const auto& [key, value] : entries_)
        coder.encodeValuesOfObjCTypes("D@", key.toUtf8(), value);
}

void DictionaryObject::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    std::int32_t count = 0;
    coder.decodeValuesOfObjCTypes("i", count);
    // A "D@" record takes at least nine bytes: tag, code count, two codes, four for the key's
    // length and one for nil. The eight given here stay below that, so the bound is not too strict
    // for a true count.
    std::size_t n = coder.checkCount(count, smallestObjectRecord + 4);
    entries_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        QByteArray key;
        ObjectPtr value;
        coder.decodeValuesOfObjCTypes("D@", key, value);
        // A key that occurs twice keeps its last value, so there may be fewer entries than the
        // count.
        entries_[QString::fromUtf8(key)] = value;
    }
}

void ColorObject::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    float c[4] = { 0, 0, 0, 0 };
    std::span<const float> components = value_.components();
    for (std::size_t i = 0; i < components.size() && i < 4; ++i)
        c[i] = components[i];
    // The alpha the colour was made with, not the one read while alpha is
    // ignored, so saving in that mode loses nothing.
    coder.encodeValuesOfObjCTypes("cfffff", static_cast<char>(value_.colorSpace()), c[0], c[1], c[2], c[3],
        value_.storedAlpha());
}

void ColorObject::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    char space = 0;
    float c[4];
    float alpha = 1;
    coder.decodeValuesOfObjCTypes("cfffff", space, c[0], c[1], c[2], c[3], alpha);
    for (float v : { c[0], c[1], c[2], c[3], alpha })
        if (!std::isfinite(v)) {
            // The colour keeps each such component at 0 (an infinity at
            // its end): the object that holds the colour is damaged.
            ReadRepairs::noteInHolderOfObjectBeingRead(RepairKind::Colour);
            break;
        }
    // The record was read whole above, whatever the space. The space selects how many of the four
    // slots count: one for white, three for RGB, four for CMYK. A code that matches no case
    // reaches the throw.
    switch (static_cast<ColorSpace>(space)) {
    case ColorSpace::CalibratedWhite:
        value_ = Color::calibratedWhite(c[0], alpha);
        return;
    case ColorSpace::CalibratedRGB:
        value_ = Color::calibratedRGB(c[0], c[1], c[2], alpha);
        return;
    case ColorSpace::DeviceCMYK:
        value_ = Color::deviceCMYK(c[0], c[1], c[2], c[3], alpha);
        return;
    }
    throw ArchiveError(ArchiveErrorKind::Malformed, "unknown colour space " + std::to_string(int(space)), coder.offset());
}

} // namespace moldra
