// GraphicView: lists of graphics put on the page together (selected) and
// taken off it together.

#include "canvas/graphic_view.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/graphic.h"

#include <algorithm>
#include <unordered_set>

namespace moldra {

void GraphicView::addGraphicsReverseOrder(const GraphicList& list, bool reverseOrder)
{
    Rect oldBox;
    const bool hadSelection = selection().deselectSlist(&oldBox);
    // The graphics go in front of the page in one splice, frontmost first,
    // and they alone are the selection, in the page's order: that is the
    // order they have at the front.
    GraphicList front;
    front.reserve(list.size());
    const auto take = [&front](const GraphicPtr& g) {
        if (g)
            front.push_back(g);
    };
    if (reverseOrder)
        std::for_each(list.rbegin(), list.rend(), take);
    else
        std::for_each(list.begin(), list.end(), take);
    glist_.insert(glist_.begin(), front.begin(), front.end());
    // Told in the order they are added, the backmost first.
    for (auto it = front.rbegin(); it != front.rend(); ++it) {
        (*it)->select();
        (*it)->wasAddedTo(this);
    }
    slist_ = std::move(front);
    selection().resetGroupInSlist();
    if (!list.empty() && hadSelection) {
        // The graphics' area and the old selection's drawn in one render: a
        // render of a page of many graphics costs much more than the area
        // it draws. The links hear of an edit in the graphics' area alone.
        const Rect added = getBBoxOfArray(list);
        cacheAndUpdateLinks(unionRect(added, oldBox), false);
        if (!gvFlags_.suspendLinkUpdate)
            updateTrackedLinks(added);
    } else if (!list.empty()) {
        cache(getBBoxOfArray(list));
    } else if (hadSelection) {
        cacheAndUpdateLinks(oldBox, false);
    }
    flushWindow();
}

void GraphicView::removeGraphics(const GraphicList& list)
{
    if (list.empty())
        return;
    // The graphics are held while they leave: the list may be the page's own.
    const GraphicList leaving = list;
    const Rect box = getBBoxOfArray(leaving);
    // Each list is walked once, whatever the number leaving.
    const std::unordered_set<const Graphic*> gone = [&leaving] {
        std::unordered_set<const Graphic*> set;
        set.reserve(leaving.size());
        for (const GraphicPtr& g : leaving)
            set.insert(g.get());
        return set;
    }();
    const auto isLeaving = [&gone](const GraphicPtr& g) { return gone.contains(g.get()); };
    std::erase_if(glist_, isLeaving);
    std::erase_if(slist_, isLeaving);
    for (const GraphicPtr& g : leaving)
        g->wasRemovedFrom(this);
    selection().resetGroupInSlist();
    cache(box);
    flushWindow();
}

} // namespace moldra
