#include "canvas/unscale_change.h"

#include "effects/meta_graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(UnscaleDetail, ChangeDetail, 0)
MOLDRA_DEFINE_CLASS(UnscaleChange, SimpleGraphicsChange, 0)

EffectPlacement EffectPlacementAttribute::read(const Graphic& graphic)
{
    const auto* meta = dynamic_cast<const MetaGraphic*>(&graphic);
    if (!meta)
        return {};
    return { meta->drawRect(), meta->bounds(), meta->xscale(), meta->yscale() };
}

void EffectPlacementAttribute::write(Graphic& graphic, const EffectPlacement& placement)
{
    auto* meta = dynamic_cast<MetaGraphic*>(&graphic);
    if (!meta)
        return;
    // The scales first: a line's scale setter moves its end points, which
    // the bounds then put back where they were. The outline last: bounds
    // of the same size would carry the outline along.
    meta->setXscaleYScale(placement.xscale, placement.yscale);
    meta->setBounds(placement.bounds);
    meta->setDrawRect(placement.drawRect);
    meta->setMustResizeCache(true);
    meta->getReadyToDisplay();
}

bool UnscaleDetail::personalChangeExpected() const
{
    const Graphic* g = graphic();
    return g && g->isKindOf("MetaGraphic") && (g->xscale() != 1.0f || g->yscale() != 1.0f);
}

} // namespace moldra
