// Mouse editing on a real page canvas in a real window: each click, drag or
// rubber band is posted whole as Qt mouse events before the first of them is
// delivered, so the canvas's own loops take the rest from the event pump.

#include "change_fixture.h"

#include "canvas/resize_graphics_change.h"

#include "graphics/rectangle.h"

#include "platform/event.h"
#include "platform/event_pump.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <vector>

namespace moldra::test {

// A tool's graphic: its creation loop spans the bounds from the press to the
// release, and refuses a click that spans nothing.
class MouseToolBox : public Rectangle {
    MOLDRA_OBJECT(MouseToolBox)
public:
    bool createIn(const Event& event, GraphicView* view) override
    {
        const Point a = view->pagePointOfEvent(event);
        Event e = event;
        while (e && !e.is(EventType::LeftMouseUp))
            e = EventPump::shared().nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        const Point b = e ? view->pagePointOfEvent(e) : a;
        const Rect r = regionFromCorners(a, b);
        setBounds(r);
        return r.size.width > 0 && r.size.height > 0;
    }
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

// A page whose current tool the test chooses.
class ToolCanvas : public GraphicViewKestrin {
public:
    const ClassInfo* currentGraphic() const override { return tool; }
    const ClassInfo* tool = nullptr;
};

class MouseTest : public ChangeTest {
protected:
    void SetUp() override
    {
        ChangeTest::SetUp();
        auto page = std::make_shared<ToolCanvas>();
        canvas = page.get();
        view = page;
        view->initWithFrame(Rect(0, 0, 300, 200));
        // Shown as a document shows it: through a scroll area, here as
        // large as the page until a test makes the page larger.
        area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(false);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidget(view.get());
        window.setContentView(area);
        window.setContentSize(Size(300, 200));
        window.orderFront();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window's widgets must not delete the canvas the test owns.
        area->takeWidget();
        view->setParent(nullptr);
        ChangeTest::TearDown();
    }

    // One gesture: press at the first page point, drag through the others,
    // release at the last; `seconds` from the press to the release. The
    // modifiers of each step may differ (one entry each, or one for all).
    void gesture(const std::vector<Point>& points, std::vector<Qt::KeyboardModifiers> modifiers = { Qt::NoModifier },
        double seconds = 0.5)
    {
        // Far apart, so no press makes a double click with the one before;
        // each press starts on a whole second so that the debounce's
        // truncated start is the press itself.
        time += 100'000;
        const quint64 start = time;
        auto mods = [&](size_t i) { return modifiers[std::min(i, modifiers.size() - 1)]; };
        post(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton, mods(0), start);
        const size_t n = points.size();
        for (size_t i = 1; i < n; ++i) {
            const auto at = quint64(start + (seconds * 1000) * double(i) / double(n));
            post(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton, mods(i), at);
        }
        post(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton, mods(n - 1),
            quint64(start + seconds * 1000));
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void click(Point p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { gesture({ p }, { modifiers }); }

    void post(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers, quint64 ms)
    {
        const QPointF at = view->widgetPointFromPage(p);
        auto* e = new QMouseEvent(type, at, view->mapToGlobal(at), button, buttons, modifiers);
        e->setTimestamp(ms);
        QCoreApplication::postEvent(view.get(), e);
    }

    GraphicList selection() const { return view->selectedGraphics(); }

    void expectScreenIsFullRender(const char* when)
    {
        expectCacheMatchesFullRender(when);
        const QImage screen = view->screenImage().convertToFormat(QImage::Format_RGB32);
        const QImage full = view->renderPageArea(view->bounds(), false).convertToFormat(QImage::Format_RGB32);
        EXPECT_LE(largestDifferenceRgb(screen, full), 1) << when << ": the screen shows more than the page";
    }
    static int largestDifferenceRgb(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return -1;
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({ worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q)) });
            }
        return worst;
    }

    quint64 time = 1'000'000'000;
    ToolCanvas* canvas = nullptr;
    QScrollArea* area = nullptr;
};

TEST_F(MouseTest, ADragPastTheVisiblePartScrollsThePageAlong)
{
    // The page larger than what the window shows.
    view->initWithFrame(Rect(0, 0, 1200, 900));
    area->takeWidget();
    area->setWidget(view.get());
    QApplication::processEvents();
    const Rect visibleBefore = view->visibleRect();
    ASSERT_FALSE(visibleBefore == view->bounds());
    ASSERT_GT(area->horizontalScrollBar()->maximum(), 0);

    const GraphicPtr a = add(Rect(20, 800, 40, 30));
    select({ a });
    ASSERT_TRUE(containsRect(visibleBefore, a->bounds()));
    const float past = visibleBefore.maxX() + 60;
    gesture({ Point(30, 810), Point(300, 810), Point(past - 20, 810), Point(past, 810) });
    // The mouse stays where it was in the window while the page scrolls
    // under it, so the graphic goes at least as far as the mouse went.
    EXPECT_GE(a->bounds().origin.x, past - 10);
    EXPECT_EQ(a->bounds().origin.y, 800);
    EXPECT_GT(view->visibleRect().origin.x, visibleBefore.origin.x) << "the page scrolled along";
    EXPECT_EQ(doc.done, 1);
    expectCacheMatchesFullRender("after the scrolling drag");
}

TEST_F(MouseTest, AToolCreatesItsGraphicOrWithCommandThePlainTwinUnderOneChange)
{
    const GraphicPtr old = add(Rect(200, 150, 20, 20));
    select({ old });
    canvas->tool = &MouseToolBox::staticClassInfo();

    gesture({ Point(20, 20), Point(50, 40), Point(80, 60) });
    ASSERT_EQ(view->glist().size(), 2u);
    const GraphicPtr made = view->glist().front();
    EXPECT_EQ(made->className(), "MouseToolBox");
    EXPECT_EQ(made->bounds(), Rect(20, 20, 60, 40));
    EXPECT_EQ(selection(), GraphicList({ made })) << "the new graphic alone is selected";
    EXPECT_EQ(doc.done, 1);
    expectScreenIsFullRender("after creating");
    undo();
    EXPECT_EQ(view->glist().size(), 1u);
    expectScreenIsFullRender("after undoing the creation");
    redo();
    EXPECT_EQ(view->glist().size(), 2u);

    // Command: the plain twin; Shift keeps the selection.
    gesture({ Point(100, 20), Point(130, 50) }, { Qt::ControlModifier | Qt::ShiftModifier });
    ASSERT_EQ(view->glist().size(), 3u);
    EXPECT_EQ(view->glist().front()->className(), "MousePlainBox");
    EXPECT_EQ(selection().size(), 2u);

    // A loop that refuses leaves nothing and records nothing.
    const int steps = doc.done;
    click(Point(150, 100));
    EXPECT_EQ(view->glist().size(), 3u);
    EXPECT_EQ(doc.done, steps);

    // Control selects whatever the tool.
    click(Point(210, 160), Qt::MetaModifier);
    EXPECT_EQ(selection(), GraphicList({ old }));
    EXPECT_EQ(view->glist().size(), 3u);
}

TEST_F(MouseTest, ClickShiftClickAndAClickOnNothingChangeTheSelection)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(100, 20, 40, 30));
    select({});

    click(Point(30, 30));
    EXPECT_EQ(selection(), GraphicList({ a }));
    click(Point(110, 30), Qt::ShiftModifier);
    EXPECT_EQ(selection().size(), 2u);
    EXPECT_TRUE(a->isSelected() && b->isSelected());
    click(Point(30, 30), Qt::ShiftModifier);
    EXPECT_EQ(selection(), GraphicList({ b }));
    EXPECT_FALSE(a->isSelected());
    click(Point(250, 150));
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(doc.done, 0) << "selecting records no change";
    expectScreenIsFullRender("after the clicks");
}

TEST_F(MouseTest, ADragMovesTheSelectionOnceAndUndoesAsMove)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(100, 100, 40, 30));
    select({ a });
    expectScreenIsFullRender("before");

    gesture({ Point(30, 30), Point(35, 32), Point(45, 38), Point(50, 40) });
    EXPECT_EQ(a->bounds(), Rect(40, 30, 40, 30));
    EXPECT_EQ(b->bounds(), Rect(100, 100, 40, 30));
    EXPECT_EQ(doc.done, 1);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Move"));
    expectScreenIsFullRender("after the drag");

    undo();
    EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30));
    expectScreenIsFullRender("after its undo");
    redo();
    EXPECT_EQ(a->bounds(), Rect(40, 30, 40, 30));
    expectScreenIsFullRender("after its redo");
}

TEST_F(MouseTest, ADragOfAnUnselectedGraphicSelectsAndMovesIt)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    const GraphicPtr b = add(Rect(100, 20, 40, 30));
    select({ b });
    gesture({ Point(30, 30), Point(60, 60) });
    EXPECT_EQ(selection(), GraphicList({ a }));
    EXPECT_EQ(a->bounds(), Rect(50, 50, 40, 30));
    EXPECT_EQ(b->bounds(), Rect(100, 20, 40, 30));
    expectScreenIsFullRender("after the drag");
}

TEST_F(MouseTest, AClickOnTheSelectionWithoutMovingRecordsNothing)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({ a });
    click(Point(30, 30));
    EXPECT_EQ(a->bounds(), Rect(20, 20, 40, 30));
    EXPECT_EQ(selection(), GraphicList({ a }));
    EXPECT_EQ(doc.done, 0);
}

TEST_F(MouseTest, TheDebounceDropsShortQuickDragsInSecondsAndPoints)
{
    struct Case {
        const char* name;
        Point to;
        double seconds;
        bool kept;
    };
    const Case cases[] = {
        { "2 points each way within 10 s", Point(32, 32), 0.5, false },
        { "3 points one way within 10 s", Point(33, 30), 0.5, true },
        { "2 points after more than 10 s", Point(32, 32), 10.5, true },
        { "2 points after exactly 10 s", Point(32, 32), 10.0, false },
    };
    for (const Case& c : cases) {
        const GraphicPtr a = add(Rect(20, 20, 40, 30));
        select({ a });
        gesture({ Point(30, 30), c.to }, { Qt::NoModifier }, c.seconds);
        const Rect expected = c.kept ? Rect(20 + c.to.x - 30, 20 + c.to.y - 30, 40, 30) : Rect(20, 20, 40, 30);
        EXPECT_EQ(a->bounds(), expected) << c.name;
        expectScreenIsFullRender(c.name);
        view->removeGraphic(a);
    }
}

TEST_F(MouseTest, AlternateLocksTheDragToTheAxisItStartedOn)
{
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({ a });
    // Mostly across, then up and down while Alternate stays held: the row
    // is kept; released for the last step, the drag follows the mouse.
    gesture({ Point(30, 30), Point(50, 34), Point(70, 60), Point(80, 10) }, { Qt::AltModifier });
    EXPECT_EQ(a->bounds(), Rect(70, 20, 40, 30));

    const GraphicPtr b = add(Rect(150, 20, 40, 30));
    select({ b });
    gesture({ Point(160, 30), Point(170, 50), Point(175, 70), Point(175, 70) },
        { Qt::NoModifier, Qt::NoModifier, Qt::AltModifier, Qt::NoModifier });
    EXPECT_EQ(b->bounds().origin, Point(160, 60)) << "a free step, then Alternate locks to the column";
}

TEST_F(MouseTest, WithTheGridOnEveryDragMovesByWholeSteps)
{
    view->setGridSpacing(10);
    view->setGridEnabled(true);
    const GraphicPtr a = add(Rect(20, 20, 40, 30));
    select({ a });
    gesture({ Point(31, 32), Point(44, 47), Point(57, 53) });
    const Rect b = a->bounds();
    EXPECT_EQ(std::fmod(b.origin.x - 20, 10.f), 0) << b.origin.x;
    EXPECT_EQ(std::fmod(b.origin.y - 20, 10.f), 0) << b.origin.y;
    EXPECT_EQ(b.origin, Point(50, 40));
}

TEST_F(MouseTest, TheRubberBandSelectsTouchedOrWithAlternateEnclosedGraphics)
{
    const GraphicPtr inside = add(Rect(20, 20, 30, 30));
    const GraphicPtr across = add(Rect(80, 20, 60, 30));
    const GraphicPtr locked = add(Rect(20, 100, 30, 30));
    locked->setLocked(true);
    select({});

    gesture({ Point(10, 10), Point(60, 60), Point(100, 140) });
    EXPECT_TRUE(inside->isSelected());
    EXPECT_TRUE(across->isSelected());
    EXPECT_FALSE(locked->isSelected()) << "locked graphics are never selected";
    const GraphicList leftToRight = selection();

    click(Point(250, 180));
    gesture({ Point(100, 140), Point(10, 10) });
    EXPECT_EQ(selection(), leftToRight) << "drawn from right to left";

    click(Point(250, 180));
    gesture({ Point(10, 10), Point(100, 140) }, { Qt::NoModifier, Qt::AltModifier });
    EXPECT_EQ(selection(), GraphicList({ inside })) << "Alternate at the release: enclosed only";

    // Shift keeps what was selected and adds to it.
    gesture({ Point(70, 10), Point(100, 60) }, { Qt::ShiftModifier });
    EXPECT_TRUE(inside->isSelected());
    EXPECT_TRUE(across->isSelected());
    EXPECT_EQ(doc.done, 0);
    expectScreenIsFullRender("after the bands");
}

// A rectangle that tells which knob its resize loop was started with.
class KnobRecorder : public Rectangle {
public:
    void resizeByIn(const Event&, int corner, GraphicView*) override
    {
        knob = corner;
        setBounds(Rect(bounds().origin.x, bounds().origin.y, 80, 70));
    }
    int knob = 0;
};

TEST_F(MouseTest, AKnobOfTheSelectionStartsTheGraphicsResizeUnderOneChange)
{
    auto g = std::make_shared<KnobRecorder>();
    g->init();
    g->setBounds(Rect(40, 40, 40, 30));
    view->insertGraphic(g);
    select({ g });
    // The knobs sit on the corners and the middles of the edges.
    Point knobPoint;
    int expected = 0;
    for (float x : { 40.f, 60.f, 80.f })
        for (float y : { 40.f, 55.f, 70.f }) {
            const int k = g->knobHit(Point(x, y));
            if (k > 0 && !expected) {
                expected = k;
                knobPoint = Point(x, y);
            }
        }
    ASSERT_GT(expected, 0) << "a selected rectangle shows knobs";
    click(knobPoint);
    EXPECT_EQ(g->knob, expected);
    EXPECT_EQ(doc.done, 1);
    EXPECT_EQ(view->resizeChangeFor(g)->className(), "ResizeGraphicsChange");
    undo();
    EXPECT_EQ(g->bounds(), Rect(40, 40, 40, 30));
}

TEST_F(MouseTest, ControlShiftZoomsToABandOrOneStepAndWithAlternateOut)
{
    add(Rect(20, 20, 40, 30));
    const float start = view->zoom();
    // Control is the Meta key.
    gesture({ Point(10, 10), Point(50, 50) }, { Qt::MetaModifier | Qt::ShiftModifier });
    const float stepIn = view->zoom();
    EXPECT_EQ(stepIn, GraphicViewKestrin::zoomInStep(start)) << "a band under 64 points zooms one step";

    click(Point(10, 10), Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(view->zoom(), GraphicViewKestrin::zoomOutStep(stepIn));

    const float before = view->zoom();
    gesture({ Point(20, 20), Point(100, 100) }, { Qt::MetaModifier | Qt::ShiftModifier });
    EXPECT_GT(view->zoom(), before);
    EXPECT_NE(view->zoom(), GraphicViewKestrin::zoomInStep(before)) << "zoomed onto the band, not by one step";
}

} // namespace
} // namespace moldra::test
