// The page cache of a page zoomed in far holds what the window shows and a
// margin, not the whole page: the commands mend it as they mend a whole
// page's cache, and scrolling shows the newly exposed part as a render of
// the whole page shows it.
#include "document_page_fixture.h"

#include "canvas_fixture.h"
#include "graphic_kinds.h"

#include "framework/tiled_scroll_view.h"

#include "platform/window.h"

#include "support/full_render.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace moldra::test {
namespace {

class PageCacheWindowTest : public DocumentPageTest {
protected:
    // Every kind of graphic, in a grid of overlapping cells over the page's
    // upper right part; the page at 400 % in a window of 500 x 400 pixels.
    void SetUp() override
    {
        DocumentPageTest::SetUp();
        doc->window()->setContentSize(Size(500, 400));
        QApplication::processEvents();
        const Rect page = view->bounds();
        const std::vector<Kind> all = kinds();
        for (std::size_t i = 0; i < all.size(); ++i) {
            GraphicPtr g = all[i].make();
            // Cells of 90 points, four across, rows down from the top.
            const Point by(page.maxX() - kSide - float(i % 4) * 90, page.maxY() - kSide - float(i / 4 % 5) * 90);
            g->moveBy(&by);
            view->insertGraphic(g);
            placed.push_back(g);
        }
        view->setZoom(4);
        QApplication::processEvents();
    }

    void scrollTo(Point p)
    {
        view->scrollPointToCenter(p);
        QApplication::processEvents();
    }

    // What the window shows, in the page raster's pixels.
    QRect shownPixels() const { return view->widgetRectFromPage(view->visibleRect()).toAlignedRect(); }

    // The cache holds what is shown and no more than the rule's margin.
    void expectCacheHoldsTheWindow(const char* when)
    {
        const QRect held = view->cacheWindow();
        const QRect shown = shownPixels();
        EXPECT_EQ(view->cacheImage().size(), held.size()) << when;
        EXPECT_TRUE(held.contains(shown)) << when;
        EXPECT_LE(qint64(held.width()) * held.height(), 2 * qint64(shown.width()) * shown.height())
            << when << ": the cache holds the window and a margin, not the page";
    }

    // What the screen shows of the page equals a render of the whole page.
    void expectShownAsFullRender(const char* when)
    {
        const QRect shown = shownPixels();
        const QImage full = view->withKnobsOver(view->renderPageArea(view->bounds(), false));
        const QImage screen = view->grab(shown).toImage();
        EXPECT_LE(largestDifference(screen, full.copy(shown)), 1) << when << ": the screen";
        EXPECT_LE(pageCacheDifferenceFromFullRender(*view), 1) << when << ": the page cache";
    }

    GraphicList placed;
};

TEST_F(PageCacheWindowTest, CommandsOnAPageZoomedInMendItsCacheAsAFullRenderDrawsIt)
{
    const Rect page = view->bounds();
    scrollTo(Point(page.maxX(), page.maxY()));
    expectCacheHoldsTheWindow("at the corner");
    const Rect visible = view->visibleRect();
    // A rectangle in sight, over the others, and a graphic that reaches
    // past what the cache holds.
    const GraphicPtr inSight = add(Rect(visible.midX() - 15, visible.midY() - 10, 30, 20));
    GraphicPtr reaching;
    for (const GraphicPtr& g : placed)
        if (!reaching && intersectsRect(visible, g->bounds())
            && !containsRect(view->pageRectFromWidget(QRectF(view->cacheWindow())), g->bounds()))
            reaching = g;
    ASSERT_TRUE(reaching);
    const Point grip(visible.midX(), visible.midY());
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        { "drag a graphic in sight", [&] {
             select({ inSight });
             gesture({ grip, Point(grip.x - 6, grip.y - 4), Point(grip.x - 12, grip.y - 8) });
         } },
        { "nudge one reaching past the cache", [&] {
             select({ reaching });
             QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
         } },
        { "delete both", [&] {
             select({ inSight, reaching });
             app->sendAction("delete:", nullptr, nullptr);
         } },
        { "undo the deletion", [&] { undo(); } },
        { "undo the nudge", [&] { undo(); } },
        { "redo the nudge", [&] { redo(); } },
        { "redo the deletion", [&] { redo(); } },
    };
    for (const auto& step : steps) {
        step.act();
        QApplication::processEvents();
        expectCacheHoldsTheWindow(step.what);
        expectScreenIsFullRender(step.what);
    }
    for (const GraphicPtr& gone : { inSight, reaching })
        EXPECT_EQ(std::find(view->glist().begin(), view->glist().end(), gone), view->glist().end());
}

TEST_F(PageCacheWindowTest, ScrollingShowsTheNewlyExposedPageAsAFullRenderDoes)
{
    const Rect page = view->bounds();
    scrollTo(Point(page.maxX(), page.maxY()));
    auto* scrollView = dynamic_cast<TiledScrollView*>(view->parentWidget()->parentWidget());
    ASSERT_NE(scrollView, nullptr);
    // A graphic deleted while out of sight is gone when scrolled to.
    GraphicPtr below;
    for (const GraphicPtr& g : placed)
        if (!intersectsRect(view->pageRectFromWidget(QRectF(view->cacheWindow())), g->extendedBounds()))
            below = g;
    ASSERT_TRUE(below);
    select({ below });
    app->sendAction("delete:", nullptr, nullptr);
    QApplication::processEvents();

    const QRect before = view->cacheWindow();
    // Wheel notches down, over the page, as the mouse sends them: the page
    // and its clip view take no wheel, so Qt hands it up to the scroll view
    // (a synthesised event is not handed up; it is sent there).
    for (int notch = 0; notch < 12; ++notch) {
        const QPointF at(200, 200);
        QWheelEvent wheel(at, scrollView->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(scrollView, &wheel);
        QApplication::processEvents();
        expectCacheHoldsTheWindow("after a wheel notch");
    }
    EXPECT_NE(view->cacheWindow(), before) << "the cache followed the scroll";
    expectShownAsFullRender("after the wheel");

    // A graphic dragged past the window's foot: the page scrolls along
    // under the mouse.
    const Rect seen = view->visibleRect();
    const GraphicPtr dragged = add(Rect(seen.midX() - 10, seen.minY() + 20, 20, 15));
    select({ dragged });
    gesture({ Point(seen.midX(), seen.minY() + 27), Point(seen.midX(), seen.minY() + 10),
        Point(seen.midX(), seen.minY() - 30), Point(seen.midX(), seen.minY() - 40) });
    EXPECT_LT(view->visibleRect().minY(), seen.minY()) << "the page scrolled along";
    expectCacheHoldsTheWindow("after a drag past the window's foot");
    expectShownAsFullRender("after a drag past the window's foot");

    // The scroll bars dragged far, to where nothing was held, and back
    // left a page.
    scrollView->verticalScroller()->setValue(scrollView->verticalScroller()->maximum() / 2);
    QApplication::processEvents();
    expectCacheHoldsTheWindow("after the vertical scroll bar");
    expectShownAsFullRender("after the vertical scroll bar");
    scrollView->horizontalScroller()->triggerAction(QAbstractSlider::SliderPageStepSub);
    QApplication::processEvents();
    expectCacheHoldsTheWindow("after a page to the left");
    expectShownAsFullRender("after a page to the left");

    scrollTo(Point(below->extendedBounds().midX(), below->extendedBounds().midY()));
    expectCacheHoldsTheWindow("at the deleted graphic");
    expectShownAsFullRender("at the deleted graphic");
}

} // namespace
} // namespace moldra::test
