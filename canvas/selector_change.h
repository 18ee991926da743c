// The undo record of an attribute edit on the selection, for any attribute
// that a graphic reads through a getter and sets through a setter by name
// (platform/accessors.h): inspector controls, the font and flip commands, a
// colour dropped on a graphic and the tool plug-ins all use this one class.
//
//     auto change = std::make_shared<SelectorChange>(view, "lineCap", "setLineCap:", 1, "Line Cap");
//     change->startChange();              // reads every selected graphic's value
//     view->graphicsPerformWith("setLineCap:", 2);
//     change->endChange();
//
// The type code names the form in which the getter answers and the setter
// takes the value (1 int, 2 float, 3 bool, 4 colour, 6 size, 7 point,
// 8 rectangle, 9 byte string, 10 object, 11 string; 5 is FlipSelChange's
// pair of colours). Undo reads each graphic's current value, then sets the
// value from before the edit; redo sets the value read at that undo. A change
// never merges with the next one: every edit is an undo step of its own.
//
// Only a graphic whose value can be read and set back takes part: one that
// answers the setter but not the getter would otherwise be set to a zero
// value it never had. A change none of whose graphics takes part is not
// recorded. A group takes part as a graphic (its getter and setter, which it
// may pass on to its members) and through its members, each of which gets
// its own value back after the group's setter ran; a value that is already
// what undo or redo would set is left alone, so a setter that toggles
// (flipH) toggles only the graphics whose value the edit changed.
#pragma once

#include "canvas/graphics_change.h"

#include "platform/attribute_value.h"

#include <QString>

#include <optional>
#include <string>

namespace moldra {

class Graphic;
class SelectorDetail;

class SelectorChange : public GraphicsChange {
    MOLDRA_OBJECT(SelectorChange)
public:
    SelectorChange() = default;
    // initGraphicView:get:set:type:name: the change for the canvas's
    // selection; `name` is the untranslated undo name.
    SelectorChange(GraphicView* view, std::string getSelector, std::string setSelector, int type, QString name);
    ~SelectorChange() override;

    int type() const { return type_; }
    const QString& name() const { return name_; }
    const std::string& getSelector() const { return getSelector_; }
    const std::string& setSelector() const { return setSelector_; }

    // The name's entry in "kestrinLibOperations", looked up at every call;
    // the name itself when the table has none.
    QString changeName() const override;

    // Reads the old value of every detail after the details are made.
    void saveBeforeChange() override;
    // The detail class of the type code; none for codes outside 1 to 11.
    const ClassInfo* changeDetailClass() const override;
    void undoDetails() override;
    void redoDetails() override;

    // The graphic answers every getter and setter the change uses.
    virtual bool graphicTakesPart(const Graphic& graphic) const;

protected:
    // The steps of one detail; FlipSelChange handles its second pair here.
    // Undo reads every new value before it sets any old one, since a
    // group's setter may reach its members' graphics.
    virtual void readOld(SelectorDetail& detail);
    virtual void readNew(SelectorDetail& detail);
    virtual void setOld(SelectorDetail& detail);
    virtual void setNew(SelectorDetail& detail);

    // Sends the setter with the value unless `current` (what the getter
    // reads now) is that value already.
    static void setUnlessEqual(Graphic& graphic, const std::string& setter, const AttributeValue& value,
        const std::optional<AttributeValue>& current);

    int type_ = 0;
    QString name_;
    std::string getSelector_;
    std::string setSelector_;

private:
    // The detail and its members' details, depth first, the group first.
    template <class F>
    void forEachDetail(F step);
};

} // namespace moldra
