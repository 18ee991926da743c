// Creating and resizing a line with the mouse: a whole sequence of real
// mouse events is posted to a shown page canvas, and the line's own
// tracking loop runs inside the handler of the press.
#include "change_fixture.h"

#include "graphics/line.h"

#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace moldra::test {
namespace {

// Runs the loop once, inside the handler of the next press on the canvas.
class LinePressRunner : public QObject {
public:
    std::function<void(const Event&)> loop;
    bool done = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !loop)
            return QObject::eventFilter(watched, event);
        std::exchange(loop, nullptr)(EventPump::shared().currentEvent());
        done = true;
        return true;
    }
};

class LineTrackingTest : public ChangeTest {
protected:
    void SetUp() override
    {
        ChangeTest::SetUp();
        view = std::make_shared<GraphicViewKestrin>();
        view->initWithFrame(Rect(0, 0, 200, 160));
        view->show();
        view->installEventFilter(&runner);
        // Far apart in time from every other test's clicks.
        static quint64 base = 700'000'000;
        base += 1'000'000;
        t0 = base;
    }
    void TearDown() override
    {
        view->removeEventFilter(&runner);
        ChangeTest::TearDown();
    }

    // Press at the first point, drags through the middle ones, release at
    // the last, all posted before the loop runs; the loop resizes `line` by
    // the knob.
    void drag(Line& line, int knob, std::vector<Point> points, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        runner.loop = [&line, knob, this](const Event& e) { line.resizeByIn(e, knob, view.get()); };
        runner.done = false;
        quint64 ms = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QEvent::Type type = i == 0 ? QEvent::MouseButtonPress
                : i + 1 == points.size()     ? QEvent::MouseButtonRelease
                                             : QEvent::MouseMove;
            const QPointF at = view->widgetPointFromPage(points[i]);
            const bool press = type == QEvent::MouseButtonPress;
            const bool release = type == QEvent::MouseButtonRelease;
            auto* e = new QMouseEvent(type, at, view->mapToGlobal(at), press || release ? Qt::LeftButton : Qt::NoButton,
                release ? Qt::NoButton : Qt::LeftButton, m);
            e->setTimestamp(t0 + (ms += 20));
            QCoreApplication::postEvent(view.get(), e);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return runner.done; }, 10000));
        QCoreApplication::processEvents();
    }

    static std::shared_ptr<Line> newLine(const Rect& bounds)
    {
        auto line = std::make_shared<Line>();
        line->init();
        line->setBounds(bounds);
        return line;
    }

    LinePressRunner runner;
    quint64 t0 = 0;
};

TEST_F(LineTrackingTest, CreationFollowsTheMouseInFifteenDegreeSteps)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers keys;
        Rect after;
    } cases[] = {
        { "free", Qt::NoModifier, Rect(30, 30, 100, 30) },
        // 16.7 degrees steps to 15: 100.85 x 27.02 before rounding.
        { "Alternate", Qt::AltModifier, Rect(30, 30, 101, 27) },
        { "Shift", Qt::ShiftModifier, Rect(30, 30, 101, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As creation leaves a new line: at the press, on the grid's height.
        auto line = newLine(Rect(30, 30, 0, 10));
        drag(*line, KnobCreating, { { 30, 30 }, { 70, 45 }, { 130, 60 }, { 130, 60 } }, c.keys);
        EXPECT_EQ(line->bounds(), c.after);
        EXPECT_EQ(line->startCorner(), KnobLowerLeft);
        EXPECT_TRUE(line->isSelected());
        EXPECT_EQ(Graphic::DrawStatus, 0);
    }
}

TEST_F(LineTrackingTest, DraggingAnEndBelowTheOtherTurnsTheLineDownhill)
{
    auto line = newLine(Rect(20, 20, 100, 50));
    drag(*line, KnobUpperRight, { { 120, 70 }, { 90, 30 }, { 60, 5 } });
    EXPECT_EQ(line->bounds(), Rect(20, 5, 40, 15));
    EXPECT_TRUE(line->gFlags() & (1u << 4));
    EXPECT_EQ(line->startCorner(), KnobUpperLeft);
    EXPECT_EQ(line->cornerMask(), (1 << KnobUpperLeft) | (1 << KnobLowerRight));
    EXPECT_TRUE(line->isSelected());

    // A hidden or unselected line is left alone.
    auto hidden = newLine(Rect(20, 20, 100, 50));
    hidden->setVisible(false);
    drag(*hidden, KnobUpperRight, { { 120, 70 }, { 60, 5 } });
    EXPECT_EQ(hidden->bounds(), Rect(20, 20, 100, 50));
}

} // namespace
} // namespace moldra::test
