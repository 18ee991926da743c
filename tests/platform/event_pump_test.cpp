// The event pump with real widgets and real posted events: a tracking loop
// runs inside the view's mouse-press handler, as a graphic's create loop
// does, and reads the events posted after the press.
#include "platform/event_pump.h"
#include "platform/window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <vector>

namespace moldra {
namespace {

class TrackingView : public QWidget {
public:
    using QWidget::QWidget;

    // Runs once, inside the next mouse-press handler.
    std::function<void()> onPress;
    bool takesKeysAlong = false;
    std::vector<Event> presses;  // the pump's current event at each press
    int releases = 0;
    QStringList keys;
    int paints = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        e->accept();
        presses.push_back(EventPump::shared().currentEvent());
        if (auto run = std::exchange(onPress, nullptr))
            run();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        e->accept();
        ++releases;
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        keys << e->text();
        // As the page does when it nudges: the key-downs queued behind this
        // one are taken along.
        if (takesKeysAlong)
            while (EventPump::shared().nextEventMatchingMask(KeyDownMask, 0))
                keys << QStringLiteral("taken along");
    }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The view lies at (30, 20) in its window, so window coordinates are view
// coordinates plus that offset.
class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 220);
        view = new TrackingView(&window);
        view->setGeometry(30, 20, 220, 180);
        window.show();
        // Each test's clicks lie far from every other test's in time, so
        // that no click counts as the second of an earlier one.
        static quint64 base = 100'000'000;
        base += 1'000'000;
        t0 = base;
    }

    void TearDown() override
    {
        EventPump::shared().stopPeriodicEvents();
        QTest::qWait(10);
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               quint64 ms, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto* e = new QMouseEvent(type, at, view->mapToGlobal(at), button, buttons, modifiers);
        e->setTimestamp(t0 + ms);
        QCoreApplication::postEvent(view, e);
    }
    void press(QPointF at, quint64 ms, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, ms, m);
    }
    void drag(QPointF at, quint64 ms, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, ms, m);
    }
    void release(QPointF at, quint64 ms, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, ms, m);
    }
    void key(QEvent::Type type, int code, const QString& text, quint64 ms,
             Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        auto* e = new QKeyEvent(type, code, m, text);
        e->setTimestamp(t0 + ms);
        QCoreApplication::postEvent(view, e);
    }

    // Runs `loop` inside the handler of the first press posted, once the
    // whole sequence has been posted.
    void trackOnPress(std::function<void()> loop)
    {
        view->onPress = [this, loop] {
            loop();
            loopDone = true;
        };
    }
    bool waitFor(std::function<bool()> done) { return QTest::qWaitFor(done, 3000); }

    QWidget window;
    TrackingView* view = nullptr;
    quint64 t0 = 0;
    bool loopDone = false;
    EventPump& pump = EventPump::shared();
};

TEST_F(EventPumpTest, ADragLoopTakesItsEventsInOrderAndLeavesTheRestToTheWidget)
{
    std::vector<Event> got;
    Event atPress, atEnd;
    QStringList keysDuringLoop;
    trackOnPress([&] {
        atPress = pump.currentEvent();
        Event e;
        do {
            e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
            got.push_back(e);
        } while (e && !e.is(EventType::LeftMouseUp));
        atEnd = pump.currentEvent();
        keysDuringLoop = view->keys;
    });
    press({10, 10}, 0);
    key(QEvent::KeyPress, Qt::Key_A, "a", 5);
    drag({20, 15}, 10, Qt::ShiftModifier);
    drag({30, 25}, 20, Qt::ShiftModifier | Qt::ControlModifier);
    release({30, 25}, 30);
    key(QEvent::KeyPress, Qt::Key_B, "b", 40);

    ASSERT_TRUE(waitFor([&] { return view->keys.size() == 2; }));
    EXPECT_EQ(atPress.type, EventType::LeftMouseDown);
    EXPECT_EQ(atPress.clickCount, 1);
    EXPECT_EQ(atPress.location, Point(40, 30));
    EXPECT_EQ(atPress.windowWidget, &window);
    EXPECT_DOUBLE_EQ(atPress.timestamp, double(t0) / 1000);

    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].type, EventType::LeftMouseDragged);
    EXPECT_EQ(got[0].location, Point(50, 35));
    EXPECT_EQ(got[0].modifierFlags, ShiftKeyFlag);
    EXPECT_EQ(got[1].type, EventType::LeftMouseDragged);
    EXPECT_EQ(got[1].location, Point(60, 45));
    EXPECT_EQ(got[1].modifierFlags, ShiftKeyFlag | CommandKeyFlag);
    EXPECT_EQ(got[2].type, EventType::LeftMouseUp);
    EXPECT_EQ(got[2].clickCount, 1);
    EXPECT_EQ(got[2].locationIn(view), Point(30, 25));
    EXPECT_EQ(got[2].windowWidget, &window);
    EXPECT_EQ(atEnd.type, EventType::LeftMouseUp) << "the last event taken is the current one";

    // The key the mouse mask passed over stayed queued and reached the
    // view after the loop, before the key typed after the release.
    EXPECT_TRUE(keysDuringLoop.isEmpty());
    EXPECT_EQ(view->keys, QStringList({"a", "b"}));
    EXPECT_EQ(view->releases, 0) << "the loop took the release";
    EXPECT_EQ(pump.mouseLocation(), Point(60, 45));
    EXPECT_EQ(pump.mouseWindow(), &window);
}

TEST_F(EventPumpTest, AKeyEquivalentTypedAsADragEndsActsAfterTheLoop)
{
    int undos = 0;
    QAction undo(&window);
    undo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo.setShortcutContext(Qt::ApplicationShortcut);
    window.addAction(&undo);
    QObject::connect(&undo, &QAction::triggered, [&undos] { ++undos; });
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Qt asks the focus widget whether it wants the key before a shortcut;
    // while the loop waits, the pump answers for it.
    view->setFocusPolicy(Qt::StrongFocus);
    view->setFocus();
    view->takesKeysAlong = true;

    int undosDuringLoop = -1;
    trackOnPress([&] {
        // The release and the key arrive in one batch, as after a fast
        // drag: the key comes while the loop holds its release but has not
        // returned yet, so the loop still answers the shortcut's try.
        QTimer::singleShot(0, view, [this] {
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 40));
            QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        });
        Event e;
        do
            e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        while (e && !e.is(EventType::LeftMouseUp));
        undosDuringLoop = undos;
    });
    press({10, 10}, 0);
    ASSERT_TRUE(waitFor([&] { return loopDone; }));
    EXPECT_EQ(undosDuringLoop, 0) << "no shortcut acts while the loop runs";
    EXPECT_TRUE(waitFor([&] { return undos == 1; })) << "the key equivalent was eaten";
    EXPECT_TRUE(view->keys.isEmpty()) << "the view saw " << view->keys.join(u',').toStdString();

    // A plain key left behind still reaches the view.
    trackOnPress([&] {
        QTimer::singleShot(0, view, [this] {
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 40));
            QTest::keyClick(view, Qt::Key_A);
        });
        Event e;
        do
            e = pump.nextEventMatchingMask(LeftMouseUpMask | LeftMouseDraggedMask);
        while (e && !e.is(EventType::LeftMouseUp));
    });
    loopDone = false;
    press({10, 10}, 2000);
    ASSERT_TRUE(waitFor([&] { return loopDone && view->keys.contains(QStringLiteral("a")); }));
    EXPECT_EQ(view->keys, QStringList({"a"}));
    EXPECT_EQ(undos, 1);
}

TEST_F(EventPumpTest, KeyMasksTakeKeysAndModifierChanges)
{
    std::vector<Event> got;
    trackOnPress([&] {
        for (int i = 0; i < 4; ++i)
            got.push_back(pump.nextEventMatchingMask(KeyDownMask | KeyUpMask | FlagsChangedMask, 2.0));
        got.push_back(pump.nextEventMatchingMask(LeftMouseUpMask, 2.0));
    });
    press({5, 5}, 0);
    key(QEvent::KeyPress, Qt::Key_Alt, "", 5, Qt::AltModifier);
    key(QEvent::KeyPress, Qt::Key_B, "B", 10, Qt::ShiftModifier | Qt::MetaModifier);
    key(QEvent::KeyRelease, Qt::Key_B, "B", 15, Qt::ShiftModifier | Qt::MetaModifier);
    key(QEvent::KeyRelease, Qt::Key_Alt, "", 20);
    release({5, 5}, 25);

    ASSERT_TRUE(waitFor([&] { return got.size() == 5; }));
    EXPECT_EQ(got[0].type, EventType::FlagsChanged);
    EXPECT_EQ(got[0].modifierFlags, AlternateKeyFlag);
    EXPECT_EQ(got[1].type, EventType::KeyDown);
    EXPECT_EQ(got[1].characters, "B");
    EXPECT_EQ(got[1].keyCode, Qt::Key_B);
    EXPECT_EQ(got[1].modifierFlags, ShiftKeyFlag | ControlKeyFlag);
    EXPECT_EQ(got[1].location, Point(35, 25)) << "a key event carries the mouse location";
    EXPECT_EQ(got[2].type, EventType::KeyUp);
    EXPECT_EQ(got[3].type, EventType::FlagsChanged);
    EXPECT_EQ(got[3].modifierFlags, 0u);
    EXPECT_EQ(got[4].type, EventType::LeftMouseUp);
    EXPECT_TRUE(view->keys.isEmpty()) << "the loop took every key";
}

TEST_F(EventPumpTest, PeriodicEventsComeAfterTheDelayAndAtThePeriodWithTheMouseLocation)
{
    Event dragged, afterStop;
    std::vector<Event> periodic;
    std::vector<qint64> at;
    int paintsDuringLoop = 0;
    int waitingAfterBusySpell = 0;
    trackOnPress([&] {
        const int paintsBefore = view->paints;
        view->update();
        QElapsedTimer clock;
        clock.start();
        pump.startPeriodicEvents(0.1, 0.1);
        const EventMask mask = LeftMouseUpMask | LeftMouseDraggedMask | PeriodicMask;
        dragged = pump.nextEventMatchingMask(mask);
        while (periodic.size() < 3) {
            Event e = pump.nextEventMatchingMask(mask, 2.0);
            if (!e.is(EventType::Periodic))
                break;
            periodic.push_back(e);
            at.push_back(clock.elapsed());
        }
        // While the loop is busy elsewhere, periodic events do not pile up.
        pump.nextEventMatchingMask(KeyDownMask, 0.35);
        while (pump.nextEventMatchingMask(PeriodicMask, 0))
            ++waitingAfterBusySpell;
        pump.stopPeriodicEvents();
        afterStop = pump.nextEventMatchingMask(PeriodicMask, 0.25);
        paintsDuringLoop = view->paints - paintsBefore;
    });
    press({10, 10}, 0);
    drag({50, 40}, 10, Qt::AltModifier);

    ASSERT_TRUE(waitFor([&] { return loopDone; }));
    EXPECT_EQ(dragged.type, EventType::LeftMouseDragged);
    ASSERT_EQ(periodic.size(), 3u);
    // Timers fire late under load, never early: the k-th comes no sooner
    // than the delay and k - 1 periods (single gaps may look shorter).
    EXPECT_GE(at[0], 99);  // a millisecond for the clocks' rounding
    EXPECT_GE(at[1], 199);
    EXPECT_GE(at[2], 299);
    EXPECT_LT(at[2], 1500) << "a period of 0.1 s, not more";
    for (const Event& e : periodic) {
        EXPECT_EQ(e.location, Point(80, 60)) << "the last mouse location";
        EXPECT_EQ(e.windowWidget, &window);
        EXPECT_EQ(e.modifierFlags, AlternateKeyFlag);
        EXPECT_EQ(e.clickCount, 0);
    }
    EXPECT_GE(waitingAfterBusySpell, 1);
    EXPECT_LE(waitingAfterBusySpell, 2) << "one waits at a time (a second may come due meanwhile)";
    EXPECT_TRUE(afterStop.isNull()) << "no periodic event after stopping";
    EXPECT_GT(paintsDuringLoop, 0) << "the view draws while the loop waits";
    EXPECT_EQ(dragged.withLocation(Point(1, 2)).location, Point(1, 2));

    EXPECT_THROW(pump.startPeriodicEvents(-1, 0.1), std::invalid_argument);
    EXPECT_THROW(pump.startPeriodicEvents(0.1, 0), std::invalid_argument);
}

TEST_F(EventPumpTest, AnEventPutBackIsAnsweredFirstAndOneAddedAtTheEndLast)
{
    std::vector<Event> got;
    Event peeked;
    trackOnPress([&] {
        const EventMask mask = LeftMouseUpMask | LeftMouseDraggedMask | ApplicationDefinedMask;
        Event first = pump.nextEventMatchingMask(mask);
        // Wait (without taking it) until the release is in the queue too.
        peeked = pump.nextEventMatchingMask(LeftMouseUpMask, 2.0, false);
        pump.postEvent(first, true);
        Event mine;
        mine.type = EventType::ApplicationDefined;
        mine.data1 = 1;
        pump.postEvent(mine, false);
        mine.data1 = 2;
        pump.postEvent(mine, true);
        for (int i = 0; i < 5; ++i)
            got.push_back(pump.nextEventMatchingMask(mask, 0));
    });
    press({10, 10}, 0);
    drag({20, 20}, 10);
    drag({30, 30}, 20);
    release({30, 30}, 30);

    ASSERT_TRUE(waitFor([&] { return got.size() == 5; }));
    EXPECT_EQ(peeked.type, EventType::LeftMouseUp);
    EXPECT_EQ(got[0].type, EventType::ApplicationDefined);
    EXPECT_EQ(got[0].data1, 2);
    EXPECT_EQ(got[1].type, EventType::LeftMouseDragged);
    EXPECT_EQ(got[1].location, Point(50, 40)) << "the event put back";
    EXPECT_EQ(got[2].location, Point(60, 50));
    EXPECT_EQ(got[3].type, EventType::LeftMouseUp);
    EXPECT_EQ(got[4].type, EventType::ApplicationDefined);
    EXPECT_EQ(got[4].data1, 1);
}

TEST_F(EventPumpTest, AClickPutBackAfterTheLoopReachesTheViewAsUsual)
{
    // The polygon's way out: a click elsewhere ends the loop and is put
    // back, and the view then handles it as a new click.
    Event cancelling;
    trackOnPress([&] {
        pump.nextEventMatchingMask(LeftMouseUpMask);
        cancelling = pump.nextEventMatchingMask(LeftMouseDownMask | ApplicationDefinedMask);
        pump.postEvent(cancelling, true);
    });
    press({10, 10}, 0);
    release({10, 10}, 50);
    press({100, 90}, 3000, Qt::ShiftModifier);
    release({100, 90}, 3050);

    ASSERT_TRUE(waitFor([&] { return view->presses.size() == 2 && view->releases == 1; }));
    EXPECT_EQ(cancelling.location, Point(130, 110));
    EXPECT_EQ(view->presses[1].type, EventType::LeftMouseDown);
    EXPECT_EQ(view->presses[1].location, Point(130, 110));
    EXPECT_EQ(view->presses[1].modifierFlags, ShiftKeyFlag);
    EXPECT_EQ(view->presses[1].clickCount, 1);
    QTest::qWait(20);
    EXPECT_EQ(view->presses.size(), 2u) << "delivered once";
    EXPECT_EQ(view->releases, 1) << "only the release the loop did not take";
}

TEST_F(EventPumpTest, ClickCountsFollowTimeAndDistance)
{
    std::vector<Event> got;
    trackOnPress([&] {
        for (;;) {
            Event e = pump.nextEventMatchingMask(LeftMouseDownMask | LeftMouseUpMask, 0.5);
            if (!e)
                break;
            got.push_back(e);
        }
    });
    const QPointF p(20, 20);
    press(p, 0);
    release(p, 40);
    press(p, 200);  // Qt sends the second press, then a double-click event
    mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, 200);
    release(p, 240);
    press(p + QPointF(1, 1), 400);  // a triple click: near enough, soon enough
    release(p + QPointF(1, 1), 440);
    press(p, 5000);  // too late
    release(p, 5040);
    press(p + QPointF(50, 0), 5100);  // too far
    release(p + QPointF(50, 0), 5140);
    press(p, 8000);
    release(p, 8040);
    // A double-click event without its press stands for the second click,
    // even when the times say otherwise.
    mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, 9000);
    release(p, 9040);

    ASSERT_TRUE(waitFor([&] { return loopDone; }));
    struct Expected {
        EventType type;
        int clicks;
    };
    const Expected expected[] = {
        {EventType::LeftMouseUp, 1},   {EventType::LeftMouseDown, 2}, {EventType::LeftMouseUp, 2},
        {EventType::LeftMouseDown, 3}, {EventType::LeftMouseUp, 3},   {EventType::LeftMouseDown, 1},
        {EventType::LeftMouseUp, 1},   {EventType::LeftMouseDown, 1}, {EventType::LeftMouseUp, 1},
        {EventType::LeftMouseDown, 1}, {EventType::LeftMouseUp, 1},   {EventType::LeftMouseDown, 2},
        {EventType::LeftMouseUp, 2},
    };
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type, expected[i].type) << "event " << i;
        EXPECT_EQ(got[i].clickCount, expected[i].clicks) << "event " << i;
    }
}

TEST_F(EventPumpTest, APressPassedOnToTheParentIsOneClick)
{
    // A plain child ignores the press; Qt hands a copy to the view.
    auto* child = new QWidget(view);
    child->setGeometry(100, 100, 40, 40);
    child->show();
    auto* e = new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), child->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    e->setTimestamp(t0);
    QCoreApplication::postEvent(child, e);

    ASSERT_TRUE(waitFor([&] { return view->presses.size() == 1; }));
    EXPECT_EQ(view->presses[0].clickCount, 1);
    EXPECT_EQ(view->presses[0].location, Point(135, 125));
}

TEST_F(EventPumpTest, AnEventKnowsTheModelWindowItHappenedIn)
{
    Window model(Rect(100, 100, 200, 150), TitledWindowMask);
    auto* content = new TrackingView;
    model.setContentView(content);
    model.orderFront();
    QCoreApplication::postEvent(content, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    press({5, 5}, 0);

    ASSERT_TRUE(waitFor([&] { return content->presses.size() == 1 && view->presses.size() == 1; }));
    EXPECT_EQ(content->presses[0].window(), &model);
    EXPECT_EQ(content->presses[0].windowWidget, model.widget());
    EXPECT_EQ(view->presses[0].window(), nullptr) << "a plain widget shows no model window";
}

TEST_F(EventPumpTest, TimeoutsAndLooksWithoutTaking)
{
    Event none, looked, lookedAgain, taken, nothingLeft, zeroMask;
    qint64 waited = 0;
    trackOnPress([&] {
        QElapsedTimer clock;
        clock.start();
        none = pump.nextEventMatchingMask(KeyDownMask, 0.05);  // only a drag is pending
        waited = clock.elapsed();
        looked = pump.nextEventMatchingMask(LeftMouseDraggedMask, 0, false);
        lookedAgain = pump.nextEventMatchingMask(LeftMouseDraggedMask, 0, false);
        taken = pump.nextEventMatchingMask(LeftMouseDraggedMask);
        nothingLeft = pump.nextEventMatchingMask(LeftMouseDraggedMask, 0);
        zeroMask = pump.nextEventMatchingMask(0);
    });
    press({10, 10}, 0);
    drag({15, 12}, 10);

    ASSERT_TRUE(waitFor([&] { return loopDone; }));
    EXPECT_TRUE(none.isNull());
    EXPECT_GE(waited, 45);
    EXPECT_EQ(looked.type, EventType::LeftMouseDragged);
    EXPECT_EQ(lookedAgain.location, looked.location);
    EXPECT_EQ(taken.location, Point(45, 32));
    EXPECT_TRUE(nothingLeft.isNull());
    EXPECT_TRUE(zeroMask.isNull());
}

} // namespace
} // namespace moldra
