// Drawing on the page of a real document window with the tool the
// application has chosen: each tool's graphic made by its own tracking loop,
// undone and redone under its title.

#include "canvas_fixture.h"
#include "document_page_fixture.h"

#include "canvas/guide.h"

#include "graphics/rectangle.h"

#include "platform/archiver.h"
#include "platform/event_pump.h"

#include <vector>

namespace moldra::test {

// A tool's graphic: its creation loop spans the bounds from the press to the
// release, and refuses a click that spans nothing.
class MouseToolBox : public Rectangle {
    MOLDRA_OBJECT(MouseToolBox)
public:
    // Runs while the press is being handled: it takes the drags and the release from the event
    // pump itself, and its answer decides whether the graphic is kept.
    bool createIn(const Event& event, GraphicView* view) override
    {
        const Point a = view->pagePointOfEvent(event);
        Event e = event;
        // The press fails the release test, so the pump is asked at least once. A null event also
        // ends the loop; b then falls back to a, the box is empty and the creation is refused.
        while (e && !e.is(EventType::LeftMouseUp))
            e = EventPump::shared().nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        const Point b = e ? view->pagePointOfEvent(e) : a;
        const Rect r = regionFromCorners(a, b);
        setBounds(r);
        // Both sides must be above zero: a drag from (20, 20) straight across to (80, 20) is
        // refused like a click, though the bounds are set by then.
        return r.size.width > 0 && r.size.height > 0;
    }
    // Defined below the class macros, since it names MousePlainBox, which is declared after this
    // class. The twin inherits it and so is its own twin.
    const ClassInfo* plainGraphic() const override;
};
// Its plain twin, made with Command.
class MousePlainBox : public MouseToolBox {
    MOLDRA_OBJECT(MousePlainBox)
};
MOLDRA_DEFINE_CLASS(MouseToolBox, Rectangle, 0)
MOLDRA_DEFINE_CLASS(MousePlainBox, MouseToolBox, 0)
const ClassInfo* MouseToolBox::plainGraphic() const { return &MousePlainBox::staticClassInfo(); }

namespace {

class DrawingTest : public DocumentPageTest { };

TEST_F(DrawingTest, EachToolDrawsItsGraphicUnderOneUndoableStep)
{
    using Steps = std::vector<Step>;
    auto drag = [](std::vector<Point> points, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        return gestureSteps(points, { keys });
    };
    // The polygon's corners: x runs from 20 to 120 and y from 20 to 70, hence the 100 by 50
    // expected. Its steps leave 970 ms before the first press at c, a click of its own, and 100 ms
    // from that press to the next, a double click.
    const Point a(20, 20), b(80, 30), c(120, 70);
    const struct Case {
        const char* tool;
        Steps steps;
        // What the finished graphic must report, which need not be the box of the drag:
        // StraightLine is dragged from (30, 30) to (130, 50) and comes out level, 100 by 1.
        Rect bounds;
    } cases[] = {
        { "Rectangle", drag({ { 20, 20 }, { 50, 40 }, { 80, 60 } }), Rect(20, 20, 60, 40) },
        // Alternate keeps the natural ratio: the width follows the height.
        { "Circle", drag({ { 20, 20 }, { 50, 40 }, { 80, 60 } }, Qt::AltModifier), Rect(20, 20, 40, 40) },
        { "RoundBox", drag({ { 20, 20 }, { 80, 60 } }), Rect(20, 20, 60, 40) },
        { "BoxGraphic", drag({ { 20, 20 }, { 80, 60 } }), Rect(20, 20, 60, 40) },
        // 16.7 degrees steps to 15: 100.85 x 27.02 before rounding.
        { "Line", drag({ { 30, 30 }, { 70, 45 }, { 130, 60 } }, Qt::AltModifier), Rect(30, 30, 101, 27) },
        { "StraightLine", drag({ { 30, 30 }, { 130, 50 } }), Rect(30, 30, 100, 1) },
        { "Curve", drag({ { 20, 20 }, { 80, 60 } }), Rect(20, 20, 60, 40) },
        { "Scribble", drag({ { 20, 20 }, { 40, 30 }, { 60, 50 }, { 60, 50 } }), Rect(20, 20, 40, 30) },
        // Press, drag and release; a click; a double click: closed back at
        // the first point.
        { "Polygon",
            { { QEvent::MouseButtonPress, a }, { QEvent::MouseMove, b, {}, 10 },
                { QEvent::MouseButtonRelease, b, {}, 30 }, { QEvent::MouseButtonPress, c, {}, 1000 },
                { QEvent::MouseButtonRelease, c, {}, 1020 }, { QEvent::MouseButtonPress, c, {}, 1100 },
                { QEvent::MouseButtonRelease, c, {}, 1120 } },
            Rect(20, 20, 100, 50) },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.tool);
        chooseTool(QString::fromLatin1(t.tool));
        // Compared as a difference, since the count runs on from tool to tool; an undo or redo
        // adds to other counters.
        const int steps = doc->done;
        post(t.steps);
        ASSERT_EQ(view->glist().size(), 1u);
        const GraphicPtr made = view->glist().front();
        EXPECT_EQ(made->className(), t.tool);
        EXPECT_EQ(made->bounds(), t.bounds);
        EXPECT_EQ(selection(), GraphicList({ made }));
        EXPECT_EQ(doc->done, steps + 1);
        EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo New %1").arg(made->title()));
        EXPECT_EQ(app->currentGraphic(), ClassRegistry::find(t.tool))
            << "the tool stays chosen";
        expectScreenIsFullRender("after drawing");

        undo();
        EXPECT_TRUE(view->glist().empty());
        EXPECT_EQ(menuTitle("redoChange:"), QStringLiteral("Redo New %1").arg(made->title()));
        expectScreenIsFullRender("after the undo");
        redo();
        ASSERT_EQ(view->glist().size(), 1u);
        // The pointers are compared: redo puts the same object back, not a copy of it.
        EXPECT_EQ(view->glist().front(), made);
        EXPECT_EQ(made->bounds(), t.bounds);
        // Empties the page for the next tool, whose checks count on exactly one graphic.
        view->removeGraphic(made);
    }
}

TEST_F(DrawingTest, TheToolMatrixChoosesTheToolAndCommandItsPlainTwin)
{
    // Clear of both drags below, and around (210, 160), where the Control click is to find it.
    const GraphicPtr old = add(Rect(200, 150, 20, 20));
    select({ old });
    chooseTool(QStringLiteral("MouseToolBox"));
    ASSERT_EQ(app->currentGraphic(), &MouseToolBox::staticClassInfo());

    gesture({ Point(20, 20), Point(50, 40), Point(80, 60) });
    ASSERT_EQ(view->glist().size(), 2u);
    const GraphicPtr made = view->glist().front();
    EXPECT_EQ(made->className(), "MouseToolBox");
    EXPECT_EQ(made->bounds(), Rect(20, 20, 60, 40));
    EXPECT_EQ(selection(), GraphicList({ made })) << "the new graphic alone is selected";

    // Command: the plain twin; Shift keeps the selection.
    gesture({ Point(100, 20), Point(130, 50) }, { Qt::ControlModifier | Qt::ShiftModifier });
    ASSERT_EQ(view->glist().size(), 3u);
    EXPECT_EQ(view->glist().front()->className(), "MousePlainBox");
    // The first drag had deselected old, so the two are made and the plain twin.
    EXPECT_EQ(selection().size(), 2u);

    // Every plain tool is its own twin: Command with the oval tool makes an
    // oval, not the base class's rectangle.
    for (const char* tool : { "Rectangle", "Circle", "RoundBox", "BoxGraphic", "Line", "StraightLine", "Curve",
             "CurveUp", "Scribble", "Polygon" })
        EXPECT_EQ(Graphic::plainGraphic(*ClassRegistry::find(tool)), ClassRegistry::find(tool)) << tool;

    // A loop that refuses leaves nothing and records nothing.
    const int steps = doc->done;
    // Press and release at one point give a box of no width, so createIn answers false.
    click(Point(150, 100));
    EXPECT_EQ(view->glist().size(), 3u);
    EXPECT_EQ(doc->done, steps);

    // Control selects whatever the tool.
    click(Point(210, 160), Qt::MetaModifier);
    // MouseToolBox is still the chosen tool here; Qt::MetaModifier carries the Control key, as
    // Qt::ControlModifier carries Command.
    EXPECT_EQ(selection(), GraphicList({ old }));
    EXPECT_EQ(view->glist().size(), 3u);

    // The pointer cell, and a cell that names no graphic class, select.
    for (const char* cell : { "pointer", "NoSuchGraphic" }) {
        chooseTool(QString::fromLatin1(cell));
        EXPECT_EQ(app->currentGraphic(), nullptr) << cell;
        // (30, 30) lies in made, which covers 20 to 80 by 20 to 60, and misses the plain twin,
        // which starts at x 100.
        click(Point(30, 30));
        EXPECT_EQ(selection(), GraphicList({ made })) << cell;
        EXPECT_EQ(view->glist().size(), 3u) << cell;
        // Without this the second round would find made already selected and prove nothing.
        select({});
    }
    EXPECT_EQ(tools.image, QStringLiteral("pointer")) << "the cell fell back to the selection tool's";
}

TEST_F(DrawingTest, AShapeTooSmallIsDroppedAndTheToolGoesBackToThePointer)
{
    chooseTool(QStringLiteral("Rectangle"));
    // 2 wide and 20 high: one short side is enough for the shape to be dropped.
    gesture({ Point(20, 20), Point(22, 40) });
    EXPECT_TRUE(view->glist().empty());
    EXPECT_EQ(doc->done, 0);
    EXPECT_EQ(app->currentGraphic(), nullptr);
    expectScreenIsFullRender("after the dropped shape");
}

TEST_F(DrawingTest, DrawingSnapsToTheGridAndToGuidesUnlessCommandIsHeld)
{
    showRulers();
    // With a spacing of 10 the corners (21, 22) and (63, 57) go to (20, 20) and (60, 60), which
    // makes the first case 40 by 40; with Command they stay, giving 42 by 35.
    view->setGridSpacing(10);
    view->setGridEnabled(true);
    // The third case starts 4 short of this guide: x goes from 96 to 100 and y stays 22. The far
    // corner (140, 57) goes to (140, 60), leaving 40 by 38.
    view->guideInsertedAtIsVertical(100, true);
    const struct {
        const char* name;
        std::vector<Point> points;
        Qt::KeyboardModifiers keys;
        Rect bounds;
    } cases[] = {
        { "the grid", { { 21, 22 }, { 44, 41 }, { 63, 57 } }, Qt::NoModifier, Rect(20, 20, 40, 40) },
        { "Command: neither", { { 21, 22 }, { 63, 57 } }, Qt::ControlModifier, Rect(21, 22, 42, 35) },
        // The guide takes x and leaves y as it is; the far corner, away
        // from guides, goes to the grid.
        { "a guide", { { 96, 22 }, { 140, 57 } }, Qt::NoModifier, Rect(100, 22, 40, 38) },
    };
    chooseTool(QStringLiteral("Rectangle"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gesture(c.points, { c.keys });
        ASSERT_FALSE(view->glist().empty());
        const GraphicPtr made = view->glist().front();
        EXPECT_EQ(made->className(), "Rectangle") << "a plain shape is its own twin";
        EXPECT_EQ(made->bounds(), c.bounds);
        view->removeGraphic(made);
    }
}

// The graphics of two pages are the same when each archives to the same
// bytes, in the same order.
std::vector<QByteArray> archivesOf(const GraphicView& page)
{
    std::vector<QByteArray> out;
    // Each graphic is archived as a root of its own, so the vectors compare graphic by graphic,
    // front first.
    for (const GraphicPtr& g : page.glist())
        out.push_back(Archiver::archivedDataWithRootObject(g));
    return out;
}

TEST_F(DrawingTest, APageDrawnSavedAndReopenedIsTheSamePage)
{
    const std::vector<std::pair<const char*, std::vector<Point>>> drawn = {
        { "Rectangle", { { 20, 20 }, { 80, 60 } } },
        { "Circle", { { 100, 20 }, { 160, 90 } } },
        { "RoundBox", { { 20, 100 }, { 90, 140 } } },
        { "Line", { { 100, 100 }, { 180, 150 } } },
        { "Curve", { { 200, 20 }, { 260, 80 } } },
        { "Scribble", { { 200, 100 }, { 220, 130 }, { 250, 110 }, { 270, 150 } } },
    };
    for (const auto& [tool, points] : drawn) {
        chooseTool(QString::fromLatin1(tool));
        gesture(points);
    }
    // The polygon ends on a double click, which the press, drag and release of gesture() cannot
    // give, so its steps are posted by hand; it is the one added to drawn.size() below.
    chooseTool(QStringLiteral("Polygon"));
    post({ { QEvent::MouseButtonPress, Point(30, 170) }, { QEvent::MouseMove, Point(90, 200), {}, 10 },
        { QEvent::MouseButtonRelease, Point(90, 200), {}, 20 },
        { QEvent::MouseButtonPress, Point(60, 240), {}, 1000 },
        { QEvent::MouseButtonRelease, Point(60, 240), {}, 1020 },
        { QEvent::MouseButtonPress, Point(60, 240), {}, 1100 },
        { QEvent::MouseButtonRelease, Point(60, 240), {}, 1120 } });
    ASSERT_EQ(view->glist().size(), drawn.size() + 1);
    chooseTool(QStringLiteral("pointer"));
    select({});

    ASSERT_TRUE(doc->setName(path(QStringLiteral("Drawn.moldra"))));
    ASSERT_TRUE(doc->saveDocument());
    auto reopened = DocumentKestrin::newFromFile<PageDocument>(path(QStringLiteral("Drawn.moldra")));
    ASSERT_TRUE(reopened);
    auto* page = dynamic_cast<GraphicViewKestrin*>(reopened->view());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->glist().size(), view->glist().size());
    for (size_t i = 0; i < page->glist().size(); ++i) {
        EXPECT_EQ(page->glist()[i]->className(), view->glist()[i]->className()) << i;
        EXPECT_EQ(page->glist()[i]->bounds(), view->glist()[i]->bounds()) << i;
    }
    // The class and bounds checks point out which graphic differs; the bytes cover what else is
    // archived, and the render must match to the pixel, with no step of difference allowed.
    EXPECT_EQ(archivesOf(*page), archivesOf(*view));
    EXPECT_EQ(largestDifference(page->renderPageArea(page->bounds(), false),
                  view->renderPageArea(view->bounds(), false)),
        0);
}

} // namespace
} // namespace moldra::test
