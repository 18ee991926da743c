// Point paths, arcs and stars on the product's page in a real document
// window: each kind drawn with its tool cell by real mouse events (and the
// plain twins with Command), their knobs dragged, and each path command
// chosen as its menu item sends it. Every step is one undo step under its
// name, and the page matches a full render after each step, undo and redo.

#include "path_page_fixture.h"

#include "canvas/graphic_view_typhra.h"

#include "effects/arc.h"
#include "effects/effect_shapes.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/paint_brush.h"
#include "effects/star.h"

#include "framework/defaults_helpers.h"

#include "graphics/polygon.h"

#include "platform/menu_item.h"
#include "platform/ps_server_pool.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cmath>

namespace moldra::test {
namespace {

using PointPathsPageTest = PathPageTest;

TEST_F(PointPathsPageTest, EachToolDrawsItsKindAndCommandItsPlainTwin)
{
    // An open polyline: the first segment dragged, a click, a double click.
    std::vector<Step> s;
    stroke(s, { Point(20, 20), Point(50, 40), Point(80, 30) });
    stroke(s, { Point(110, 60) });
    stroke(s, { Point(140, 40) });
    secondClick(s);
    auto open = drawWith<MPolyLine>("MPolyLine", s);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->className(), "MPolyLine");
    EXPECT_EQ(pagePoints(*open),
        (std::vector<Point> { Point(20, 20), Point(80, 30), Point(110, 60), Point(140, 40) }));
    EXPECT_FALSE(open->closePath());
    EXPECT_EQ(selection(), GraphicList({ open }));
    expectStep("New Poly Line", [&](bool undone) { EXPECT_EQ(onPage(open), !undone); });

    // Closed by releasing on its start.
    s.clear();
    stroke(s, { Point(20, 100), Point(80, 100) });
    stroke(s, { Point(80, 150) });
    stroke(s, { Point(20, 100) });
    auto closed = drawWith<MPolyLine>("MPolyLine", s);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->closePath());
    EXPECT_EQ(pagePoints(*closed), (std::vector<Point> { Point(20, 100), Point(80, 100), Point(80, 150) }));
    expectScreenIsFullRender("closed polyline");

    // A freehand line becomes its smoothed Bézier path; with Command it
    // stays as drawn.
    std::vector<Point> wave;
    for (int i = 0; i <= 40; ++i)
        wave.push_back(Point(float(170 + 3 * i), float(120 + std::lround(20 * std::sin(i / 6.0)))));
    s.clear();
    stroke(s, wave);
    auto smoothed = drawWith<MBezier>("MScribble", s);
    ASSERT_TRUE(smoothed);
    EXPECT_EQ(smoothed->className(), "MBezier");
    EXPECT_LT(smoothed->length(), 40);
    EXPECT_EQ(smoothed->firstPoint(), Point(170, 120));
    expectScreenIsFullRender("smoothed scribble");
    s.clear();
    stroke(s, wave, Qt::ControlModifier);
    auto kept = drawWith<MScribble>("MScribble", s);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->className(), "MScribble");
    EXPECT_GT(kept->length(), 15);

    // A Bézier path: the first anchor's handle pulled out, a corner
    // anchor, a double click to end.
    s.clear();
    stroke(s, { Point(20, 200), Point(30, 230), Point(40, 240) });
    stroke(s, { Point(120, 200), Point(140, 190) });
    stroke(s, { Point(160, 260) });
    secondClick(s);
    auto spline = drawWith<MBezier>("MBezier", s);
    ASSERT_TRUE(spline);
    EXPECT_EQ(spline->className(), "MBezier");
    EXPECT_EQ(spline->length(), 2);
    EXPECT_EQ(spline->firstPoint(), Point(20, 200));
    EXPECT_EQ(spline->lastPoint(), Point(160, 260));
    expectStep("New Spline", [&](bool undone) { EXPECT_EQ(onPage(spline), !undone); });

    // A poly-spline: a segment dragged out is curved, one only clicked is
    // straight; the double click's first click goes.
    s.clear();
    stroke(s, { Point(200, 200) });
    stroke(s, { Point(260, 200) });
    stroke(s, { Point(280, 250), Point(300, 260) });
    stroke(s, { Point(220, 270) });
    secondClick(s);
    auto poly = drawWith<MPolyBez>("MPolyBez", s);
    ASSERT_TRUE(poly);
    EXPECT_EQ(poly->className(), "MPolyBez");
    EXPECT_EQ(poly->userPathOps(), (std::vector<std::uint8_t> { 1, 3, 5 }));
    EXPECT_EQ(poly->lastPoint(), Point(280, 250));
    expectScreenIsFullRender("poly-spline");

    // A pie wedge, and with Shift an open arc: the radius, then the sweep.
    s.clear();
    stroke(s, { Point(80, 320), Point(110, 320), Point(130, 320) });
    stroke(s, { Point(130, 320), Point(100, 360), Point(80, 370) });
    auto pie = drawWith<Arc>("Arc", s);
    ASSERT_TRUE(pie);
    EXPECT_TRUE(pie->closePath());
    EXPECT_EQ(pie->radius(), 50);
    EXPECT_EQ(pie->startAngle(), 0);
    EXPECT_NEAR(pie->endAngle(), 90, 0.01);
    expectStep("New Arc", [&](bool undone) { EXPECT_EQ(onPage(pie), !undone); });
    s.clear();
    stroke(s, { Point(220, 320), Point(260, 320) }, Qt::ShiftModifier);
    stroke(s, { Point(260, 320), Point(220, 280) });
    auto arc = drawWith<Arc>("Arc", s);
    ASSERT_TRUE(arc);
    EXPECT_FALSE(arc->closePath());
    EXPECT_TRUE(arc->isArcn());
    expectScreenIsFullRender("open arc");

    // A star, square whatever the drag.
    s.clear();
    stroke(s, { Point(300, 20), Point(340, 60), Point(380, 70) });
    auto star = drawWith<Star>("Star", s);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->numberSides(), 7);
    EXPECT_NEAR(star->drawRect().size.height / star->drawRect().size.width, 1, 0.15);
    expectStep("New Star", [&](bool undone) { EXPECT_EQ(onPage(star), !undone); });

    // The plain twins.
    const struct {
        const char* tool;
        const char* made;
    } twins[] = { { "MPolyLine", "MScribble" }, { "MBezier", "MScribble" }, { "MPolyBez", "MPolyLine" },
        { "Star", "MScribble" }, { "Arc", "Rectangle" } };
    for (const auto& t : twins) {
        SCOPED_TRACE(t.tool);
        s.clear();
        stroke(s, { Point(300, 300), Point(330, 320), Point(360, 340) }, Qt::ControlModifier);
        if (std::string(t.made) == "MPolyLine") {
            stroke(s, { Point(340, 380) }, Qt::ControlModifier);
            secondClick(s);
        }
        const GraphicPtr made = drawWith(t.tool, s);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->className(), t.made);
    }
}

TEST_F(PointPathsPageTest, PointByPointToolsPlaceCloseAndEndAsTheirKeysSay)
{
    // The tools whose graphics are placed press by press, from the tool bar
    // with real mouse events: where each point lands, how the outline is
    // closed or left open, and what the keys held at the first press change.
    using Steps = std::vector<Step>;
    auto strokes = [](std::vector<std::vector<Point>> each, Qt::KeyboardModifiers firstKeys = {}, bool doubleClick = false) {
        Steps s;
        for (std::size_t i = 0; i < each.size(); ++i)
            stroke(s, each[i], i == 0 ? firstKeys : Qt::KeyboardModifiers());
        if (doubleClick)
            secondClick(s);
        return s;
    };
    const auto points = [](const Graphic& g) {
        if (const auto* path = dynamic_cast<const MPoly*>(&g))
            return pagePoints(*path);
        return dynamic_cast<const Polygon&>(g).absolutePoints();
    };
    const auto closed = [](const Graphic& g) {
        if (const auto* polygon = dynamic_cast<const Polygon*>(&g)) {
            const std::vector<Point> p = polygon->absolutePoints();
            return p.size() > 2 && p.front() == p.back();
        }
        return g.closePath();
    };
    // A release away from the last drag: the mouse moved without a drag
    // event in between.
    Steps offRelease = strokes({ { Point(20, 20), Point(80, 20) } });
    offRelease.back().at = Point(84, 24);
    stroke(offRelease, { Point(80, 70) });
    secondClick(offRelease);

    const struct Case {
        const char* name;
        const char* tool;
        Steps steps;
        std::vector<Point> placed;
        bool closed;
    } cases[] = {
        { "polyline, Alternate closes it", "MPolyLine",
            strokes({ { Point(20, 20), Point(60, 20) }, { Point(60, 60) }, { Point(20, 70) } }, Qt::AltModifier, true),
            { Point(20, 20), Point(60, 20), Point(60, 60), Point(20, 70) }, true },
        { "polyline released on its start", "MPolyLine",
            strokes({ { Point(20, 20), Point(60, 20) }, { Point(60, 60) }, { Point(21, 21) } }),
            { Point(20, 20), Point(60, 20), Point(60, 60) }, true },
        { "polyline, a release off the last drag", "MPolyLine", offRelease,
            { Point(20, 20), Point(84, 24), Point(80, 70) }, false },
        { "Bézier path released on its start", "MBezier",
            strokes({ { Point(20, 20), Point(30, 10) }, { Point(80, 20) }, { Point(80, 70) }, { Point(20, 20) } }),
            { Point(20, 20), Point(80, 20), Point(80, 70) }, true },
        { "polygon, a double click closes it", "Polygon",
            strokes({ { Point(20, 20), Point(50, 30), Point(80, 30) }, { Point(80, 70) }, { Point(30, 70) } }, {}, true),
            { Point(20, 20), Point(80, 30), Point(80, 70), Point(30, 70), Point(20, 20) }, true },
        { "polygon, Alternate leaves it open", "Polygon",
            strokes({ { Point(20, 20), Point(80, 30) }, { Point(80, 70) }, { Point(30, 70) } }, Qt::AltModifier, true),
            { Point(20, 20), Point(80, 30), Point(80, 70), Point(30, 70) }, false },
        { "polygon released on its start, even with Alternate", "Polygon",
            strokes({ { Point(20, 20), Point(80, 30) }, { Point(80, 70) }, { Point(21, 20) } }, Qt::AltModifier),
            { Point(20, 20), Point(80, 30), Point(80, 70), Point(20, 20) }, true },
        { "polygon, a release off the last drag", "Polygon", offRelease,
            { Point(20, 20), Point(80, 20), Point(80, 70), Point(20, 20) }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphicPtr made = drawWith(c.tool, c.steps);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->className(), c.tool);
        EXPECT_EQ(points(*made), c.placed);
        EXPECT_EQ(closed(*made), c.closed);
        EXPECT_EQ(selection(), GraphicList({ made }));
        expectScreenIsFullRender(c.name);
        view->removeGraphic(made);
    }

    // An arc: the radius dragged from the centre, the sweep with a second
    // press; Alternate turns both in 15-degree steps, Shift leaves it open.
    const struct ArcCase {
        const char* name;
        Qt::KeyboardModifiers keys;
        float start, end;
        bool pie;
    } arcs[] = {
        { "free", Qt::NoModifier, 13.4957f, 78.6901f, true },
        { "Alternate: steps", Qt::AltModifier, 15, 75, true },
        { "Shift: open", Qt::ShiftModifier, 13.4957f, 78.6901f, false },
    };
    for (const ArcCase& c : arcs) {
        SCOPED_TRACE(c.name);
        const auto arc = drawWith<Arc>("Arc",
            strokes({ { Point(100, 250), Point(130, 255), Point(150, 262) }, { Point(150, 262), Point(110, 300) } },
                c.keys));
        ASSERT_TRUE(arc);
        EXPECT_NEAR(arc->startAngle(), c.start, 0.01);
        EXPECT_NEAR(arc->endAngle(), c.end, 0.01);
        EXPECT_NEAR(arc->radius(), std::hypot(50.0f, 12.0f), 0.01);
        EXPECT_EQ(arc->bounds().midX(), 100);
        EXPECT_EQ(arc->closePath(), c.pie);
        expectScreenIsFullRender(c.name);
        view->removeGraphic(arc);
    }
}

TEST_F(PointPathsPageTest, KnobDragsMovePointsHandlesArcsAndStarsOneStepEach)
{
    std::vector<Step> s;
    stroke(s, { Point(40, 40), Point(100, 40) });
    stroke(s, { Point(100, 100) });
    stroke(s, { Point(40, 120) });
    secondClick(s);
    auto line = drawWith<MPolyLine>("MPolyLine", s);
    ASSERT_TRUE(line);
    line->changeUseMultiple(true);
    line->changeUseShadow(true);
    line->getReadyToDisplay();
    view->cache(view->bounds());
    select({ line });

    // A point of the polyline.
    gesture({ Point(100, 100), Point(130, 110), Point(150, 110) });
    EXPECT_EQ(pagePoints(*line)[2], Point(150, 110));
    expectStep("Move Point", [&](bool undone) { EXPECT_EQ(pagePoints(*line)[2], undone ? Point(100, 100) : Point(150, 110)); });
    // A click near a point picks it: it neither moves nor records
    // anything, and stays active for the commands.
    const int steps = doc->done;
    click(Point(41, 39));
    EXPECT_EQ(doc->done, steps);
    EXPECT_EQ(pagePoints(*line)[0], Point(40, 40));
    EXPECT_EQ(line->activePoint(), line->knobForPoint(0));
    EXPECT_TRUE(enabled("deletePoint:"));
    EXPECT_FALSE(enabled("splitPath:"));
    click(Point(100, 40));
    EXPECT_TRUE(enabled("splitPath:"));

    // A Bézier path: the anchor carries its handles; a handle turns its
    // partner, with Alternate it does not.
    s.clear();
    stroke(s, { Point(200, 40), Point(220, 60) });
    stroke(s, { Point(300, 40) });
    secondClick(s);
    auto b = drawWith<MBezier>("MBezier", s);
    ASSERT_TRUE(b);
    select({ b });
    gesture({ Point(200, 40), Point(210, 60), Point(210, 70) });
    EXPECT_EQ(b->firstPoint(), Point(210, 70));
    expectStep("Move Point", [&](bool undone) { EXPECT_EQ(b->firstPoint(), undone ? Point(200, 40) : Point(210, 70)); });
    std::array<float, 4> handles {};
    b->getHotPointsOfIndex(&handles, 2);
    const Point out(handles[2], handles[3]);
    const Point onPageOut = b->convertPointToView(out);
    gesture({ onPageOut, Point(onPageOut.x + 10, onPageOut.y), Point(onPageOut.x + 20, onPageOut.y - 5) });
    std::array<float, 4> after {};
    b->getHotPointsOfIndex(&after, 2);
    EXPECT_NE(after[0], handles[0]); // the partner turned
    expectStep("Move Point", [&](bool undone) {
        std::array<float, 4> now {};
        b->getHotPointsOfIndex(&now, 2);
        EXPECT_EQ(now, undone ? handles : after);
    });
    const Point pulled = b->convertPointToView(Point(after[2], after[3]));
    gesture({ pulled, Point(pulled.x, pulled.y + 15) }, { Qt::AltModifier });
    std::array<float, 4> alone {};
    b->getHotPointsOfIndex(&alone, 2);
    EXPECT_EQ(alone[0], after[0]);
    EXPECT_EQ(alone[1], after[1]);

    // An arc's end knob and its centre.
    s.clear();
    stroke(s, { Point(100, 250), Point(140, 250) });
    stroke(s, { Point(140, 250), Point(100, 290) });
    auto arc = drawWith<Arc>("Arc", s);
    ASSERT_TRUE(arc);
    select({ arc });
    const float end = arc->endAngle();
    Point endPoint;
    arc->getPointForAngleCxCyPos(&endPoint, end, 100, 250, true);
    gesture({ endPoint, Point(90, 280), Point(60, 250) });
    EXPECT_NEAR(arc->endAngle(), 180, 0.01);
    expectStep("Change Arc", [&](bool undone) { EXPECT_NEAR(arc->endAngle(), undone ? end : 180, 0.01); });
    gesture({ Point(100, 250), Point(110, 250), Point(120, 240) });
    EXPECT_EQ(arc->bounds().midX(), 120);
    expectStep("Change Arc", [&](bool undone) { EXPECT_EQ(arc->bounds().midX(), undone ? 100 : 120); });

    // A star's corner: its vertices scale into the dragged box.
    s.clear();
    stroke(s, { Point(250, 150), Point(300, 200) });
    auto star = drawWith<Star>("Star", s);
    ASSERT_TRUE(star);
    select({ star });
    const Rect before = star->bounds();
    const std::vector<float> vertices = star->points();
    const Point corner(before.maxX(), before.maxY());
    gesture({ corner, Point(corner.x + 20, corner.y + 20), Point(corner.x + 40, corner.y + 40) });
    EXPECT_GT(star->bounds().size.width, before.size.width + 30);
    expectStep("Resize", [&](bool undone) {
        if (undone)
            EXPECT_EQ(star->points(), vertices);
        EXPECT_EQ(star->bounds() == before, undone);
    });
}

TEST_F(PointPathsPageTest, ThePathCommandsFromTheirMenuItems)
{
    std::vector<Step> s;
    stroke(s, { Point(20, 20), Point(80, 20) });
    stroke(s, { Point(80, 80) });
    stroke(s, { Point(140, 80) });
    secondClick(s);
    auto a = drawWith<MPolyLine>("MPolyLine", s);
    s.clear();
    stroke(s, { Point(200, 20), Point(220, 40) });
    stroke(s, { Point(280, 30) });
    stroke(s, { Point(300, 100) });
    secondClick(s);
    auto b = drawWith<MBezier>("MBezier", s);
    ASSERT_TRUE(a && b);
    auto rect = add(Rect(150, 150, 60, 40));
    // Nothing selected: every path command is off.
    select({});
    for (const char* action : { "joinPaths:", "addPoint:", "deletePoint:", "splitPath:", "makeSpline:", "reversePath:",
             "tighten:", "loosen:", "collapse:", "animate:" })
        EXPECT_FALSE(enabled(action)) << action;

    // Add Point and Delete Point on the polyline.
    select({ a });
    EXPECT_TRUE(enabled("addPoint:"));
    EXPECT_FALSE(enabled("tighten:")); // a polyline has no handles
    EXPECT_TRUE(enabled("reversePath:"));
    menu("addPoint:");
    ASSERT_EQ(a->length(), 4);
    EXPECT_EQ(pagePoints(*a).back(), Point(80, 50));
    expectStep("Add Point", [&](bool undone) { EXPECT_EQ(a->length(), undone ? 3 : 4); });
    menu("deletePoint:");
    expectStep("Delete Point", [&](bool undone) { EXPECT_EQ(a->length(), undone ? 4 : 3); });
    menu("reversePath:");
    expectStep("Reverse Path", [&](bool undone) { EXPECT_EQ(pagePoints(*a).front(), undone ? Point(20, 20) : Point(140, 80)); });
    menu("undoChange:");

    // Split at the second point: two paths where the one stood.
    click(Point(80, 20));
    ASSERT_TRUE(enabled("splitPath:"));
    const std::size_t place = std::size_t(std::find(view->glist().begin(), view->glist().end(), a) - view->glist().begin());
    menu("splitPath:");
    ASSERT_FALSE(onPage(a));
    EXPECT_EQ(view->glist().size(), 4u);
    expectStep("Split Path", [&](bool undone) {
        EXPECT_EQ(onPage(a), undone);
        if (undone)
            EXPECT_EQ(view->glist()[place], a);
    });
    menu("undoChange:");

    // The handle commands on the Bézier path, and the animation.
    select({ b });
    for (const char* action : { "tighten:", "loosen:", "collapse:", "animate:" })
        EXPECT_TRUE(enabled(action)) << action;
    EXPECT_FALSE(enabled("makeSpline:"));
    const std::vector<float> original = b->points();
    menu("loosen:");
    EXPECT_NE(b->points(), original);
    expectStep("Loosen Points", [&](bool undone) { EXPECT_EQ(b->points() == original, undone); });
    menu("tighten:");
    expectStep("Tighten Points", [&](bool) { });
    menu("collapse:");
    expectStep("Collapse Points", [&](bool) { });
    // The animation loosens until a key is pressed; one step.
    const std::vector<float> beforeAnimation = b->points();
    QTimer::singleShot(150, [this] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(view, &key);
    });
    menu("animate:");
    EXPECT_NE(b->points(), beforeAnimation);
    expectStep("Loosen Points", [&](bool undone) { EXPECT_EQ(b->points() == beforeAnimation, undone); });
    // How far the animation loosened depends on how fast the machine is:
    // the path goes back to where it was, so that the click below lands on
    // the other path, not on a widened curve.
    menu("undoChange:");
    ASSERT_EQ(b->points(), beforeAnimation);

    // Join the two paths: one poly-spline in front, both back on undo at
    // their places.
    select({ b });
    gesture({ Point(20, 20) }, { Qt::ShiftModifier });
    ASSERT_EQ(selection().size(), 2u);
    EXPECT_TRUE(enabled("joinPaths:"));
    const GraphicList before = view->glist();
    menu("joinPaths:");
    ASSERT_EQ(view->glist().size(), before.size() - 1);
    auto joined = std::dynamic_pointer_cast<MPolyBez>(view->glist().front());
    ASSERT_TRUE(joined);
    EXPECT_EQ(selection(), GraphicList({ joined }));
    EXPECT_EQ(joined->length(), a->length() + b->length() + 1);
    expectStep("Join Paths", [&](bool undone) {
        if (undone)
            EXPECT_EQ(view->glist(), before);
        else
            EXPECT_EQ(view->glist().front(), joined);
    });
    menu("undoChange:");

    // Make Spline turns the rectangle (made with effects) into a path; a
    // poly-spline has no spline form to make.
    auto shape = std::make_shared<MRectangle>();
    shape->init();
    shape->setDrawRect(Rect(150, 220, 60, 40));
    shape->setBounds(Rect(150, 220, 60, 40));
    shape->getReadyToDisplay();
    view->insertGraphic(shape);
    select({ shape, rect });
    EXPECT_FALSE(enabled("makeSpline:")); // a plain rectangle has no effects
    select({ shape });
    ASSERT_TRUE(enabled("makeSpline:"));
    menu("makeSpline:");
    auto made = std::dynamic_pointer_cast<MBezier>(view->glist().front());
    ASSERT_TRUE(made);
    EXPECT_FALSE(onPage(shape));
    EXPECT_EQ(made->firstPoint(), Point(150, 220));
    expectStep("Make Spline", [&](bool undone) {
        EXPECT_EQ(onPage(shape), undone);
        EXPECT_EQ(onPage(made), !undone);
    });
}

// A point of a Bézier path drawn with its tool, outlined as a new path is
// (under a pixel at 100 %), moved within the path's box: its picture is
// mended near the point alone, painted here by the same rules as the whole
// picture, and no server starts.
TEST_F(PointPathsPageTest, APointOfAThinBezierPathMovesWithNoServer)
{
    PSServerPool own(1);
    PSServerPool& before = GraphicView::serverPool();
    GraphicView::setServerPool(&own);
    std::vector<Step> s;
    for (const float x : { 100.0f, 150.0f, 200.0f, 250.0f })
        stroke(s, { Point(x, x == 150 || x == 250 ? 160 : 100), Point(x + 12, x == 150 || x == 250 ? 165 : 95) });
    stroke(s, { Point(300, 100) });
    secondClick(s);
    auto b = drawWith<MBezier>("MBezier", s);
    ASSERT_TRUE(b);
    EXPECT_LT(b->outWidth(), 1) << "a new path's outline";
    view->cache(view->bounds());
    select({ b });
    b->forgetPointsChangeArea();
    gesture({ Point(200, 100), Point(202, 102), Point(204, 104) });
    ASSERT_EQ(pagePoints(*b)[2], Point(204, 104));
    ASSERT_TRUE(b->lastPointsChangeArea());
    EXPECT_LT(b->lastPointsChangeArea()->size.width, b->bounds().size.width) << "mended near the point";
    EXPECT_EQ(own.runningServers(), 0) << "the point edit started a server";
    expectScreenIsFullRender("the point moved");
    GraphicView::setServerPool(&before);
}

// Points added to and deleted from long paths: in the middle of an open
// path with mitred corners, and at the end of a closed, filled one (where
// both ends join). The commands, their undo and their redo mend the page
// only near the points and leave it as a full render draws it.
TEST_F(PointPathsPageTest, PointsOfLongPathsMendThePageNearThemAsAFullRender)
{
    add(Rect(100, 250, 200, 300));
    const auto longPath = [&](float y, bool closed) {
        auto line = std::make_shared<MPolyLine>();
        line->init();
        std::vector<PointOp> points;
        for (int i = 0; i < 600; ++i)
            points.push_back({ MPoly::LineToOp, { Point(40 + 0.8f * float(i), y + 60 * std::sin(float(i) / 7)) } });
        line->initPointsList(points);
        line->changeUseOutline(true);
        const float width = 3;
        line->changeOutWidth(&width);
        line->setLineJoin(0);
        if (closed) {
            line->changeClosePath(true);
            line->changeUseFill(true);
        }
        line->getReadyToDisplay();
        view->insertGraphic(line);
        line->deselect();
        return line;
    };
    const auto open = longPath(300, false);
    const auto closed = longPath(520, true);
    view->getSelection();
    view->cache(view->bounds());
    const auto mendedNearby = [](const MPoly& path) {
        return path.lastPointsChangeArea() && path.lastPointsChangeArea()->size.width < path.bounds().size.width / 4;
    };

    select({ open });
    click(pagePoints(*open)[300]);
    menu("addPoint:");
    ASSERT_EQ(open->length(), 600);
    EXPECT_TRUE(mendedNearby(*open)) << "the command itself";
    expectStep("Add Point", [&](bool undone) {
        EXPECT_EQ(open->length(), undone ? 599 : 600);
        EXPECT_TRUE(mendedNearby(*open));
    });
    menu("deletePoint:");
    ASSERT_EQ(open->length(), 599);
    EXPECT_TRUE(mendedNearby(*open)) << "the command itself";
    expectStep("Delete Point", [&](bool undone) {
        EXPECT_EQ(open->length(), undone ? 600 : 599);
        EXPECT_TRUE(mendedNearby(*open));
    });

    // A point dragged within the path's box: the path's picture and the
    // page are drawn again near the point alone.
    select({ open });
    const Point at = pagePoints(*open)[300];
    open->forgetPointsChangeArea();
    gesture({ at, Point(at.x + 1, at.y + 2), Point(at.x + 2, at.y + 4) });
    const Point moved = pagePoints(*open)[300];
    ASSERT_GT(moved.y, at.y);
    EXPECT_TRUE(mendedNearby(*open)) << "the drag";
    expectStep("Move Point", [&](bool undone) { EXPECT_EQ(pagePoints(*open)[300], undone ? at : moved); });

    select({ closed });
    menu("addPoint:");
    ASSERT_EQ(closed->length(), 600);
    expectStep("Add Point", [&](bool undone) {
        EXPECT_EQ(closed->length(), undone ? 599 : 600);
        EXPECT_TRUE(closed->lastPointsChangeArea());
    });
}

// A brush stroke replaced by its outline: the outline reaches the last
// point painted, as the stroke kept with Command does.
TEST_F(PointPathsPageTest, ABrushStrokesOutlineReachesItsLastPoint)
{
    KNWriteDefaultFloatValue(QStringLiteral("BrushMinWidth"), 6);
    KNWriteDefaultFloatValue(QStringLiteral("BrushMaxWidth"), 10);
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), false);
    auto paint = [this](float y, Qt::KeyboardModifiers keys) {
        std::vector<Point> line;
        for (int i = 0; i <= 15; ++i)
            line.push_back(Point(100 + 20.0f * float(i), y));
        std::vector<Step> s;
        stroke(s, line, keys);
        return drawWith<Graphic>("PaintBrush", s);
    };
    auto kept = std::dynamic_pointer_cast<PaintBrush>(paint(200, Qt::ControlModifier));
    auto outline = paint(300, Qt::NoModifier);
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), true);
    ASSERT_TRUE(kept && outline);
    ASSERT_EQ(outline->className(), "MScribble");
    expectScreenIsFullRender("outlined brush stroke");
    select({});
    // The last inked point along the line, from the right.
    auto inkEnds = [this](float y) {
        const QImage cache = view->cacheImage();
        for (float x = 450; x > 100; x -= 0.5f)
            if (qGray(cache.pixel(view->widgetPointFromPage(Point(x, y)).toPoint())) < 128)
                return x;
        return 0.0f;
    };
    const float strokeEnd = inkEnds(200), outlineEnd = inkEnds(300);
    EXPECT_GE(strokeEnd, 400);
    EXPECT_GE(outlineEnd, 399) << "the outline stops short of the last point (400)";
    EXPECT_LE(outlineEnd, strokeEnd);
}

TEST_F(PointPathsPageTest, APageOfEveryKindSavesReopensAndRendersTheSame)
{
    std::vector<Step> s;
    stroke(s, { Point(20, 20), Point(80, 20) });
    stroke(s, { Point(60, 70) });
    secondClick(s);
    auto polyline = drawWith<MPolyLine>("MPolyLine", s);
    s.clear();
    stroke(s, { Point(100, 20), Point(110, 40), Point(125, 45), Point(140, 30), Point(150, 60) }, Qt::ControlModifier);
    auto scribble = drawWith<MScribble>("MScribble", s);
    s.clear();
    stroke(s, { Point(20, 100), Point(40, 130) });
    stroke(s, { Point(100, 110), Point(120, 90) });
    stroke(s, { Point(130, 60) });
    secondClick(s);
    auto spline = drawWith<MBezier>("MBezier", s);
    s.clear();
    stroke(s, { Point(150, 100) });
    stroke(s, { Point(200, 100) });
    stroke(s, { Point(220, 150), Point(240, 160) });
    stroke(s, { Point(150, 100) });
    auto poly = drawWith<MPolyBez>("MPolyBez", s);
    s.clear();
    stroke(s, { Point(60, 220), Point(100, 220) });
    stroke(s, { Point(100, 220), Point(60, 260) });
    auto arc = drawWith<Arc>("Arc", s);
    s.clear();
    stroke(s, { Point(150, 200), Point(210, 260) });
    auto star = drawWith<Star>("Star", s);
    s.clear();
    std::vector<Point> wave;
    for (int i = 0; i < 40; ++i)
        wave.push_back(Point(40 + 6.0f * float(i), 330 + std::round(20.0f * float(std::sin(i / 4.0)))));
    // A wave of widths from 2 up to 12 and back; Command keeps the stroke
    // rather than its outline.
    KNWriteDefaultFloatValue(QStringLiteral("BrushMinWidth"), 2);
    KNWriteDefaultFloatValue(QStringLiteral("BrushMaxWidth"), 12);
    KNWriteDefaultFloatValue(QStringLiteral("BrushDelta"), 1);
    KNWriteDefaultBoolValue(QStringLiteral("BrushStartsSmall"), true);
    KNWriteDefaultBoolValue(QStringLiteral("BrushCycles"), true);
    stroke(s, wave, Qt::ControlModifier);
    auto brush = drawWith<PaintBrush>("PaintBrush", s);
    ASSERT_TRUE(polyline && scribble && spline && poly && arc && star && brush);
    ASSERT_EQ(brush->margin(), 8);
    polyline->setLineArrow(3);
    spline->changeUseMultiple(true);
    poly->changeUseFill(true);
    arc->changeUseShadow(true);
    star->changeUseNeon(true);
    star->connectToVertex(2);
    for (const GraphicPtr& g : view->glist())
        if (auto* effect = dynamic_cast<MetaGraphic*>(g.get()))
            effect->getReadyToDisplay();
    select({});
    view->cache(view->bounds());

    expectReopensSame(QStringLiteral("Paths.moldra"), [](const Graphic& reopened, const Graphic& saved) {
        EXPECT_EQ(reopened.bounds(), saved.bounds());
        if (const auto* stroke = dynamic_cast<const PaintBrush*>(&saved)) {
            const auto* read = dynamic_cast<const PaintBrush*>(&reopened);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->weights(), stroke->weights());
            EXPECT_EQ(read->margin(), stroke->margin());
            EXPECT_EQ(read->extendedBounds(), stroke->extendedBounds());
        }
    });
}

} // namespace
} // namespace moldra::test
