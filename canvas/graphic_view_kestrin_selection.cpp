// GraphicViewKestrin: stepping the selection through the page's graphics
// (Select Next, Select Previous), the selection commands that reload the
// inspector, and the rectangle of the zoom tool.

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"

#include "graphics/graphic.h"

#include "framework/defaults_helpers.h"

#include <QApplication>

#include <algorithm>

namespace moldra {

namespace {

// A graphic the user can step to: not locked and not hidden.
bool qualifies(const Graphic& graphic)
{
    return !graphic.isLocked() && graphic.isVisible();
}

// The smallest rectangle, in page points each way, the zoom tool zooms into.
constexpr float smallestZoomRect = 63;

} // namespace

Graphic* GraphicViewKestrin::nextGraphicFromNext(int start, bool forward) const
{
    const int count = int(glist_.size());
    if (count == 0)
        return nullptr;
    // Any start (a stale index included) wraps into the list, so every
    // graphic is looked at exactly once.
    const int first = ((start % count) + count) % count;
    for (int step = 0; step < count; ++step) {
        const int index = forward ? (first + step) % count : (first - step + count) % count;
        Graphic* graphic = glist_[std::size_t(index)].get();
        if (graphic && qualifies(*graphic))
            return graphic;
    }
    return nullptr;
}

void GraphicViewKestrin::selectGraphicAtNext(int start, bool forward)
{
    if (glist_.empty() || start < 0 || start >= int(glist_.size()))
        return;
    Graphic* next = nextGraphicFromNext(start, forward);
    const auto found = std::find_if(glist_.begin(), glist_.end(),
        [next](const GraphicPtr& graphic) { return next && graphic.get() == next; });
    if (found == glist_.end()) {
        QApplication::beep();
        return;
    }
    selection().selectGraphic(*found);
    updateInspector();
}

namespace {

// The index of the first selected graphic in the page's list, or -1.
int firstSelectedIndex(const GraphicList& glist, const GraphicList& slist)
{
    if (slist.empty())
        return -1;
    const auto found = std::find(glist.begin(), glist.end(), slist.front());
    return found == glist.end() ? -1 : int(found - glist.begin());
}

} // namespace

void GraphicViewKestrin::selectNext(Object*)
{
    const int count = int(glist_.size());
    const int i = firstSelectedIndex(glist_, slist_);
    const int start = (i < 0 || i + 1 >= count) ? 0 : i + 1;
    selectGraphicAtNext(start, true);
}

void GraphicViewKestrin::selectPrev(Object*)
{
    const int count = int(glist_.size());
    int i = firstSelectedIndex(glist_, slist_);
    if (i <= 0)
        i = count;
    selectGraphicAtNext(i - 1, false);
}

void GraphicViewKestrin::delete_(Object* sender)
{
    GraphicView::delete_(sender);
    updateInspector();
}

void GraphicViewKestrin::selectAll(Object* sender)
{
    GraphicView::selectAll(sender);
    updateInspector();
}

bool GraphicViewKestrin::zoomToRect(Rect* rect)
{
    if (!rect || !(rect->width() > smallestZoomRect) || !(rect->height() > smallestZoomRect))
        return false;
    const Rect visible = visibleRect();
    const float byWidth = visible.width() / rect->width();
    const float byHeight = visible.height() / rect->height();
    const float factor = byWidth < byHeight ? byWidth : byHeight;
    float limit = KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove"));
    if (!(limit > 0))
        limit = 6;
    setZoomAndScrollToSelectedNoCacheAbove(factor * zoom_, false, limit);
    scrollRectToVisible(*rect);
    return true;
}

} // namespace moldra
