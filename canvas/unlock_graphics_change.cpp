/*
 * Locks and unlocks a recorded set of graphics and layers. saveBeforeChange stores them, with
 * drawsMinimum_ parallel to graphics_; undoDetails and redoDetails walk just those lists, so
 * whatever was already unlocked at the start is left alone.
 */
#include "canvas/unlock_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_layers.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/graphic.h"
#include "graphics/layer.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(UnlockGraphicsChange, GraphicsChange, 0)

UnlockGraphicsChange::~UnlockGraphicsChange() = default;

QString UnlockGraphicsChange::changeName() const
{
    return operationName("Unlock");
}

void UnlockGraphicsChange::saveBeforeChange()
{
    graphics_.clear();
    drawsMinimum_.clear();
    layers_.clear();
    GraphicView* view = graphicView();
    if (!view) {
        disable();
        return;
    }
    for (const auto& graphic : view->glist()) {
        if (!graphic->isLocked())
            continue;
        graphics_.push_back(graphic);
        drawsMinimum_.push_back(graphic->lockDrawsMinimum());
    }
    // Null entries are dropped here, which lets the later loops use layers_ without a check.
    for (const auto& layer : view->layers().layerList())
        if (layer && layer->isLocked())
            layers_.push_back(layer);
    // A locked layer alone is enough to keep the change enabled.
    if (graphics_.empty() && layers_.empty())
        disable();
}

void UnlockGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    GraphicList& slist = view->selectedGraphics();
    for (std::size_t i = 0; i < graphics_.size(); ++i) {
        Graphic& graphic = *graphics_[i];
        graphic.lockGraphic();
        // Locked as it was, whatever "LockDrawsMinimum" says now.
        graphic.setLockDrawsMinimum(drawsMinimum_[i]);
        graphic.freeCache();
        // The graphic leaves the selection in both places that record it, its own flag and the
        // view's list.
        graphic.deselect();
        std::erase(slist, graphics_[i]);
    }
    for (const auto& layer : layers_)
        layer->setLocked(true);
    view->resetLockedFlag();
    view->selection().resetGroupInSlist();
}

// Does not touch the selection: graphics that undo took out of it are not selected again.
void UnlockGraphicsChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    for (const auto& graphic : graphics_)
        graphic->unlockGraphic();
    for (const auto& layer : layers_)
        layer->setLocked(false);
    view->resetLockedFlag();
}

} // namespace moldra
