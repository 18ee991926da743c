#include "canvas/graphic_placement.h"

#include "effects/effect_lines.h"
#include "effects/meta_graphic.h"

namespace moldra {

namespace {

const MetaGraphic* outlinedGraphic(const Graphic& graphic)
{
    const auto* meta = dynamic_cast<const MetaGraphic*>(&graphic);
    return meta && !dynamic_cast<const MLine*>(meta) ? meta : nullptr;
}

} // namespace

std::optional<EffectOutline> effectOutlineOf(const Graphic& graphic)
{
    const MetaGraphic* meta = outlinedGraphic(graphic);
    if (!meta)
        return std::nullopt;
    return EffectOutline { meta->drawRect(), meta->xscale(), meta->yscale() };
}

GraphicPlacement placementOf(const Graphic& graphic)
{
    return { graphic.bounds(), effectOutlineOf(graphic) };
}

bool restoreEffectOutline(Graphic& graphic, const EffectOutline& outline)
{
    auto* meta = const_cast<MetaGraphic*>(outlinedGraphic(graphic));
    if (!meta)
        return false;
    meta->setDrawRect(outline.drawRect);
    meta->setXscaleYScale(outline.xscale, outline.yscale);
    meta->getReadyToDisplay();
    return true;
}

bool restoreEffectOutline(Graphic& graphic, const GraphicPlacement& placement)
{
    return placement.outline && restoreEffectOutline(graphic, *placement.outline);
}

} // namespace moldra
