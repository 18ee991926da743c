/*
 * Records where the selected graphics stand in the page list and gives derived changes the steps
 * to take graphics off and put them back. Undo is meant to walk the details in order of place,
 * insert each graphic, then rebuild the selection, since putting a graphic back does not touch the
 * selection list.
 */
#include "canvas/placed_graphics_change.h"

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(PlacedGraphicsChange, GraphicsChange, 0)

const ClassInfo* PlacedGraphicsChange::changeDetailClass() const
{
    return &OrderChangeDetail::staticClassInfo();
}

void PlacedGraphicsChange::saveBeforeChange()
{
    GraphicsChange::saveBeforeChange();
    GraphicView* view = graphicView();
    if (disabled() || !view)
        return;
    recordPositionsIn(changeDetails_, view->glist());
}

void PlacedGraphicsChange::takeOff(GraphicView& view, const std::shared_ptr<Graphic>& graphic)
{
    // The caller must hold the pointer outside both lists: a reference to a list element would not
    // survive the erasing.
    std::erase(view.selectedGraphics(), graphic);
    std::erase(view.glist(), graphic);
    graphic->wasRemovedFrom(&view);
}

void PlacedGraphicsChange::putAt(GraphicView& view, const std::shared_ptr<Graphic>& graphic, std::size_t at)
{
    GraphicList& glist = view.glist();
    at = std::min(at, glist.size());
    glist.insert(glist.begin() + std::ptrdiff_t(at), graphic);
    graphic->wasAddedTo(&view);
}

std::vector<OrderChangeDetail*> PlacedGraphicsChange::detailsByPlace(const GraphicList* only) const
{
    std::vector<OrderChangeDetail*> ordered;
    for (const auto& d : changeDetails_) {
        auto* o = dynamic_cast<OrderChangeDetail*>(d.get());
        if (o && (!only || std::find(only->begin(), only->end(), o->graphicPtr()) != only->end()))
            ordered.push_back(o);
    }
    // Take B (1) and D (3) out of A B C D E: inserting B first, then D, restores the order, while
    // D first would land after E.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const OrderChangeDetail* a, const OrderChangeDetail* b) { return a->graphicPosition() < b->graphicPosition(); });
    return ordered;
}

void PlacedGraphicsChange::rebuildSelection(GraphicView& view)
{
    view.getSelection();
    view.selection().resetGroupInSlist();
}

} // namespace moldra
