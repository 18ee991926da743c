/*
 * Supplies the read and write halves of the corner attribute used by the change and its details.
 */
#include "canvas/move_to_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(MoveToChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(MoveToGraphicsChange, SimpleGraphicsChange, 0)

Point UpperLeftCornerAttribute::read(const Graphic& graphic)
{
    const Rect bounds = graphic.bounds();
    // With y up the top edge is origin plus height: bounds at (10, 20) sized 30 by 40 give (10,
    // 60).
    return Point(bounds.origin.x, bounds.origin.y + bounds.size.height);
}

void UpperLeftCornerAttribute::write(Graphic& graphic, Point corner)
{
    graphic.moveUpperLeftTo(&corner);
}

} // namespace moldra
