/*
 * Puts one graphic back to its bounds from before or after a resize. saveBeforeChange has to run
 * before the edit; the later bounds are read at the start of undo, before it overwrites them, so
 * redo relies on an earlier undo.
 */
#include "canvas/resize_graphics_change.h"

#include "canvas/change_support.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ResizeGraphicsChange, GraphicsChange, 0)

ResizeGraphicsChange::ResizeGraphicsChange(GraphicView* view, std::shared_ptr<Graphic> graphic)
    : GraphicsChange(view), graphic_(std::move(graphic))
{
}

ResizeGraphicsChange::~ResizeGraphicsChange() = default;

QString ResizeGraphicsChange::changeName() const
{
    return operationName("Resize");
}

void ResizeGraphicsChange::saveBeforeChange()
{
    graphics_.clear();
    if (!graphic_) {
        // Nothing to resize and nothing to put back.
        disable();
        return;
    }
    graphics_.push_back(graphic_);
    oldBounds_ = graphic_->bounds();
}

void ResizeGraphicsChange::undoDetails()
{
    if (!graphic_)
        return;
    newBounds_ = graphic_->bounds();
    // The origin is set last, so the graphic ends there even if sizing moved it.
    graphic_->sizeTo(oldBounds_.size);
    graphic_->moveTo(oldBounds_.origin);
}

void ResizeGraphicsChange::redoDetails()
{
    if (!graphic_)
        return;
    graphic_->sizeTo(newBounds_.size);
    graphic_->moveTo(newBounds_.origin);
}

} // namespace moldra
