/*
 * Extends the four read and set steps of SelectorChange so that a path's points travel with its
 * flag. The read steps copy the points of an MPoly into a map keyed by the detail's address, and
 * the set steps put them back once the base class has finished. A detail must therefore keep its
 * address for as long as its entry is used.
 */
#include "canvas/flip_change.h"

#include "canvas/selector_detail.h"

#include "effects/mpoly.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(FlipChange, SelectorChange, 0)

namespace {

void keepPoints(std::map<const SelectorDetail*, PathPoints>& kept, const SelectorDetail& detail)
{
    if (const auto* path = dynamic_cast<const MPoly*>(detail.graphic()); path && detail.hasOldValue())
        kept[&detail] = PathPoints::of(*path);
}

void putPointsBack(const std::map<const SelectorDetail*, PathPoints>& kept, const SelectorDetail& detail)
{
    const auto found = kept.find(&detail);
    // Looked up with find() so that a path without kept points stays as the setter left it.
    if (auto* path = dynamic_cast<MPoly*>(detail.graphic()); path && found != kept.end())
        found->second.putBackInto(*path);
}

} // namespace

FlipChange::FlipChange(GraphicView* view, std::string getter, std::string setter, QString name)
    : SelectorChange(view, std::move(getter), std::move(setter), 3, std::move(name))
{
}

FlipChange::~FlipChange() = default;

void FlipChange::readOld(SelectorDetail& detail)
{
    SelectorChange::readOld(detail);
    keepPoints(oldPoints_, detail);
}

void FlipChange::readNew(SelectorDetail& detail)
{
    SelectorChange::readNew(detail);
    keepPoints(newPoints_, detail);
}

void FlipChange::setOld(SelectorDetail& detail)
{
    SelectorChange::setOld(detail);
    putPointsBack(oldPoints_, detail);
}

void FlipChange::setNew(SelectorDetail& detail)
{
    SelectorChange::setNew(detail);
    if (detail.hasNewValue())
        putPointsBack(newPoints_, detail);
}

} // namespace moldra
