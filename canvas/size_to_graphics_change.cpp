#include "canvas/size_to_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(SizeToChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(SizeToGraphicsChange, SimpleGraphicsChange, 0)

Rect SizeAndOriginAttribute::read(const Graphic& graphic)
{
    return graphic.bounds();
}

void SizeAndOriginAttribute::write(Graphic& graphic, const Rect& bounds)
{
    graphic.sizeTo(bounds.size);
    graphic.moveTo(bounds.origin);
}

} // namespace moldra
