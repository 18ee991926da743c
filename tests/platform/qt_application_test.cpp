/*
 * Drives the single QtApplication of the test process with real and synthetic Qt events.
 * Exceptions thrown during event handling must arrive at the installed handler, and the current
 * Application and the active state must follow the model and Qt's state events. Because the
 * instance outlives each test, handlers, overrides and observers are undone before a test ends.
 * Clicks and sent events are delivered synchronously, so results are checked right after them.
 */
#include "platform/alert.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/qt_application.h"

#include "platform/modal_driver.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <stdexcept>
#include <string>
#include <vector>

namespace moldra {
namespace {

// A click sends a press and a release; the press alone throws, so one click gives one exception.
class ThrowingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw std::runtime_error("pressed"); }
};

// An exception_ptr can't be read directly, so it is rethrown and caught by type. The pointer must
// not be null.
std::string textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

// Installs a handler for one test and restores the default afterwards.
struct HandlerScope {
    // Handlers capture test locals by reference, so declare the scope after those locals: it is
    // then destroyed first. Scopes don't nest, since the destructor sets an empty handler, not the
    // previous one.
    explicit HandlerScope(QtApplication::ExceptionHandler handler) { QtApplication::instance()->setExceptionHandler(std::move(handler)); }
    ~HandlerScope() { QtApplication::instance()->setExceptionHandler({}); }
};

TEST(QtApplication, IsTheProcessApplicationAndFollowsTheModelApplication)
{
    QtApplication* qt = QtApplication::instance();
    ASSERT_NE(qt, nullptr);
    EXPECT_EQ(qt->application(), nullptr);
    Application app;
    EXPECT_EQ(qt->application(), &app);
    Application other;
    qt->setApplication(&other);
    EXPECT_EQ(qt->application(), &other);
    // Null drops the override and returns to the shared application. That is app, the first made,
    // although other still exists.
    qt->setApplication(nullptr);
    EXPECT_EQ(qt->application(), &app);
    EXPECT_FALSE(qt->quitOnLastWindowClosed());
}

TEST(QtApplication, AnExceptionFromAnEventReachesTheHandlerAndTheLoopGoesOn)
{
    std::vector<std::string> caught;
    HandlerScope scope([&](std::exception_ptr e) { caught.push_back(textOf(e)); });

    ThrowingWidget widget;
    widget.resize(50, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(&widget, Qt::LeftButton);
    ASSERT_EQ(caught, std::vector<std::string> { "pressed" });

    // In a running loop: a timer throws, later events are still handled.
    QEventLoop loop;
    int later = 0;
    QTimer::singleShot(0, [] { throw std::logic_error("from a timer"); });
    QTimer::singleShot(20, [&] {
        ++later;
        loop.quit();
    });
    // Ends the loop if the 20 ms timer never runs, so the test fails with later at 0 instead of
    // hanging.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(later, 1);
    EXPECT_EQ(caught, (std::vector<std::string> { "pressed", "from a timer" }));
}

TEST(QtApplication, AHandlerThatFailsIsLoggedAndTheEventLoopGoesOn)
{
    int calls = 0;
    HandlerScope scope([&](std::exception_ptr) {
        ++calls;
        throw std::runtime_error("the handler failed too");
    });
    // The counter carries over from earlier tests, so just the difference counts. Two clicks add
    // 2, not 4: exceptions from the handler itself aren't counted.
    const int before = QtApplication::instance()->caughtExceptions();
    ThrowingWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(&widget, Qt::LeftButton);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(QtApplication::instance()->caughtExceptions(), before + 2);
}

// The crash reporter's way: the handler shows an alert and lets the program go on.
TEST(QtApplication, TheHandlerMayRunAnAlert)
{
    int answer = 99;
    HandlerScope scope([&](std::exception_ptr e) {
        answer = runAlert(QStringLiteral("Error"), QString::fromStdString(textOf(e)), QStringLiteral("Continue"),
            QStringLiteral("Exit"));
    });
    // Must be set up before the click, because runAlert blocks inside mouseClick until the button
    // is pressed.
    test::whenModal([](QWidget* alert) {
        QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
    });
    ThrowingWidget widget;
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(answer, AlertDefaultReturn);
}

TEST(QtApplication, PostsActivationChangesOnce)
{
    Application app;
    std::vector<QString> heard;
    auto& center = NotificationCenter::defaultCenter();
    // Its address serves as the key for adding and removing the observer.
    int observer = 0;
    center.addObserver(&observer, [&](const Notification& n) {
        EXPECT_EQ(n.object, &app);
        heard.push_back(n.name);
    }, QString());
    auto stateChange = [](Qt::ApplicationState state) {
        QApplicationStateChangeEvent event(state);
        QCoreApplication::sendEvent(qApp, &event);
    };
    // Starts from a known active state; clearing drops whatever this first change posted.
    stateChange(Qt::ApplicationActive);
    heard.clear();
    stateChange(Qt::ApplicationInactive);
    // Repeating the state must post nothing, so three changes leave two names in heard.
    stateChange(Qt::ApplicationInactive);
    EXPECT_FALSE(QtApplication::instance()->isActive());
    stateChange(Qt::ApplicationActive);
    EXPECT_TRUE(QtApplication::instance()->isActive());
    // The callback refers to locals of this test, so it must be gone before they are.
    center.removeObserver(&observer);
    EXPECT_EQ(heard, (std::vector<QString> { applicationDidResignActiveNotification(), applicationDidBecomeActiveNotification() }));
}

} // namespace
} // namespace moldra
