/*
 * Records and restores two values per graphic through two pairs of getter and setter names, the
 * first held by the base class and the second here. Each step works on a SelFlipColorDetail and
 * passes over any other detail. readOld() decides which graphics take part, and the later steps go
 * by hasOldValue(), so it must run first.
 */
#include "canvas/flip_sel_change.h"

#include "canvas/selector_detail.h"

#include "graphics/graphic.h"

#include "platform/accessors.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(FlipSelChange, SelectorChange, 0)

FlipSelChange::FlipSelChange(GraphicView* view, std::string get1, std::string get2, std::string set1,
    std::string set2, int type, QString name)
    : SelectorChange(view, std::move(get1), std::move(set1), type, std::move(name))
    , getSelector2_(std::move(get2))
    , setSelector2_(std::move(set2))
{
}

FlipSelChange::~FlipSelChange() = default;

const ClassInfo* FlipSelChange::changeDetailClass() const
{
    return &SelFlipColorDetail::staticClassInfo();
}

bool FlipSelChange::graphicTakesPart(const Graphic& graphic) const
{
    return SelectorChange::graphicTakesPart(graphic) && respondsToGetter(graphic, getSelector2_)
        && respondsToSetter(graphic, setSelector2_);
}

void FlipSelChange::readOld(SelectorDetail& detail)
{
    auto* flip = dynamic_cast<SelFlipColorDetail*>(&detail);
    if (flip && graphicTakesPart(*detail.graphic()))
        flip->getOldValueUsingAnd(getSelector_, getSelector2_);
}

void FlipSelChange::readNew(SelectorDetail& detail)
{
    auto* flip = dynamic_cast<SelFlipColorDetail*>(&detail);
    // The recorded old value is the test here, not graphicTakesPart() again, so a graphic left out
    // at the start stays out.
    if (flip && flip->hasOldValue())
        flip->getNewValueUsingAnd(getSelector_, getSelector2_);
}

void FlipSelChange::setOld(SelectorDetail& detail)
{
    auto* flip = dynamic_cast<SelFlipColorDetail*>(&detail);
    if (!flip || !flip->hasOldValue())
        return;
    Graphic& graphic = *detail.graphic();
    setUnlessEqual(graphic, setSelector_, flip->oldValue(), flip->valueNow(getSelector_));
    // The second current value is fetched after the first setter has run, so it includes whatever
    // that setter did to it.
    setUnlessEqual(graphic, setSelector2_, flip->oldValue2(), flip->valueNow(getSelector2_));
}

void FlipSelChange::setNew(SelectorDetail& detail)
{
    auto* flip = dynamic_cast<SelFlipColorDetail*>(&detail);
    // Without a new value, read by readNew(), there is nothing to redo.
    if (!flip || !flip->hasOldValue() || !flip->hasNewValue())
        return;
    Graphic& graphic = *detail.graphic();
    setUnlessEqual(graphic, setSelector_, flip->newValue(), flip->valueNow(getSelector_));
    setUnlessEqual(graphic, setSelector2_, flip->newValue2(), flip->valueNow(getSelector2_));
}

} // namespace moldra
