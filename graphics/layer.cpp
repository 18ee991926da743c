/*
 * Sets up layer records and moves them to and from archives. Writing uses one layout, two flags,
 * the number and two string objects, while reading chooses by the recorded class version between
 * that layout and an older one with C strings. The order of the values in the writer and in the
 * newer branch of the reader must stay the same.
 */
#include "graphics/layer.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/ps_encoding.h"
#include "platform/unarchiver.h"

#include <optional>

namespace moldra {

MOLDRA_DEFINE_CLASS(Layer, Object, 400)

Layer* Layer::initNumName(int number, const QString& name)
{
    number_ = number;
    name_ = name;
    note_ = QString();
    hidden_ = false;
    locked_ = false;
    return this;
}

void Layer::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    // A null string goes out as a nil object and comes back null, so it stays distinct from an
    // empty one.
    auto object = [](const QString& s) -> std::shared_ptr<StringObject> { return s.isNull() ? nullptr : std::make_shared<StringObject>(s); };
    coder.encodeValuesOfObjCTypes("cci@@", char(hidden_ ? 1 : 0), char(locked_ ? 1 : 0), number_, object(name_),
        object(note_));
}

void Layer::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    // An archive without a version for this class is read as the old layout.
    const int v = coder.versionForClassName("Layer").value_or(0);
    char hidden = 0;
    char locked = 0;
    if (v >= 400) {
        std::shared_ptr<StringObject> name, note;
        coder.decodeValuesOfObjCTypes("cci@@", hidden, locked, number_, name, note);
        name_ = name ? name->value() : QString();
        note_ = note ? note->value() : QString();
    } else {
        std::optional<QByteArray> name, note;
        coder.decodeValuesOfObjCTypes("cci**", hidden, locked, number_, name, note);
        // Old C strings are in the platform's 8-bit encoding; an absent or
        // empty one leaves no string at all.
        auto toString = [](const std::optional<QByteArray>& s) {
            return s && !s->isEmpty() ? decodeText(PSEncoding::NextStep, *s) : QString();
        };
        name_ = toString(name);
        note_ = toString(note);
    }
    hidden_ = hidden != 0;
    locked_ = locked != 0;
}

} // namespace moldra
