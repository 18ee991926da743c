/*
 * Takes the recorded graphics out of the page list and the selection, and puts them back from the
 * positions held in the change details. Both directions edit the view's own lists through
 * references.
 */
#include "canvas/delete_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(DeleteGraphicsChange, PlacedGraphicsChange, 0)

DeleteGraphicsChange::~DeleteGraphicsChange() = default;

QString DeleteGraphicsChange::changeName() const
{
    return operationName("Delete");
}

void DeleteGraphicsChange::redoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    GraphicList& glist = view->glist();
    GraphicList& slist = view->selectedGraphics();
    for (const auto& detail : changeDetails_) {
        // This copy of the pointer keeps the graphic alive through both erasures and the call that
        // follows.
        const std::shared_ptr<Graphic> graphic = detail->graphicPtr();
        std::erase(slist, graphic);
        std::erase(glist, graphic);
        graphic->wasRemovedFrom(view);
    }
    view->selection().resetGroupInSlist();
}

void DeleteGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    insertAtRecordedPositions(changeDetails_, view->glist());
    // Told only once the whole list is rebuilt, so each graphic finds its neighbours in place.
    for (const auto& detail : changeDetails_)
        detail->graphic()->wasAddedTo(view);
    view->getSelection();
}

} // namespace moldra
