/*
 * Undoes and redoes an attribute edit through a getter and setter given by name. The type code
 * picks the detail class that stores a value; saveBeforeChange then has the details read their old
 * values, undo reads the new ones and sets the old, and redo sets the new. These passes go through
 * forEachDetail and the four virtual one-detail steps, so a subclass can alter a step without
 * touching the order.
 */
#include "canvas/selector_change.h"

#include "canvas/selector_detail.h"

#include "graphics/graphic.h"

#include "platform/accessors.h"
#include "platform/string_table.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(SelectorChange, GraphicsChange, 0)

SelectorChange::SelectorChange(GraphicView* view, std::string getSelector, std::string setSelector, int type,
    QString name)
    : GraphicsChange(view)
    , type_(type)
    , name_(std::move(name))
    , getSelector_(std::move(getSelector))
    , setSelector_(std::move(setSelector))
{
}

SelectorChange::~SelectorChange() = default;

QString SelectorChange::changeName() const
{
    return localizedString(QStringLiteral("kestrinLibOperations"), name_, QString());
}

// Code 0, which a default-constructed change has, gives null like the other codes without a case.
const ClassInfo* SelectorChange::changeDetailClass() const
{
    switch (type_) {
    case 1:
        return &SelIntDetail::staticClassInfo();
    case 2:
        return &SelFloatDetail::staticClassInfo();
    case 3:
        return &SelBoolDetail::staticClassInfo();
    case 4:
        return &SelColorDetail::staticClassInfo();
    case 5:
        return &SelFlipColorDetail::staticClassInfo();
    case 6:
        return &SelSizeDetail::staticClassInfo();
    case 7:
        return &SelPointDetail::staticClassInfo();
    case 8:
        return &SelRectDetail::staticClassInfo();
    case 9:
        return &SelStringDetail::staticClassInfo();
    case 10:
        return &SelIdDetail::staticClassInfo();
    case 11:
        return &SelNSStringDetail::staticClassInfo();
    default:
        return nullptr;
    }
}

bool SelectorChange::graphicTakesPart(const Graphic& graphic) const
{
    return respondsToGetter(graphic, getSelector_) && respondsToSetter(graphic, setSelector_);
}

// A lambda cannot call itself by name, so it is handed to itself as self. For a group G with
// members a and b, followed by c, the order is G, a, b, c.
template <class F>
void SelectorChange::forEachDetail(F step)
{
    // The group before its members, so that each member's own value is set
    // last when the group's setter passes the group's value on to them.
    auto walk = [&step](const DetailList& list, auto& self) -> void {
        for (const std::shared_ptr<ChangeDetail>& detail : list) {
            if (auto* value = dynamic_cast<SelectorDetail*>(detail.get()); value && value->graphic())
                step(*value);
            // Members are walked even when the detail above them was skipped for its class or for
            // having no graphic.
            if (const DetailList* members = detail->detailsDetails())
                self(*members, self);
        }
    };
    walk(changeDetails_, walk);
}

void SelectorChange::saveBeforeChange()
{
    GraphicsChange::saveBeforeChange();
    // The base call makes the details and may disable the change, in which case there is nothing
    // to read for.
    if (disabled())
        return;
    forEachDetail([this](SelectorDetail& detail) { readOld(detail); });
}

void SelectorChange::undoDetails()
{
    // Needs a pass of its own. If members hold 5 after the edit and the group's setter passes an
    // old 2 on to them, reading them afterwards would record 2, and redo would lose the 5.
    forEachDetail([this](SelectorDetail& detail) { readNew(detail); });
    forEachDetail([this](SelectorDetail& detail) { setOld(detail); });
}

void SelectorChange::redoDetails()
{
    forEachDetail([this](SelectorDetail& detail) { setNew(detail); });
}

void SelectorChange::readOld(SelectorDetail& detail)
{
    if (graphicTakesPart(*detail.graphic()))
        detail.getOldValueUsing(getSelector_);
}

// Asks for the old value rather than testing the graphic again, so undo deals with the same
// graphics that were read before the edit.
void SelectorChange::readNew(SelectorDetail& detail)
{
    if (detail.hasOldValue())
        detail.getNewValueUsing(getSelector_);
}

void SelectorChange::setOld(SelectorDetail& detail)
{
    // The current value is read at this moment, not taken from readNew, because a group's setter
    // may have changed this member a step earlier.
    if (detail.hasOldValue())
        setUnlessEqual(*detail.graphic(), setSelector_, detail.oldValue(), detail.valueNow(getSelector_));
}

void SelectorChange::setNew(SelectorDetail& detail)
{
    // Without a value read at undo there is nothing to set back.
    if (detail.hasOldValue() && detail.hasNewValue())
        setUnlessEqual(*detail.graphic(), setSelector_, detail.newValue(), detail.valueNow(getSelector_));
}

void SelectorChange::setUnlessEqual(Graphic& graphic, const std::string& setter, const AttributeValue& value,
    const std::optional<AttributeValue>& current)
{
    // When the getter gives no current value, the setter is still called.
    if (current && *current == value)
        return;
    setAttribute(graphic, setter, value);
}

} // namespace moldra
