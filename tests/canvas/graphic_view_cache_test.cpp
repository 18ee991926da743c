// The page cache: what the canvas keeps after edits equals the page rendered
// in one piece, at every zoom of the ladder; direct drawing above the
// fast-zoom limit; the selection cache on a transparent ground; pictures of
// their own laid over the page in their place.

#include "canvas_fixture.h"

#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"

#include "canvas/graphic_view_selection.h"
#include "platform/attribute_value.h"

#include <QPainter>
#include <QScrollArea>

#include <vector>

namespace moldra::test {
namespace {

// The tests share one yardstick: the cache, mended piece by piece as graphics change, must equal
// the page rendered afresh in one go. A patch drawn too small, or in the wrong order, leaves stale
// pixels that this comparison finds.
class GraphicViewCacheTest : public CanvasTest {
protected:
    // A page of mixed shapes: outlines, fills, both, thick and hairline
    // edges, a turned one, one with knobs, some overlapping.
    std::shared_ptr<GraphicViewKestrin> mixedPage()
    {
        // The page is 240 by 180 points. The tests derive numbers from this size and pick shapes
        // by their place in the list, so changing either the size or the order of the shapes moves
        // what they check.
        auto view = makeCanvas(240, 180);
        struct Shape {
            int kind;
            Rect bounds;
            int fill;
            float width;
            Color line;
            Color fill_;
        };
        // Each insertion goes in front, so glist()[i] is shapes[6 - i]: glist()[0] is the yellow
        // rectangle and glist()[5] the blue circle. That circle has fill 0, which leaves its
        // middle empty. The bounds with fractions put edges between device pixels.
        const std::vector<Shape> shapes = {
            { 0, Rect(10, 10, 80, 50), 2, 1, Color::black(), Color::calibratedRGB(0.9f, 0.6f, 0.2f) },
            { 1, Rect(60, 30, 70, 70), 0, 3.5f, Color::blue(), Color::white() },
            { 2, Rect(120, 100, 90, 60), 2, 2, Color::red(), Color::calibratedRGB(0.2f, 0.7f, 0.4f) },
            { 0, Rect(150, 20, 60, 40.5f), 0, 0, Color::calibratedRGB(0.5f, 0, 0.5f), Color::white() },
            { 1, Rect(30, 90, 50, 30), 1, 0.5f, Color::black(), Color::calibratedWhite(0.3f) },
            { 2, Rect(95.5f, 65.25f, 40, 25), 2, 1.5f, Color::black(), Color::cyan() },
            { 0, Rect(5, 140, 100, 30), 2, 1, Color::black(), Color::yellow() },
        };
        for (const Shape& s : shapes) {
            GraphicPtr g;
            if (s.kind == 0)
                g = made<Rectangle>(s.bounds);
            else if (s.kind == 1)
                g = made<Circle>(s.bounds);
            else
                g = made<RoundBox>(s.bounds);
            g->deselect();
            g->setFill(s.fill);
            g->setFramed(true);
            float width = s.width;
            g->setLineWidth(&width);
            g->changeBorderColor(s.line);
            g->changeColor(s.fill_);
            view->insertGraphic(g);
        }
        // One turned rectangle.
        const float angle = 30;
        view->glist()[2]->changeRotation(&angle);
        // The turn was made on the graphic itself and not through the view, so the whole page is
        // cached again to give the tests a sound start.
        view->cache(view->bounds());
        return view;
    }

    // The two ASSERTs leave only this helper when they fail; the calling test goes on. They come
    // first because the pixels can be compared only between two pictures of one size.
    void expectCacheIsTheWholePage(GraphicViewKestrin& view, const char* when)
    {
        // The empty Rect stands for the whole page, as the size check below confirms. The false
        // keeps the page's ground; the selection test passes true to get a transparent one.
        const QImage whole = view.renderPageArea(Rect(), false);
        ASSERT_FALSE(whole.isNull()) << when;
        ASSERT_EQ(whole.size(), view.cacheImage().size()) << when;
        EXPECT_LE(largestDifference(view.cacheImage(), whole), 1) << when << " at zoom " << view.zoom();
    }
};

// Each zoom runs one round trip of select, move, move back and deselect, checked after every step,
// so a failure names the step that left a trace.
TEST_F(GraphicViewCacheTest, AMovedGraphicAndItsReturnMendTheCacheAsAWholeRenderAtEveryZoomOfTheLadder)
{
    auto view = mixedPage();
    expectCacheIsTheWholePage(*view, "a new page");

    // Every step of the ladder from 0.25 to 4.5, and zooms that land between
    // device pixels.
    std::vector<float> zooms;
    // The loop ends at the first step that reaches 5, so it relies on zoomInStep() returning more
    // than it was given.
    for (float z = 0.25f; z < 5; z = GraphicViewKestrin::zoomInStep(z))
        zooms.push_back(z);
    zooms.push_back(0.3f);
    zooms.push_back(1.1f);
    zooms.push_back(2.6666667f);

    // This is the purple rectangle at (150, 20), 60 by 40.5. Moved by (13, -7) it spans 163 to 223
    // and 13 to 53.5, still on the page. At zoom 1.1 the 13 points are 14.3 pixels, so its edges
    // cover pixels in part.
    const GraphicPtr moved = view->glist()[3];
    for (float zoom : zooms) {
        view->setZoom(zoom);
        // The equality is exact: a zoom between the steps, such as 1.1, must be kept as given and
        // not pulled to a step.
        ASSERT_EQ(view->zoom(), zoom);
        expectCacheIsTheWholePage(*view, "after the zoom");
        // Taken while the graphic is not selected. QImage shares its data until one side is
        // written to, so later drawing into the cache leaves this copy as it was.
        const QImage before = view->cacheImage();

        view->selection().selectGraphic(moved);
        expectCacheIsTheWholePage(*view, "after selecting");
        view->moveGraphicsByAndDraw(Point(13, -7), true);
        expectCacheIsTheWholePage(*view, "after a move");
        view->moveGraphicsByAndDraw(Point(-13, 7), true);
        expectCacheIsTheWholePage(*view, "after the move back");
        view->deselectAll(view.get());
        expectCacheIsTheWholePage(*view, "after deselecting");
        // The checks above compare the cache with a render of the same state; this one shows that
        // the state itself came back. It has to follow the deselecting, since knobs would count as
        // a difference.
        EXPECT_LE(largestDifference(view->cacheImage(), before), 1) << "zoom " << zoom;
    }
}

TEST_F(GraphicViewCacheTest, AttributeChangesThroughTheFanOutLeaveNoTrace)
{
    auto view = mixedPage();
    view->setZoom(1.35f);
    // This is the cyan round box at (95.5, 65.25), 40 by 25 with an edge of 1.5. At zoom 1.35 its
    // left side falls at pixel 128.925, so the area to redraw does not end on whole pixels.
    const GraphicPtr shrinking = view->glist()[1];
    view->selection().selectGraphic(shrinking);

    // A graphic that shrinks and loses its thick edge: the old area is
    // redrawn with the new.
    view->graphicsPerformWith("sizeTo:", AttributeValue(Size(20, 15)));
    EXPECT_EQ(shrinking->bounds().size, Size(20, 15));
    expectCacheIsTheWholePage(*view, "after sizeTo:");
    view->graphicsPerformWith("setLineWidth:", AttributeValue(0.0f));
    EXPECT_EQ(shrinking->lineWidth(), 0.0f);
    expectCacheIsTheWholePage(*view, "after setLineWidth:");
    view->graphicsPerform([](Graphic& g) { g.changeColor(Color::magenta()); });
    expectCacheIsTheWholePage(*view, "after a colour");
}

TEST_F(GraphicViewCacheTest, BackgroundAndGridAreThePageGround)
{
    auto view = mixedPage();
    view->setZoom(0.75f);
    view->setBgColor(Color::calibratedRGB(0.95f, 0.9f, 0.8f));
    expectCacheIsTheWholePage(*view, "a coloured ground");
    view->setGridVisible(true);
    EXPECT_EQ(view->gupLength(), 4 * (24 + 18));
    expectCacheIsTheWholePage(*view, "with the grid");
    view->selection().selectGraphic(view->glist()[0]);
    view->moveGraphicsByAndDraw(Point(9, 9), true);
    expectCacheIsTheWholePage(*view, "a move over the grid");

    // The ground shows where nothing is drawn.
    const QRgb corner = view->cacheImage().pixel(view->cacheImage().width() - 2, 1);
    EXPECT_NEAR(qRed(corner), 242, 1);
    EXPECT_NEAR(qBlue(corner), 204, 1);
}

TEST_F(GraphicViewCacheTest, DeletingAndInsertingMendTheCache)
{
    auto view = mixedPage();
    view->setZoom(1.25f);
    const GraphicPtr victim = view->glist()[4];
    view->selection().selectGraphic(victim);
    view->delete_(nullptr);
    EXPECT_EQ(view->glist().size(), 6u);
    expectCacheIsTheWholePage(*view, "after delete");

    // The new circle overlaps the blue circle and the cyan round box, so removing it must bring
    // both back and not just clear the spot.
    auto added = made<Circle>(Rect(100, 40, 60, 60));
    view->insertGraphic(added);
    expectCacheIsTheWholePage(*view, "after insert");
    view->removeGraphic(added);
    expectCacheIsTheWholePage(*view, "after remove");
}

TEST_F(GraphicViewCacheTest, AboveTheFastZoomLimitThePageIsDrawnDirectlyAndOnlyWhereItShows)
{
    auto view = mixedPage();
    QScrollArea area;
    area.resize(300, 200);
    // The scroll area takes ownership of the view, which the shared pointer also owns. The view
    // must be taken out again before the area is destroyed, or it would be deleted twice.
    area.setWidget(view.get());
    area.show();

    // At zoom 8 the page is 1920 by 1440 pixels in a window of 300 by 200, so only a small part
    // can show.
    view->setZoom(8);
    EXPECT_TRUE(view->dontCache());
    EXPECT_TRUE(view->tooBigToCache());
    EXPECT_TRUE(view->cacheImage().isNull());
    const Rect visible = view->visibleRect();
    EXPECT_LT(visible.width(), view->bounds().width());
    EXPECT_TRUE(view->canScroll());

    const QImage whole = view->renderPageArea(Rect(), false);
    // Only the part in view is compared, because the rest of the page is not drawn to the screen.
    const QRect shown = view->widgetRectFromPage(visible).toAlignedRect();
    QImage screen = view->screenImage();
    EXPECT_LE(largestDifferenceIn(screen, whole, shown), 1);

    // An edit in view is drawn directly too.
    view->selection().selectGraphic(view->glist().back());
    view->moveGraphicsByAndDraw(Point(1, 1), true);
    screen = view->screenImage();
    const QImage after = view->renderPageArea(Rect(), false);
    EXPECT_LE(largestDifferenceIn(screen, after, shown), 1);

    // Back below the limit the cache returns, whole.
    view->setZoom(2);
    EXPECT_FALSE(view->dontCache());
    EXPECT_FALSE(view->cacheImage().isNull());
    expectCacheIsTheWholePage(*view, "back below the limit");
    area.takeWidget();
}

TEST_F(GraphicViewCacheTest, TheSelectionCacheIsTheSelectionOnATransparentGround)
{
    auto view = mixedPage();
    for (float zoom : { 1.0f, 2.0f }) {
        view->setZoom(zoom);
        view->deselectAll(view.get());
        GraphicList chosen { view->glist()[0], view->glist()[5] };
        for (const GraphicPtr& g : chosen)
            g->select();
        // select() on a graphic sets only its own state; getSelection() makes the view's list
        // agree with it, which the count of 2 confirms.
        view->getSelection();
        ASSERT_EQ(view->selectedGraphics().size(), 2u);

        view->cacheSelection();
        const QImage picture = view->selectionCache();
        // The picture has the size of the page and not of the selection, whose box lies in its
        // bottom left corner.
        EXPECT_EQ(picture.width(), int(std::ceil(240 * zoom)));
        EXPECT_EQ(picture.height(), int(std::ceil(180 * zoom)));
        EXPECT_TRUE(picture.hasAlphaChannel());

        // The same graphics without knobs, on a transparent ground, rendered
        // in place on the page.
        for (const GraphicPtr& g : chosen)
            g->deselect();
        // The knobs are not part of the cached picture, so the graphics are deselected for this
        // render and selected again before their box is measured.
        const QImage reference = view->renderPageArea(Rect(), true, &chosen);
        for (const GraphicPtr& g : chosen)
            g->select();
        const Rect box = GraphicView::getBBoxOfArray(view->selectedGraphics());
        // Image rows run down while page y runs up, so the box starts at the picture's height less
        // its own. By bounds alone the two graphics span 125 by 140 points: at zoom 2 that is 280
        // of 360 rows, starting at row 80.
        const QRect inPicture(0, picture.height() - int(box.height() * zoom), int(box.width() * zoom),
            int(box.height() * zoom));
        const QImage cut = reference.copy(view->widgetRectFromPage(box).toAlignedRect());
        EXPECT_LE(largestDifference(picture.copy(inPicture), cut), 1) << "zoom " << zoom;
        // Nothing above the box: transparent.
        EXPECT_EQ(qAlpha(picture.pixel(1, 1)), 0);
        // A filled part is opaque (the circle is an outline only: its
        // middle stays transparent).
        const Rect filled = view->glist()[0]->bounds();
        // The rectangle's centre is (55, 155). With the box's corner at about (5, 30) it lies 50
        // to the right and 125 up, so at zoom 1 the pixel is near (50, 55).
        const QPointF inside((filled.midX() - box.minX()) * zoom,
            picture.height() - (filled.midY() - box.minY()) * zoom);
        EXPECT_EQ(qAlpha(picture.pixel(inside.toPoint())), 255);
        const Rect ring = view->glist()[5]->bounds();
        const QPointF hollow((ring.midX() - box.minX()) * zoom, picture.height() - (ring.midY() - box.minY()) * zoom);
        EXPECT_EQ(qAlpha(picture.pixel(hollow.toPoint())), 0);
    }
}

TEST_F(GraphicViewCacheTest, TheDraggedPictureShowsOverThePageUntilThePageUnderItIsRedrawn)
{
    auto view = mixedPage();
    view->selection().selectGraphic(view->glist()[6]);
    view->cacheSelection();
    // The selection's picture is made before this, while the graphic is still active. Afterwards
    // the page is drawn without it, which gives the state to return to.
    view->graphicsPerformAndDraw([](Graphic& g) { g.deactivate(); }, true);
    const QImage without = view->screenImage();

    const Rect box = GraphicView::getBBoxOfArray(view->selectedGraphics());
    const Rect there = offsetRect(box, 40, 20);
    view->moveDrawing(there);
    const QImage dragged = view->screenImage();
    const QRect at = view->widgetRectFromPage(there).toAlignedRect();
    // The threshold is high so that slight differences in edges cannot pass for the picture: the
    // orange fill's blue of 0.2 differs from white by about 204.
    EXPECT_GT(largestDifferenceIn(dragged, without, at), 100);

    view->drawRect(there);
    // No difference at all is allowed here, since redrawing the area must give the very same page
    // as before the drag.
    EXPECT_LE(largestDifference(view->screenImage(), without), 0);
    view->graphicsPerformAndDraw([](Graphic& g) { g.activate(); }, true);
}

TEST_F(GraphicViewCacheTest, APictureOfItsOwnIsLaidInItsPlaceInTheOrder)
{
    auto view = makeCanvas(100, 100);
    auto back = made<Rectangle>(Rect(10, 10, 60, 60));
    back->deselect();
    back->setFill(2);
    back->changeColor(Color::red());
    auto picture = std::make_shared<PictureGraphic>();
    picture->init();
    picture->setBounds(Rect(40, 40, 40, 40));
    picture->deselect();
    auto front = made<Rectangle>(Rect(50, 5, 20, 80));
    front->deselect();
    front->setFill(2);
    front->changeColor(Color::calibratedRGB(0, 1, 0));
    view->insertGraphic(back);
    view->insertGraphic(picture);
    view->insertGraphic(front);
    // Shows that the graphic was really asked for its picture; without that the colours below
    // would prove nothing about where it is laid.
    ASSERT_GT(picture->pictures, 0);

    const QImage& cache = view->cacheImage();
    auto at = [&](float x, float y) { return cache.pixel(view->widgetPointFromPage(Point(x, y)).toPoint()); };
    // Over the red square the half-transparent blue mixes with it.
    const QRgb mixed = at(45, 45);
    EXPECT_NEAR(qRed(mixed), 127, 2);
    EXPECT_NEAR(qBlue(mixed), 128, 2);
    // Over white, a lighter blue.
    const QRgb light = at(75, 75);
    EXPECT_NEAR(qRed(light), 127, 2);
    EXPECT_NEAR(qBlue(light), 255, 2);
    // The green bar in front covers the picture.
    const QRgb bar = at(60, 60);
    EXPECT_EQ(qGreen(bar), 255);
    EXPECT_LT(qRed(bar), 3);
    EXPECT_LT(qBlue(bar), 3);
    // And the page mended in an area agrees with a render of the whole.
    view->cache(Rect(30, 30, 30, 30));
    EXPECT_LE(largestDifference(view->cacheImage(), view->renderPageArea(Rect(), false)), 1);
}

} // namespace
} // namespace moldra::test
