/*
 * Reads and writes an arc's angles, radius and square together, so undo and redo restore them in
 * one call. When the edit ends, the recorded states are compared with the present ones to decide
 * whether there is a step to keep.
 */
#include "canvas/arc_move_change.h"

#include "effects/arc.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ArcMoveDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(ArcMoveChange, SimpleGraphicsChange, 0)

ArcGeometry ArcGeometryAttribute::read(const Graphic& graphic)
{
    ArcGeometry g;
    // A graphic that is not an arc reads as the default state each time, so it never counts as
    // changed.
    if (const auto* arc = dynamic_cast<const Arc*>(&graphic))
        arc->getStartAngleEndAngleRadiusRect(&g.startAngle, &g.endAngle, &g.radius, &g.bounds);
    return g;
}

void ArcGeometryAttribute::write(Graphic& graphic, const ArcGeometry& g)
{
    if (auto* arc = dynamic_cast<Arc*>(&graphic))
        arc->setStartAngleEndAngleRadiusRect(g.startAngle, g.endAngle, g.radius, g.bounds);
}

bool ArcMoveChange::endChange()
{
    // This must come before the base call, which ends the change.
    if (changeInProgress() && !disabled() && !someRecordedStateChanged<ArcGeometryAttribute, ArcMoveDetail>(*this))
        disable();
    return AttributeGraphicsChange::endChange();
}

} // namespace moldra
