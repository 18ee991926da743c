#include "canvas/effect_resize_change.h"

#include "effects/meta_graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(EffectResizeChange, ResizeGraphicsChange, 0)

EffectResizeChange::EffectResizeChange(GraphicView* view, std::shared_ptr<MetaGraphic> graphic)
    : ResizeGraphicsChange(view, graphic)
    , effectGraphic_(std::move(graphic))
{
}

EffectResizeChange::Placement EffectResizeChange::placementNow() const
{
    return { effectGraphic_->drawRect(), effectGraphic_->xscale(), effectGraphic_->yscale() };
}

void EffectResizeChange::place(const Placement& placement)
{
    effectGraphic_->setDrawRect(placement.drawRect);
    effectGraphic_->setXscaleYScale(placement.xscale, placement.yscale);
    effectGraphic_->getReadyToDisplay();
}

void EffectResizeChange::saveBeforeChange()
{
    ResizeGraphicsChange::saveBeforeChange();
    if (effectGraphic_)
        before_ = placementNow();
}

void EffectResizeChange::undoDetails()
{
    if (!effectGraphic_)
        return;
    if (!after_)
        after_ = placementNow();
    place(before_);
}

void EffectResizeChange::redoDetails()
{
    if (effectGraphic_ && after_)
        place(*after_);
}

} // namespace moldra
