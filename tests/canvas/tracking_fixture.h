// What the tracking-loop tests share: a shown page canvas, and a whole
// sequence of real mouse events posted before the graphic's loop runs
// inside the handler of the press, as the canvas runs it.
#pragma once

#include "change_fixture.h"

#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

namespace moldra::test {

// Runs the loop once, inside the handler of the next press on the canvas.
class PressRunner : public QObject {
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

// A page of 200 x 160 points at zoom 1, shown, so that it receives input.
class TrackingTest : public ChangeTest {
protected:
    void SetUp() override
    {
        ChangeTest::SetUp();
        view = std::make_shared<GraphicViewKestrin>();
        view->initWithFrame(Rect(0, 0, 200, 160));
        view->show();
        view->installEventFilter(&runner);
        // Every test's clicks lie far apart in time: none is the second
        // click of another.
        static quint64 base = 300'000'000;
        base += 1'000'000;
        t0 = base;
    }
    void TearDown() override
    {
        view->removeEventFilter(&runner);
        ChangeTest::TearDown();
    }

    struct Step {
        QEvent::Type type;
        Point page;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    // A press at the first point, drags through the middle ones, the
    // release at the last.
    static std::vector<Step> drag(std::vector<Point> points, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        std::vector<Step> steps;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QEvent::Type type = i == 0 ? QEvent::MouseButtonPress
                : i + 1 == points.size()     ? QEvent::MouseButtonRelease
                                             : QEvent::MouseMove;
            steps.push_back({ type, points[i], m });
        }
        return steps;
    }

    // Posts every step, then lets the press run `loop`.
    void run(const std::vector<Step>& steps, std::function<void(const Event&)> loop)
    {
        runner.loop = std::move(loop);
        runner.done = false;
        quint64 ms = 0;
        for (const Step& s : steps) {
            const QPointF at = view->widgetPointFromPage(s.page);
            const bool press = s.type == QEvent::MouseButtonPress;
            const bool release = s.type == QEvent::MouseButtonRelease;
            auto* e = new QMouseEvent(s.type, at, view->mapToGlobal(at), press || release ? Qt::LeftButton : Qt::NoButton,
                release ? Qt::NoButton : Qt::LeftButton, s.modifiers);
            e->setTimestamp(t0 + (ms += 20));
            QCoreApplication::postEvent(view.get(), e);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return runner.done; }, 10000));
        QCoreApplication::processEvents();
    }

    PressRunner runner;
    quint64 t0 = 0;
};

} // namespace moldra::test
