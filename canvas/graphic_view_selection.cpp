// GraphicViewSelection: selecting one graphic, emptying the selection,
// selecting the unlocked graphics a test wants, scrolling the selection into
// view, and the note of a group-like graphic in it.

#include "canvas/graphic_view_selection.h"

#include "canvas/canvas_roles.h"
#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

#include "platform/window.h"

namespace moldra {

// Changes the canvas's selection by editing state that the view owns: the list slist_ and the flag
// groupInSlist. Selecting a graphic means both telling the graphic and putting it in the list, and
// the flag is then set to match. Code that edits slist_ directly can bring the flag back in step
// with resetGroupInSlist.
Graphic* GraphicViewSelection::selectedGraphic() const
{
    return view_.slist_.size() == 1 ? view_.slist_.front().get() : nullptr;
}

void GraphicViewSelection::selectGraphicAndDraw(const GraphicPtr& given, bool draw)
{
    if (!given)
        return;
    // Holds its own reference: given may refer to an element of the very list that deselectAll
    // empties.
    const GraphicPtr graphic = given;
    view_.deselectAll(&view_);
    Window* w = view_.window();
    if (auto* document = w ? dynamic_cast<CanvasDocumentRole*>(w->delegate()) : nullptr)
        document->clearEditor();
    graphic->select();
    graphic->activate();
    setGroupInSlist(view_.isGroupLike(graphic.get()));
    view_.slist_.insert(view_.slist_.begin(), graphic);
    if (draw) {
        view_.refreshKnobs();
        view_.flushWindow();
    } else {
        view_.getSelection();
    }
}

// The result tells whether anything was selected; when it is false, box is left unwritten.
bool GraphicViewSelection::deselectSlist(Rect* box)
{
    const bool had = !view_.slist_.empty();
    if (had) {
        if (box)
            *box = GraphicView::getBBoxOfArray(view_.slist_);
        for (const GraphicPtr& g : view_.slist_)
            g->deselect();
    }
    view_.slist_.clear();
    setGroupInSlist(false);
    return had;
}

void GraphicViewSelection::selectUnlockedWhere(const std::function<bool(const Graphic&)>& wanted)
{
    view_.slist_.clear();
    setGroupInSlist(false);
    // Walking backwards while inserting at the front keeps glist_ order: from A, B, C with B
    // locked, C goes in first, then A before it, giving A, C.
    for (auto it = view_.glist_.rbegin(); it != view_.glist_.rend(); ++it) {
        Graphic& graphic = **it;
        if (graphic.isLocked() || !wanted(graphic))
            continue;
        graphic.select();
        view_.slist_.insert(view_.slist_.begin(), *it);
        // Only ever raised here, so a later plain graphic cannot clear it.
        if (view_.isGroupLike(&graphic))
            setGroupInSlist(true);
    }
}

void GraphicViewSelection::scrollSelectionToVisible()
{
    if (!view_.slist_.empty())
        view_.scrollRectToVisible(GraphicView::getBBoxOfArray(view_.slist_));
}

void GraphicViewSelection::setGroupInSlist(bool value)
{
    view_.gvFlags_.groupInSlist = value ? 1 : 0;
}

bool GraphicViewSelection::groupInSlist() const
{
    return view_.gvFlags_.groupInSlist;
}

void GraphicViewSelection::resetGroupInSlist()
{
    setGroupInSlist(checkForGroup(&view_, view_.slist_));
}

} // namespace moldra
