/*
 * Reads a graphic's placement and writes it back for the resize records.
 */
#include "canvas/size_to_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(SizeToChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(SizeToGraphicsChange, SimpleGraphicsChange, 0)

GraphicPlacement SizeAndOriginAttribute::read(const Graphic& graphic)
{
    return placementOf(graphic);
}

void SizeAndOriginAttribute::write(Graphic& graphic, const GraphicPlacement& placement)
{
    if (restoreEffectOutline(graphic, placement))
        return;
    graphic.sizeTo(placement.bounds.size);
    // Moved after sizing, which may shift the origin when another corner stays in place.
    graphic.moveTo(placement.bounds.origin);
}

} // namespace moldra
