/*
 * Tests modal runs, both the blocking call and a session that the caller runs step by step. A run
 * goes on until something stops or aborts it, and the code given then becomes the run's answer.
 * While it lasts, the window is application modal and is reported as the modal window; ending it
 * undoes both. Since a blocking run does not return until it is stopped, whatever stops it has to
 * be set up beforehand, here by a timer that fires inside the loop.
 */
#include "platform/application.h"
#include "platform/modal_session.h"
#include "platform/window.h"

#include "platform/modal_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace moldra {
namespace {

// A small window whose one button runs `pressed`.
struct ButtonWindow {
    // The button is also the connection's context object, so the connection ends when the button
    // is destroyed.
    explicit ButtonWindow(std::function<void()> pressed)
    {
        button = new QPushButton(QStringLiteral("OK"));
        QObject::connect(button, &QPushButton::clicked, button, std::move(pressed));
        window.setContentView(button);
    }
    Window window { Rect(100, 100, 200, 80), TitledWindowMask | ClosableWindowMask };
    QPushButton* button;
};

TEST(ModalSession, RunModalAnswersTheCodeItWasStoppedWith)
{
    struct Case {
        std::function<void()> stop;
        int code;
    };
    const Case cases[] = {
        { [] { stopModal(); }, RunStoppedResponse },
        { [] { abortModal(); }, RunAbortedResponse },
        { [] { stopModalWithCode(42); }, 42 },
    };
    Application app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ButtonWindow w(c.stop);
        bool wasModalWindow = false;
        // This must come before runModalForWindow, which blocks. The lambda runs inside the loop,
        // the only time when the modal state can be seen, and so it stores what it saw for the
        // check afterwards.
        test::whenModal([&](QWidget* modal) {
            wasModalWindow = modal == w.window.widget() && modalWindow() == &w.window;
            QTest::mouseClick(w.button, Qt::LeftButton);
        });
        EXPECT_EQ(runModalForWindow(w.window), c.code);
        EXPECT_TRUE(wasModalWindow);
        EXPECT_EQ(modalWindow(), nullptr);
        EXPECT_EQ(w.window.widget()->windowModality(), Qt::NonModal);
        EXPECT_EQ(app.keyWindow(), &w.window);
    }
}

TEST(ModalSession, ASessionRunsOnceAtATimeUntilStopped)
{
    Application app;
    int presses = 0;
    // The first press changes only the count; the second stops the session with 7. That lets one
    // button show both a continuing and a stopped run.
    ButtonWindow w([&] {
        if (++presses == 2)
            stopModalWithCode(7);
    });
    Window other(Rect(400, 100, 100, 100), TitledWindowMask);
    other.orderFront();

    ModalSession* session = beginModalSessionForWindow(w.window);
    EXPECT_TRUE(w.window.isVisible());
    EXPECT_EQ(modalWindow(), &w.window);
    EXPECT_EQ(w.window.widget()->windowModality(), Qt::ApplicationModal);
    // With no click waiting, the run returns at once and says that the session goes on.
    EXPECT_EQ(runModalSession(session), RunContinuesResponse);

    // Clicks waiting in the queue are handled by the next run, one run each.
    auto postClick = [&] {
        const QPointF at(10, 10);
        // Posted events wait in the queue until the session's next run handles them, whereas
        // QTest's click would be delivered at once, outside any run.
        QCoreApplication::postEvent(w.button, new QMouseEvent(QEvent::MouseButtonPress, at, w.button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {}));
        QCoreApplication::postEvent(w.button, new QMouseEvent(QEvent::MouseButtonRelease, at, w.button->mapToGlobal(at), Qt::LeftButton, {}, {}));
    };
    postClick();
    EXPECT_EQ(runModalSession(session), RunContinuesResponse);
    EXPECT_EQ(presses, 1);
    postClick();
    EXPECT_EQ(runModalSession(session), 7);
    EXPECT_EQ(runModalSession(session), 7) << "a stopped session keeps its answer until it ends";

    endModalSession(session);
    EXPECT_EQ(modalWindow(), nullptr);
    // Once ended, the session answers aborted and no longer the 7 it was stopped with. Ending
    // takes away only the modality: the window stays visible.
    EXPECT_EQ(runModalSession(session), RunAbortedResponse);
    EXPECT_EQ(w.window.widget()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(w.window.isVisible());
    endModalSession(session); // a second end does nothing
}

TEST(ModalSession, AbortFromATimerAndAWindowThatLeavesTheScreen)
{
    Application app;
    ButtonWindow w([] {});
    ModalSession* session = beginModalSessionForWindow(w.window);
    // A zero timer fires only when events are processed, so the abort happens during the run below
    // and not before it.
    QTimer::singleShot(0, [] { abortModal(); });
    EXPECT_EQ(runModalSession(session), RunAbortedResponse);
    endModalSession(session);

    // Nobody could stop a run whose window is gone: it ends aborted.
    test::whenModal([&](QWidget*) { w.window.orderOut(); });
    EXPECT_EQ(runModalForWindow(w.window), RunAbortedResponse);

    stopModal(); // with nothing running: only a warning
    EXPECT_EQ(modalWindow(), nullptr);
}

TEST(ModalSession, InnerRunsStopFirst)
{
    Application app;
    ButtonWindow outer([] {}), inner([] { stopModalWithCode(2); });
    int innerCode = 0;
    ModalSession* session = beginModalSessionForWindow(outer.window);
    test::whenModal([&](QWidget*) { QTest::mouseClick(inner.button, Qt::LeftButton); });
    // The stop with 2 ends only this inner run. The outer window is then the modal one again, and
    // its session still continues.
    innerCode = runModalForWindow(inner.window);
    EXPECT_EQ(innerCode, 2);
    EXPECT_EQ(modalWindow(), &outer.window);
    EXPECT_EQ(runModalSession(session), RunContinuesResponse);
    endModalSession(session);
}

} // namespace
} // namespace moldra
