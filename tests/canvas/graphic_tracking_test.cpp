// Creating and resizing a graphic with the mouse: a whole sequence of real
// mouse events is posted to a shown page canvas, and the graphic's tracking
// loop runs inside the handler of the press, as the canvas runs it.
#include "canvas_fixture.h"
#include "tracking_fixture.h"

#include "canvas/resize_graphics_change.h"
#include "effects/mbezier.h"
#include "effects/paint_brush.h"
#include "framework/defaults_helpers.h"
#include "graphics/rectangle.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace moldra::test {
namespace {

class GraphicTrackingTest : public TrackingTest {
protected:
    // Creates the graphic with the drag; answers createIn's answer.
    bool create(const GraphicPtr& g, const std::vector<Step>& steps)
    {
        bool made = false;
        run(steps, [&](const Event& e) { made = g->createIn(e, view.get()); });
        return made;
    }
    void resize(const GraphicPtr& g, int knob, const std::vector<Step>& steps)
    {
        run(steps, [&](const Event& e) { g->resizeByIn(e, knob, view.get()); });
    }

    // What the screen shows is the page cache and the knobs: no picture of
    // the graphic is left over it.
    void expectScreenShowsCache(const char* when)
    {
        const QImage screen = view->screenImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(screen, view->withKnobsOver(view->cacheImage())) << when;
    }

    static GraphicPtr newRectangle()
    {
        auto g = std::make_shared<Rectangle>();
        g->init();
        return g;
    }

};

TEST_F(GraphicTrackingTest, ADragCreatesARectangleSnappedToTheGrid)
{
    view->gvFlags().gridDisabled = 0; // spacing 10, snapping on
    const GraphicPtr g = newRectangle();
    ASSERT_TRUE(create(g, drag({ { 23, 37 }, { 48, 62 }, { 90, 120 }, { 71, 88 } })));
    EXPECT_EQ(g->bounds(), Rect(20, 40, 50, 50));
    EXPECT_TRUE(g->isSelected());
    EXPECT_TRUE(g->isActive());
    EXPECT_EQ(Graphic::DrawStatus, 0);
    // The page is left as it was; the canvas inserts the graphic itself.
    expectCacheMatchesFullRender("after the creation");
    expectScreenShowsCache("after the creation");

    view->insertGraphic(g);
    view->cache(g->extendedBounds());
    expectCacheMatchesFullRender("after the insertion");
}

TEST_F(GraphicTrackingTest, TheAspectRatioIsKeptWithAlternateAtCreation)
{
    // A rectangle's natural ratio is 1: Alternate makes a square, the
    // height following a drag that is too wide and the width one too tall.
    struct Row {
        Point release;
        Qt::KeyboardModifiers modifiers;
        Rect expected;
    } rows[] = {
        { { 110, 30 }, Qt::NoModifier, Rect(10, 10, 100, 20) },
        { { 110, 30 }, Qt::AltModifier, Rect(10, 10, 20, 20) },
        { { 40, 100 }, Qt::AltModifier, Rect(10, 10, 30, 30) },
    };
    for (const Row& row : rows) {
        const GraphicPtr g = newRectangle();
        ASSERT_TRUE(create(g, drag({ { 10, 10 }, { 30, 25 }, row.release }, row.modifiers)));
        EXPECT_EQ(g->bounds(), row.expected) << row.release.x << "," << row.release.y;
    }
}

TEST_F(GraphicTrackingTest, AClickWithoutADragMakesNoGraphic)
{
    view->cache(view->bounds());
    const GraphicPtr g = newRectangle();
    EXPECT_FALSE(create(g, drag({ { 50, 50 }, { 50, 50 } })));
    // The 1 x 1 frame of the press collapses when the release lands on
    // its corner: under 4 points at zoom 1.
    EXPECT_EQ(g->bounds(), Rect(50, 50, 0, 0));
    EXPECT_FALSE(g->isSelected());
    EXPECT_FALSE(g->isActive());
    expectCacheMatchesFullRender("after the click");
    expectScreenShowsCache("after the click");
}

TEST_F(GraphicTrackingTest, TheRightKnobDraggedPastTheLeftSideCarriesOnAsTheLeftKnob)
{
    const GraphicPtr other = add(Rect(5, 5, 30, 30));
    const GraphicPtr g = add(Rect(60, 20, 100, 50));
    select({ g });
    auto change = std::make_shared<ResizeGraphicsChange>(view.get(), g);
    ASSERT_TRUE(record(change, [&] {
        // 150 points to the left: 50 wide, the dragged side now the left
        // one; then on to x = 0 with the left knob.
        resize(g, KnobRight, drag({ { 160, 45 }, { 100, 45 }, { 10, 45 }, { 0, 45 } }));
    }));
    EXPECT_EQ(g->bounds(), Rect(0, 20, 60, 50));
    EXPECT_TRUE(g->isSelected());
    EXPECT_EQ(Graphic::DrawStatus, 0);
    expectCacheMatchesFullRender("after the resize");
    expectScreenShowsCache("after the resize");

    EXPECT_EQ(menuTitle("undoChange:"), "Undo Resize");
    undo();
    EXPECT_EQ(g->bounds(), Rect(60, 20, 100, 50));
    expectCacheMatchesFullRender("after undo");
    redo();
    EXPECT_EQ(g->bounds(), Rect(0, 20, 60, 50));
    expectCacheMatchesFullRender("after redo");
    EXPECT_EQ(other->bounds(), Rect(5, 5, 30, 30));
}

TEST_F(GraphicTrackingTest, ResizingWithAlternateKeepsTheRatio)
{
    // 100 x 50, ratio 2: a frame of 160 x 60 is too wide and gives
    // 120 x 60; one of 120 x 80 is too tall and gives 120 x 60.
    for (const Point corner : { Point(180, 80), Point(140, 100) }) {
        const GraphicPtr g = add(Rect(20, 20, 100, 50));
        select({ g });
        resize(g, KnobUpperRight, drag({ { 120, 70 }, { 130, 75 }, corner }, Qt::AltModifier));
        EXPECT_EQ(g->bounds(), Rect(20, 20, 120, 60)) << corner.x << "," << corner.y;
        view->removeGraphic(g);
    }
}

TEST_F(GraphicTrackingTest, ATurnedGraphicKeepsItsOppositeSideInPlace)
{
    // Turned by 90 degrees about its centre (100, 70), the right side of
    // 100 x 40 at (50, 50) stands at the top, at y = 120. Dragged 20 points
    // further out, the graphic is 20 longer and its bottom side (the left
    // one unturned) stays at y = 20 on the page.
    const GraphicPtr g = add(Rect(50, 50, 100, 40));
    g->setRotation(90);
    select({ g });
    resize(g, KnobRight, drag({ { 100, 120 }, { 100, 140 }, { 100, 140 } }));
    EXPECT_EQ(g->bounds(), Rect(40, 60, 120, 40));
    expectCacheMatchesFullRender("after resizing the turned graphic");
    expectScreenShowsCache("after resizing the turned graphic");
}

TEST_F(GraphicTrackingTest, AResizeSnapsToTheGrid)
{
    view->gvFlags().gridDisabled = 0;
    const GraphicPtr g = add(Rect(20, 20, 40, 40));
    select({ g });
    resize(g, KnobLowerLeft, drag({ { 20, 20 }, { 12, 6 }, { 8, 3 } }));
    EXPECT_EQ(g->bounds(), Rect(10, 0, 50, 60));
}

TEST_F(GraphicTrackingTest, AGraphicThatIsNotSelectedIsNotResized)
{
    const GraphicPtr g = add(Rect(20, 20, 40, 40));
    select({});
    resize(g, KnobUpperRight, drag({ { 60, 60 }, { 90, 90 } }));
    EXPECT_EQ(g->bounds(), Rect(20, 20, 40, 40));
}

// How many pixels of two pictures of one size differ by more than one step
// of a channel.
int pixelsApart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int apart = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            apart += std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                         std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) })
                    > 1
                ? 1
                : 0;
        }
    return apart;
}

// Once the moves posted are used up and the drag waits for more: `also`
// looks at the graphic, the frame shown must be the graphic's frame painted
// whole, and the release at `end` follows. `checked` tells that this ran
// within the drag.
void checkFrameThenRelease(GraphicView& view, Graphic& graphic, Point end, quint64 time, bool& checked,
    const std::function<void()>& also)
{
    QTimer::singleShot(300, &view, [&view, &graphic, end, time, &checked, also] {
        checked = Graphic::DrawStatus == 1;
        also();
        const QImage shown = view.screenImage();
        // The picture used for something else in between: the frame is
        // painted whole.
        view.selectionCache().fill(Qt::transparent);
        view.showOverPageCache(&graphic);
        const QImage whole = view.screenImage();
        // The same but where an edge meets a pixel's edge: what is painted
        // with the box elsewhere may round there apart.
        EXPECT_LE(pixelsApart(shown, whole), 3);
        // The graphic does show.
        EXPECT_GT(largestDifference(whole, view.withKnobsOver(view.cacheImage())), 100);
        const QPointF at = view.widgetPointFromPage(end);
        auto* up = new QMouseEvent(QEvent::MouseButtonRelease, at, view.mapToGlobal(at), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        up->setTimestamp(time);
        QCoreApplication::postEvent(&view, up);
    });
}

// While a brush stroke is painted, the canvas paints only the segments
// added since the last frame over that frame, and moves it when the stroke
// grows to the left or below. What shows must be the stroke's whole frame.
TEST_F(GraphicTrackingTest, ABrushStrokeShowsWhilePaintedAsItsWholeFrame)
{
    KNWriteDefaultFloatValue(QStringLiteral("BrushMinWidth"), 2);
    KNWriteDefaultFloatValue(QStringLiteral("BrushMaxWidth"), 10);
    KNWriteDefaultFloatValue(QStringLiteral("BrushDelta"), 1);
    // A spiral out from the middle: the stroke's box grows every way.
    std::vector<Point> points;
    for (int i = 0; i < 70; ++i) {
        const double angle = 0.45 * i, radius = 4 + 0.6 * i;
        points.push_back(Point(float(100 + radius * std::cos(angle)), float(80 + radius * std::sin(angle))));
    }
    std::vector<Step> steps = drag(points);
    steps.pop_back(); // the release comes once the frame is checked
    auto brush = std::make_shared<PaintBrush>();
    brush->init();
    bool checked = false;
    checkFrameThenRelease(*view, *brush, points.back(), t0 + 5000, checked, [&] {
        const Rect box = brush->extendedBounds();
        EXPECT_GT(brush->length(), 40);
        EXPECT_LT(box.minX(), 60);
        EXPECT_LT(box.minY(), 40);
    });
    run(steps, [&](const Event& e) { brush->createIn(e, view.get()); });
    EXPECT_TRUE(checked);
    EXPECT_EQ(Graphic::DrawStatus, 0);
}

// While a point of a long Bézier path is dragged, the canvas paints its
// frame again only near the segments beside the point, and moves it when
// the path's box grows to the left or below. What shows must be the path's
// whole frame.
TEST_F(GraphicTrackingTest, ABezierPathShowsWhileItsPointIsDraggedAsItsWholeFrame)
{
    auto path = std::make_shared<MBezier>();
    path->init();
    std::vector<float> points;
    std::vector<std::uint8_t> ops(161, MPoly::CurveToOp);
    for (int i = 0; i <= 160; ++i) {
        const float x = 60 + 0.5f * float(i), y = 80 + 20 * std::sin(float(i) / 10);
        points.insert(points.end(), { x - 0.2f, y, x, y, x + 0.2f, y });
    }
    path->setLengthPointsOps(160, points.data(), ops.data());
    path->changeUseOutline(true);
    const float width = 2;
    path->changeOutWidth(&width);
    path->getReadyToDisplay();
    path->select();
    const int anchor = path->knobForPoint(10);
    path->setActivePoint(anchor);
    Point at;
    path->getHotPointOfIndex(&at, anchor);
    at = path->convertPointToView(at);
    const int knob = path->knobHit(at);
    ASSERT_GT(knob, 0);
    const Rect before = path->extendedBounds();
    // Down and to the left, past the path's box, in long steps.
    std::vector<Point> moves;
    for (int i = 0; i <= 10; ++i)
        moves.push_back(Point(at.x - 4 * float(i), at.y - 6 * float(i)));
    std::vector<Step> steps = drag(moves);
    steps.pop_back();
    bool checked = false;
    checkFrameThenRelease(*view, *path, moves.back(), t0 + 5000, checked, [&] {
        const Rect box = path->extendedBounds();
        EXPECT_LT(box.minX(), before.minX());
        EXPECT_LT(box.minY(), before.minY());
    });
    run(steps, [&](const Event& e) { path->resizeByIn(e, knob, view.get()); });
    EXPECT_TRUE(checked);
    EXPECT_EQ(path->mendableFrameSerial(), 0u);
}

} // namespace
} // namespace moldra::test
