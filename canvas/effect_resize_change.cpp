/*
 * Saves an effect graphic's outline before a resize and swaps it with the resized one on undo and
 * redo, in place of the base class's own steps.
 */
#include "canvas/effect_resize_change.h"

#include "effects/meta_graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(EffectResizeChange, ResizeGraphicsChange, 0)

EffectResizeChange::EffectResizeChange(GraphicView* view, std::shared_ptr<MetaGraphic> graphic)
    : ResizeGraphicsChange(view, graphic)
    , effectGraphic_(std::move(graphic))
{
}

void EffectResizeChange::saveBeforeChange()
{
    ResizeGraphicsChange::saveBeforeChange();
    if (effectGraphic_)
        before_ = effectOutlineOf(*effectGraphic_).value_or(EffectOutline {});
}

void EffectResizeChange::undoDetails()
{
    if (!effectGraphic_)
        return;
    // Captured at the first undo only; later undos reuse it, so repeated undo and redo cannot
    // drift.
    if (!after_)
        after_ = effectOutlineOf(*effectGraphic_);
    restoreEffectOutline(*effectGraphic_, before_);
}

void EffectResizeChange::redoDetails()
{
    if (effectGraphic_ && after_)
        restoreEffectOutline(*effectGraphic_, *after_);
}

} // namespace moldra
