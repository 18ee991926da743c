/*
 * Swaps the page between the zoom found at the start and the one found at the latest undo.
 */
#include "canvas/zoom_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view_kestrin.h"

#include "framework/change_manager.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ZoomChange, Change, 0)

ZoomChange::ZoomChange(GraphicView* view) : graphicView_(view) { }

ZoomChange::~ZoomChange() = default;

QString ZoomChange::changeName() const
{
    return operationName("Zoom");
}

void ZoomChange::write(float zoom)
{
    // Zooming belongs to the framework's layer of the canvas.
    auto* view = dynamic_cast<GraphicViewKestrin*>(graphicView());
    if (!view)
        return;
    ChangeManager* manager = changeManager();
    if (manager)
        manager->disableChanges(this);
    view->setZoom(zoom);
    if (manager)
        manager->enableChanges(this);
}

void ZoomChange::saveBeforeChange()
{
    if (const GraphicView* view = graphicView())
        oldZoom_ = view->zoom();
}

void ZoomChange::undoChange()
{
    // Read before write replaces it: with 1 stored and the page at 2, undo keeps 2 for redo and
    // then sets 1. Zooming to 3 after a redo makes the next undo keep 3.
    if (const GraphicView* view = graphicView())
        newZoom_ = view->zoom();
    write(oldZoom_);
    Change::undoChange();
}

void ZoomChange::redoChange()
{
    // Until an undo has run with a view, this is the initial 1.
    write(newZoom_);
    Change::redoChange();
}

} // namespace moldra
