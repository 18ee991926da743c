// GraphicView: lists of graphics put on the page together (selected) and
// taken off it together.

#include "canvas/graphic_view.h"

#include "graphics/graphic.h"

#include <algorithm>

namespace moldra {

bool GraphicView::deselectSlist(Rect* box)
{
    const bool had = !slist_.empty();
    if (had) {
        if (box)
            *box = getBBoxOfArray(slist_);
        for (const GraphicPtr& g : slist_)
            g->deselect();
    }
    slist_.clear();
    setGroupInSlist(false);
    return had;
}

void GraphicView::addGraphicsReverseOrder(const GraphicList& list, bool reverseOrder)
{
    Rect oldBox;
    const bool hadSelection = deselectSlist(&oldBox);
    auto add = [this](const GraphicPtr& g) {
        if (!g)
            return;
        g->select();
        glist_.insert(glist_.begin(), g);
        slist_.push_back(g);
        g->wasAddedTo(this);
    };
    if (reverseOrder)
        std::for_each(list.begin(), list.end(), add);
    else
        std::for_each(list.rbegin(), list.rend(), add);
    // The selection keeps the page's order.
    GraphicList ordered;
    for (const GraphicPtr& g : glist_)
        if (std::find(slist_.begin(), slist_.end(), g) != slist_.end())
            ordered.push_back(g);
    slist_ = std::move(ordered);
    resetGroupInSlist();
    if (!list.empty())
        cache(getBBoxOfArray(list));
    if (hadSelection)
        cacheAndUpdateLinks(oldBox, false);
    flushWindow();
}

void GraphicView::removeGraphics(const GraphicList& list)
{
    if (list.empty())
        return;
    // The graphics are held while they leave: the list may be the page's own.
    const GraphicList leaving = list;
    const Rect box = getBBoxOfArray(leaving);
    for (const GraphicPtr& g : leaving) {
        std::erase(glist_, g);
        g->wasRemovedFrom(this);
        std::erase(slist_, g);
    }
    resetGroupInSlist();
    cache(box);
    flushWindow();
}

} // namespace moldra
