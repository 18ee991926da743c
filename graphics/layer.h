// Layer: the record of one numbered layer of a page: its number, the name
// and note the user gives it, and whether it is hidden or locked. Graphics
// refer to their layer by number only; the page keeps the list of records
// and archives it.
#pragma once

#include "platform/object.h"

#include <QString>

#include <cstdint>

namespace moldra {

class Layer : public Object {
    MOLDRA_OBJECT(Layer)
public:
    // What an archive reads into; code makes layers with initNumName.
    Layer() = default;

    // The number, a copy of the name; no note, shown and unlocked.
    Layer* initNumName(int number, const QString& name);

    // Fixed when the layer is made.
    int number() const { return number_; }

    void setLayerName(const QString& name) { name_ = name; }
    // A null QString when the layer has none (an old archive's empty name).
    const QString& layerName() const { return name_; }
    void setLayerNote(const QString& note) { note_ = note; }
    // The empty string when the layer has no note.
    QString layerNote() const { return note_.isNull() ? QStringLiteral("") : note_; }

    void setVisible(bool visible) { hidden_ = !visible; }
    bool isVisible() const { return !hidden_; }
    void setLocked(bool locked) { locked_ = locked; }
    bool isLocked() const { return locked_; }

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

private:
    std::int32_t number_ = 0;
    QString name_;
    QString note_;
    bool hidden_ = false;
    bool locked_ = false;
};

} // namespace moldra
