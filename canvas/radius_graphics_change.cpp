/*
 * Reads a graphic's corner radius and its relative flag as one value and writes the pair back, the
 * flag before the radius.
 */
#include "canvas/radius_graphics_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(RadiusChangeDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(RadiusGraphicsChange, SimpleGraphicsChange, 0)

CornerRadius CornerRadiusAttribute::read(const Graphic& graphic)
{
    return { graphic.radius(), graphic.radiusIsRelative() };
}

void CornerRadiusAttribute::write(Graphic& graphic, const CornerRadius& state)
{
    graphic.changeRadiusIsRelative(state.relative);
    graphic.changeRadius(&state.radius);
}

} // namespace moldra
