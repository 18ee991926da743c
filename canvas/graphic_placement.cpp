#include "canvas/graphic_placement.h"

#include "effects/effect_lines.h"
#include "effects/meta_graphic.h"
#include "effects/mpoly.h"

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
    GraphicPlacement placement { graphic.bounds(), effectOutlineOf(graphic), std::nullopt };
    if (const auto* path = dynamic_cast<const MPoly*>(&graphic))
        placement.path = PathPlacement { PathPoints::of(*path), path->translation() };
    return placement;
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
    if (!placement.outline || !restoreEffectOutline(graphic, *placement.outline))
        return false;
    if (auto* path = dynamic_cast<MPoly*>(&graphic); path && placement.path) {
        // The points lay the bounds out from the translation; the bounds as
        // they were kept may be a move's sum a rounding step away from that,
        // and are set as kept, the translation after them, since setting the
        // bounds moves it along.
        path->setTranslation(placement.path->translation);
        placement.path->points.putBackInto(*path);
        path->setBounds(placement.bounds);
        path->setTranslation(placement.path->translation);
    } else if (!(graphic.bounds() == placement.bounds)) {
        // Some stand where their bounds are and lay their outline out from
        // them (a Super Text placed on its text from the bounds' centre, an
        // arc in its square): the bounds go back as kept.
        graphic.Graphic::setBounds(placement.bounds);
        graphic.getReadyToDisplay();
    }
    return true;
}

} // namespace moldra
