/*
 * Runs the mouse-driven creation of polygons and scribbles in a GraphicView inside a shown window.
 * A test posts the rest of its gesture to the Qt queue, then hands the starting mouse-down to
 * createIn, which finds the later events already waiting. The recorded points are compared with
 * the same view positions turned into page points by page(). The queue outlives a test, so
 * TearDown drains it before the window goes.
 */
#include "graphic_probe.h"

#include "graphics/polygon.h"
#include "graphics/scribble.h"

#include "canvas/graphic_view.h"

#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace moldra {
namespace {

// A canvas of 200 x 100 points at the top left of a larger window, and
// mouse events posted to it whole before a creation loop runs.
class PolygonCreationTest : public GraphicDefaultsTest {
protected:
    void SetUp() override
    {
        GraphicDefaultsTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        view = std::make_shared<GraphicView>();
        view->initWithFrame(Rect(0, 0, 200, 100));
        view->setParent(window.get());
        view->move(0, 0);
        window->show();
        // Far from every earlier click in time, so that no click counts as
        // the second of an earlier one.
        static quint64 base = 200'000'000;
        // The static base grows by 1,000,000 ms per test, while the offsets used in the tests
        // reach 5120, so the time ranges of two tests cannot overlap.
        base += 1'000'000;
        t0 = base;
    }

    void TearDown() override
    {
        // Whatever the loop put back is not for the next test.
        while (EventPump::shared().nextEventMatchingMask(AnyEventMask, 0)) { }
        // The shared pointer owns the view, but a QWidget also deletes its children. Detaching the
        // view first keeps the window from deleting it a second time.
        view->setParent(nullptr);
        window.reset();
        GraphicDefaultsTest::TearDown();
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons, quint64 ms,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // postEvent takes ownership of the event and deletes it after delivery, so it has to come
        // from the heap.
        auto* e = new QMouseEvent(type, at, view->mapToGlobal(at), button, buttons, modifiers);
        e->setTimestamp(t0 + ms);
        QCoreApplication::postEvent(view.get(), e);
    }
    void press(QPointF at, quint64 ms) { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, ms); }
    // A Qt move event has no button of its own; the left button in the held buttons makes it a
    // drag. A release is the reverse: it names the button but no longer lists it as held.
    void drag(QPointF at, quint64 ms) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, ms); }
    void release(QPointF at, quint64 ms) { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, ms); }
    void click(QPointF at, quint64 ms)
    {
        press(at, ms);
        release(at, ms + 20);
    }

    // The mouse-down that starts the creation (not posted: the canvas has
    // already taken it when it asks the graphic to create itself).
    Event firstPress(QPointF at, ModifierFlags flags = 0) const
    {
        Event e;
        e.type = EventType::LeftMouseDown;
        // The view sits at (0, 0) of the window, so a position in the view is the same position in
        // the window.
        e.location = Point(float(at.x()), float(at.y()));
        e.modifierFlags = flags;
        e.clickCount = 1;
        e.windowWidget = window.get();
        return e;
    }

    // Expected points pass through the view's own conversion and grid, so the tests need no page
    // coordinates written out by hand.
    Point page(QPointF at) const { return view->grid(view->pagePointFromWidget(at)); }

    std::shared_ptr<Polygon> polygon()
    {
        auto p = std::make_shared<Polygon>();
        p->init();
        return p;
    }

    std::unique_ptr<QWidget> window;
    std::shared_ptr<GraphicView> view;
    quint64 t0 = 0;
};

TEST_F(PolygonCreationTest, DragClickAndDoubleClickCloseTheOutline)
{
    const QPointF a(20, 20), b(80, 30), c(120, 70), d(40, 80);
    // This intermediate drag leaves no point: the first segment ends where the button goes up, at
    // b.
    drag(QPointF(50, 25), 10);
    drag(b, 20);
    release(b, 30);
    click(c, 1000);
    click(d, 2000);
    // Comes 100 ms after the press at the same place and so makes the double click. It ends the
    // outline without adding d again.
    press(d, 2100);
    release(d, 2120);
    auto p = polygon();
    p->setLineArrow(3);
    EXPECT_TRUE(p->createIn(firstPress(a), view.get()));
    EXPECT_EQ(p->length(), 4);
    // Four segments need five points, since the closing one repeats a.
    EXPECT_EQ(p->absolutePoints(), (std::vector<Point> { page(a), page(b), page(c), page(d), page(a) }));
    EXPECT_EQ(p->allocatedPoints(), 5);
    EXPECT_TRUE(p->isRecorded());
    EXPECT_EQ(p->lineArrow(), 3);
    // The double click's mouse-up was taken with it.
    EXPECT_FALSE(EventPump::shared().nextEventMatchingMask(AnyEventMask, 0));
}

TEST_F(PolygonCreationTest, ReleasingAtTheFirstPointAloneIsNoPolygon)
{
    release(QPointF(20, 20), 10);
    auto p = polygon();
    EXPECT_FALSE(p->createIn(firstPress(QPointF(20, 20)), view.get()));
    EXPECT_EQ(p->length(), 0);
    EXPECT_EQ(p->allocatedPoints(), 0);
}

TEST_F(PolygonCreationTest, ClickNearTheFirstPointClosesThereEvenWithAlternate)
{
    const QPointF a(20, 20), b(80, 30), c(120, 70);
    drag(b, 10);
    release(b, 20);
    click(c, 2000);
    // Lies 0.6 and 0.4 away from a, yet the last recorded point is a itself and not the clicked
    // position.
    click(QPointF(20.6, 20.4), 3000);
    auto p = polygon();
    EXPECT_TRUE(p->createIn(firstPress(a, AlternateKeyFlag), view.get()));
    EXPECT_EQ(p->absolutePoints(), (std::vector<Point> { page(a), page(b), page(c), page(a) }));
}

TEST_F(PolygonCreationTest, AlternateLeavesItOpen)
{
    const QPointF a(20, 20), b(80, 30), c(120, 70);
    drag(b, 10);
    release(b, 20);
    click(c, 1000);
    press(c, 1100);
    release(c, 1120);
    auto p = polygon();
    EXPECT_TRUE(p->createIn(firstPress(a, AlternateKeyFlag), view.get()));
    EXPECT_EQ(p->absolutePoints(), (std::vector<Point> { page(a), page(b), page(c) }));

    // Open with one segment is too few.
    release(b, 5000);
    press(b, 5100);
    release(b, 5120);
    auto one = polygon();
    EXPECT_FALSE(one->createIn(firstPress(a, AlternateKeyFlag), view.get()));
}

TEST_F(PolygonCreationTest, ClickOutsideTheVisibleViewFinishesAndIsPutBack)
{
    const QPointF a(20, 20), b(80, 30), c(120, 70), outside(300, 50);
    drag(b, 10);
    release(b, 20);
    click(c, 2000);
    // x = 300 is inside the window, 400 wide, but beyond the view, 200 wide. The point is not
    // recorded; the outline closes from c to a, which gives three segments.
    press(outside, 3000);
    auto p = polygon();
    EXPECT_TRUE(p->createIn(firstPress(a), view.get()));
    EXPECT_EQ(p->length(), 3);
    EXPECT_EQ(p->absolutePoints().back(), page(a));
    const Event back = EventPump::shared().nextEventMatchingMask(LeftMouseDownMask, 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.location, Point(300, 50));
}

TEST_F(PolygonCreationTest, ScribbleRecordsEveryDragUntilTheMouseGoesUp)
{
    const QPointF a(20, 20);
    drag(QPointF(30, 25), 10);
    // Repeats the previous position and adds no point, so three drags after the start give three
    // points in all.
    drag(QPointF(30, 25), 20);
    drag(QPointF(45, 40), 30);
    release(QPointF(45, 40), 40);
    auto s = std::make_shared<Scribble>();
    s->init();
    EXPECT_TRUE(s->createIn(firstPress(a), view.get()));
    EXPECT_TRUE(s->isRecorded());
    EXPECT_EQ(s->absolutePoints(), (std::vector<Point> { page(a), page(QPointF(30, 25)), page(QPointF(45, 40)) }));

    // A press and release in place records nothing.
    release(a, 1000);
    auto still = std::make_shared<Scribble>();
    still->init();
    EXPECT_FALSE(still->createIn(firstPress(a), view.get()));
    EXPECT_EQ(still->length(), 0);

    // A stroke along one line has no height: recorded, but no graphic.
    drag(QPointF(60, 20), 2010);
    release(QPointF(60, 20), 2020);
    auto flat = std::make_shared<Scribble>();
    flat->init();
    // The stroke from (20, 20) to (60, 20) keeps its one segment although createIn returns false.
    EXPECT_FALSE(flat->createIn(firstPress(a), view.get()));
    EXPECT_EQ(flat->length(), 1);
    EXPECT_FALSE(flat->isSelected());
}

} // namespace
} // namespace moldra
