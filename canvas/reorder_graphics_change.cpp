/*
 * Moves graphics within the page list, where index 0 is the front, and reverses such moves. The
 * four static steps work on a given list and look graphics up by pointer, skipping one that is not
 * there. Redo passes one of them to redoWith, which runs it on the recorded graphics; undo works
 * from the recorded indices instead. Both do nothing once the view is gone.
 */
#include "canvas/reorder_graphics_change.h"

#include "canvas/change_support.h"
#include "canvas/graphic_view.h"
#include "canvas/order_change_detail.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

MOLDRA_DEFINE_CLASS(ReorderGraphicsChange, PlacedGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(BringToFrontGraphicsChange, ReorderGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(SendToBackGraphicsChange, ReorderGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(BringCloserGraphicsChange, ReorderGraphicsChange, 0)
MOLDRA_DEFINE_CLASS(SendFurtherGraphicsChange, ReorderGraphicsChange, 0)

ReorderGraphicsChange::~ReorderGraphicsChange() = default;

QString BringToFrontGraphicsChange::changeName() const
{
    return operationName("Bring to Front");
}

QString SendToBackGraphicsChange::changeName() const
{
    return operationName("Send To Back");
}

QString BringCloserGraphicsChange::changeName() const
{
    return operationName("Bring Closer");
}

QString SendFurtherGraphicsChange::changeName() const
{
    return operationName("Send Further");
}

void ReorderGraphicsChange::undoDetails()
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    GraphicList& glist = view->glist();
    // All the graphics come out before one goes back, because a recorded index counts places in
    // the full list from before the change.
    for (const auto& detail : changeDetails_)
        std::erase(glist, detail->graphicPtr());
    insertAtRecordedPositions(changeDetails_, glist);
    view->getSelection();
}

void ReorderGraphicsChange::redoWith(void (*step)(GraphicList&, const GraphicList&))
{
    GraphicView* view = graphicView();
    if (!view)
        return;
    step(view->glist(), graphics_);
    view->getSelection();
}

void ReorderGraphicsChange::bringToFront(GraphicList& list, const GraphicList& graphics)
{
    // With B and D of [A, B, C, D], D gives [D, A, B, C] and then B gives [B, D, A, C]. The
    // graphics must not be the list itself, which changes during the walk.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        const auto at = std::find(list.begin(), list.end(), *it);
        if (at == list.end())
            continue;
        list.erase(at);
        list.insert(list.begin(), *it);
    }
}

void ReorderGraphicsChange::sendToBack(GraphicList& list, const GraphicList& graphics)
{
    for (const auto& graphic : graphics) {
        const auto at = std::find(list.begin(), list.end(), graphic);
        if (at == list.end())
            continue;
        list.erase(at);
        list.push_back(graphic);
    }
}

void ReorderGraphicsChange::bringCloser(GraphicList& list, const GraphicList& graphics)
{
    // First to last matters for neighbours: B and C of [A, B, C, D] give [B, A, C, D] and then [B,
    // C, A, D]. The other way round, B would only undo the move of C.
    for (const auto& graphic : graphics) {
        const auto at = std::find(list.begin(), list.end(), graphic);
        if (at == list.end() || at == list.begin())
            continue;
        const std::ptrdiff_t index = at - list.begin();
        list.erase(at);
        list.insert(list.begin() + (index - 1), graphic);
    }
}

void ReorderGraphicsChange::sendFurther(GraphicList& list, const GraphicList& graphics)
{
    if (list.empty())
        return;
    // Stays right through the loop, since an erase is paired with an insert.
    const std::ptrdiff_t last = std::ptrdiff_t(list.size()) - 1;
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        const auto at = std::find(list.begin(), list.end(), *it);
        if (at == list.end())
            continue;
        const std::ptrdiff_t index = at - list.begin();
        // Past this check index + 1 is at most the size of the list after the erase, so the insert
        // position is valid.
        if (index == last)
            continue;
        list.erase(at);
        list.insert(list.begin() + (index + 1), *it);
    }
}

} // namespace moldra
