// The window's content size with the tool bar, page layout, units and the
// graphics' caching.
#include "product/document_typhra.h"

#include "canvas/graphic_view_kestrin.h"
#include "framework/defaults_helpers.h"
#include "framework/draw_page_layout.h"
#include "framework/ruler_view.h"
#include "graphics/graphic.h"
#include "platform/application.h"
#include "platform/print_info.h"
#include "platform/window.h"
#include "product/page_layout_change.h"
#include "product/tool_bar.h"

#include <algorithm>

namespace moldra {

namespace {

Size frameSizeOf(const QWidget* view)
{
    return view ? Size(float(view->width()), float(view->height())) : Size();
}

// Where a graphic of `length` starting at `start` goes along one side of a
// page of `pageLength`: where it is when it fits there, else by the least
// move onto the page; one longer than the page starts at the page's start
// (`fromEnd`: ends at its end).
float placeAlong(float start, float length, float pageStart, float pageLength, bool fromEnd)
{
    if (length >= pageLength)
        return fromEnd ? pageStart + pageLength - length : pageStart;
    return std::clamp(start, pageStart, pageStart + pageLength - length);
}

// A page made smaller (Landscape, a smaller paper) would leave graphics
// beyond its edges, where no scrolling reaches them. Each graphic wholly off
// the new page comes back by the least move that puts it wholly on it (one
// larger than the page keeps its top left corner on the page's); graphics
// still on the page, even in part, stay where they are. Answers whether any
// graphic moved; `moves` (when given) receives each move.
bool bringGraphicsOntoPage(GraphicViewKestrin& page, Size pageSize, std::vector<PageLayoutMove>* moves)
{
    bool moved = false;
    const Rect area(page.bounds().origin, pageSize);
    Graphic::ExactMoves exact;
    for (const GraphicPtr& graphic : page.glist()) {
        const Rect b = graphic->bounds();
        const bool onPage = b.minX() <= area.maxX() && b.maxX() >= area.minX() && b.minY() <= area.maxY()
            && b.maxY() >= area.minY();
        if (onPage)
            continue;
        const Point delta(placeAlong(b.minX(), b.width(), area.minX(), area.width(), false) - b.minX(),
            placeAlong(b.minY(), b.height(), area.minY(), area.height(), true) - b.minY());
        graphic->moveBy(&delta);
        moved = true;
        if (moves)
            moves->push_back({ &page, graphic, delta });
    }
    return moved;
}

} // namespace

Size DocumentTyphra::getContentSizeForViewScrollView(QWidget* view, TiledScrollView* scrollView) const
{
    Size size = TiledScrollView::scrollFrameSizeForContentSize(frameSizeOf(view), true, true, TiledScrollView::NoBorder);
    if (scrollView) {
        if (scrollView->horizontalRulerIsVisible())
            size.height += RulerView::width();
        if (scrollView->verticalRulerIsVisible())
            size.width += RulerView::width();
        // The document of the page's window, not necessarily this one, decides.
        const DocumentTyphra* owner = scrollView == scrollView_ ? this : nullptr;
        if (!owner)
            if (Application* app = Application::shared())
                for (Window* window : app->windows())
                    if (DocumentTyphra* document = documentTYInWindow(window))
                        if (document->scrollView() == scrollView)
                            owner = document;
        if (owner && owner->toolsHidden())
            return size;
    }
    size.height += toolBarHeight();
    // A small page (a low zoom) would cut the tool bar off: the window keeps
    // the width that shows every tool, the page at its left.
    size.width = std::max(size.width, ToolBar::width());
    return size;
}

void DocumentTyphra::resetScrollersAndGetSize(Size* size)
{
    if (!window_ || !scrollView_)
        return;
    const Size current = window_->contentSize();
    *size = current;
    const Size needed = getContentSizeForViewScrollView(viewWidget(), scrollView_);
    if (current.width >= needed.width || current.height >= needed.height)
        *size = Size(std::min(current.width, needed.width), std::min(current.height, needed.height));
}

// --- Layout -----------------------------------------------------------------------------

void DocumentTyphra::getViewSizeUnitsPrintInfo(Size* size, int* units, const PrintInfo& printInfo) const
{
    GraphicViewKestrin* page = currentPage();
    const float zoom = page ? page->zoom() : 1.0f;
    if (units)
        *units = page ? page->units() : 0;
    if (size) {
        const Rect frame = calcFrame(printInfo);
        *size = Size(frame.width() * zoom, frame.height() * zoom);
    }
}

void DocumentTyphra::changeLayout(Object*)
{
    GraphicViewKestrin* page = currentPage();
    DrawPageLayout* panel = DrawPageLayout::pageLayout();
    if (!page || !panel || !printInfo_)
        return;
    const float zoom = page->zoom();
    const int units = page->units();
    clearEditor();
    const PrintInfo before = *printInfo_;
    // The panel edits the print settings only when it ends with OK.
    if (panel->runModalForUnitsPrintInfo(units, *printInfo_) != DrawPageLayout::OKButtonResult)
        return;
    Size size;
    getViewSizeUnitsPrintInfo(&size, nullptr, *printInfo_);
    const int picked = panel->pickedUnits();
    // The settings, the pages' sizes and units and the graphics brought
    // back onto smaller pages are one undo step.
    const auto change = std::make_shared<PageLayoutChange>(this, before);
    change->startChangeIn(page);
    doLayoutChangesAndUnits(size, picked, change->moves());
    if (scrollView_)
        scrollView_->resizeRulersUnits(zoom, picked);
    change->endChange();
    updateInspector();
}

void DocumentTyphra::doLayoutChangesAndUnits(Size size, int units, std::vector<PageLayoutMove>* moves)
{
    for (auto it = pageList_.rbegin(); it != pageList_.rend(); ++it) {
        if (auto* page = dynamic_cast<GraphicViewKestrin*>(it->get())) {
            bool resized = true, moved = false;
            if (page->zoom() > 0) {
                const Size pageSize(size.width / page->zoom(), size.height / page->zoom());
                resized = !(page->bounds().size == pageSize);
                moved = bringGraphicsOntoPage(*page, pageSize, moves);
            }
            page->setFrameSize(size);
            // A new size draws the page again; one that kept its size draws
            // its moved graphics again here.
            if (!resized && moved)
                page->cache(page->bounds());
            page->setUnits(units);
        }
    }
    resetScrollers();
    if (GraphicViewKestrin* page = currentPage())
        page->update();
    dirty(this);
}

void DocumentTyphra::updateUnits(int units)
{
    GraphicViewKestrin* page = currentPage();
    if (!page)
        return;
    const int previous = page->units();
    if (scrollView_)
        scrollView_->setMetricUnits(page->zoom(), units);
    for (const ObjectPtr& each : pageList_)
        if (auto* other = dynamic_cast<GraphicViewKestrin*>(each.get()))
            other->setUnits(units);
    if (units == previous)
        return;
    resetScrollers();
    page->cleanUpDirt(this);
    dirty(this);
    if (window_ && window_->isMainWindow())
        updateInspector();
}

void DocumentTyphra::updateUseCache(bool flag)
{
    GraphicViewKestrin* page = currentPage();
    if (!page)
        return;
    // Above the fast-zoom limit nothing is cached anyway: switching caching
    // on there would only make pictures nobody shows.
    const bool leaveAlone = flag && page->zoom() > KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove"));
    if (!leaveAlone)
        for (const ObjectPtr& each : pageList_)
            if (auto* other = dynamic_cast<GraphicView*>(each.get()))
                for (const GraphicPtr& graphic : other->glist())
                    graphic->setCacheable(flag);
    page->cleanUpDirt(this);
}

} // namespace moldra
