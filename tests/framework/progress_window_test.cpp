/*
 * Checks the gauge by sampling the pixels it paints, and the progress windows by running real
 * modal sessions. The window tests share one order of calls: beginTiming shows the window and
 * opens the session, the step calls move the gauge and let queued events through, and endTiming
 * hides the window and closes the session. The fixture points UserDefaults at a temporary file,
 * because the window's frame is saved there between monitors. Later tests cover a monitor freed
 * while open, one that has no window, and the splash variant.
 */
#include "framework/gauge_view.h"
#include "framework/splash_time_monitor.h"
#include "framework/time_monitor.h"
#include "framework/version.h"

#include "platform/application.h"
#include "platform/modal_session.h"
#include "platform/panel.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "support/log_capture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace moldra {
namespace {

// --- The gauge ------------------------------------------------------------------------

QRgb pixelAt(GaugeView& gauge, int x, int y)
{
    // The mask drops the alpha byte, so results compare directly with the 24-bit colours below.
    // grab() renders the widget itself, so the gauge need not be on screen.
    return gauge.grab().toImage().pixel(x, y) & 0xffffff;
}

constexpr QRgb blue = 0x0000ff;
constexpr QRgb lightGray = 0xaaaaaa;
constexpr QRgb black = 0x000000;
constexpr QRgb darkGray = 0x555555;

TEST(GaugeView, DrawsItsBorderAndTheFilledFraction)
{
    // 100 points inside the 2-point inset.
    GaugeView gauge(Rect(0, 0, 104, 20));
    EXPECT_EQ(gauge.borderType(), GaugeView::BezelBorder);
    EXPECT_EQ(gauge.percentage(), 0);
    EXPECT_EQ(gauge.size(), QSize(104, 20));
    EXPECT_EQ(pixelAt(gauge, 10, 10), lightGray);
    EXPECT_EQ(pixelAt(gauge, 0, 0), darkGray);

    gauge.setPercentage(0.5f);
    // Half of 100 points, starting at x = 2, fills columns 2 to 51: 51 is the last blue one and 53
    // lies clear of the edge.
    EXPECT_EQ(pixelAt(gauge, 3, 10), blue);
    EXPECT_EQ(pixelAt(gauge, 51, 10), blue);
    EXPECT_EQ(pixelAt(gauge, 53, 10), lightGray);

    // Above 1 is a full bar; below 0 is kept and fills nothing.
    gauge.setPercentage(1.5f);
    EXPECT_EQ(gauge.percentage(), 1);
    EXPECT_EQ(pixelAt(gauge, 101, 10), blue);
    EXPECT_EQ(pixelAt(gauge, 102, 10), lightGray); // the bezel's inner ring
    gauge.setPercentage(-0.25f);
    EXPECT_EQ(gauge.percentage(), -0.25f);
    EXPECT_EQ(pixelAt(gauge, 3, 10), lightGray);
    EXPECT_EQ(pixelAt(gauge, 1, 10), black); // the border is untouched

    // The gauge still holds -0.25 here, so the bar is set again before the border types are
    // compared against a half-filled gauge.
    gauge.setPercentage(0.5f);
    gauge.setBorderStyle(GaugeView::LineBorder);
    EXPECT_EQ(pixelAt(gauge, 0, 0), black);
    EXPECT_EQ(pixelAt(gauge, 103, 19), black);
    EXPECT_NE(pixelAt(gauge, 1, 1), black); // one line only
    // 7 is stored as given and, like NoBorder, leaves the corner neither black nor dark grey while
    // the bar is still painted.
    for (int type : { int(GaugeView::NoBorder), 7 }) {
        SCOPED_TRACE(type);
        gauge.setBorderStyle(type);
        EXPECT_EQ(gauge.borderType(), type);
        EXPECT_NE(pixelAt(gauge, 0, 0), black);
        EXPECT_NE(pixelAt(gauge, 0, 0), darkGray);
        EXPECT_EQ(pixelAt(gauge, 3, 10), blue);
        EXPECT_EQ(pixelAt(gauge, 60, 10), lightGray);
    }
}

// --- The progress window --------------------------------------------------------------

class ProgressWindowTest : public ::testing::Test {
protected:
    // A new fixture, and with it a new folder, is made for each test, so a frame saved by one
    // cannot place the window of another.
    void SetUp() override { UserDefaults::useStorageFile(dir.filePath(QStringLiteral("defaults.ini"))); }
    // Runs before the members are destroyed, so the defaults have left the temporary folder by the
    // time it is deleted.
    void TearDown() override { UserDefaults::useStorageFile(UserDefaults::defaultStoragePath()); }

    // A click on the button, posted: it waits in the queue until the
    // monitor's session handles the window's events.
    static void postClick(QWidget* button)
    {
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        // The event must come from new, because postEvent takes ownership and the queue deletes it
        // after delivery.
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        // A release names the left button as its cause but reports no buttons still held, unlike
        // the press.
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                            Qt::NoButton, Qt::NoModifier));
    }

    QTemporaryDir dir;
    Application app;
};

// Cancelling sets a flag that makes the percentage calls return false and change nothing.
// nextStepTitle moves on regardless, and endTiming clears the flag for the next run.
TEST_F(ProgressWindowTest, TheGaugeFollowsTheStepsAndCancelStopsOnlyPercentageDone)
{
    const auto monitor = TimeMonitor::new_();
    ASSERT_TRUE(monitor->window());
    ASSERT_TRUE(monitor->gaugeView() && monitor->titleTextField() && monitor->doneField() && monitor->cancelButton());
    EXPECT_FALSE(monitor->inUse());
    EXPECT_FALSE(monitor->window()->isVisible());

    monitor->setWindowTitle(QStringLiteral("Exporting HTML"));
    monitor->beginTiming(nullptr);
    EXPECT_TRUE(monitor->inUse());
    EXPECT_TRUE(monitor->window()->isVisible());
    EXPECT_EQ(monitor->window()->title(), QStringLiteral("Exporting HTML"));
    EXPECT_EQ(modalWindow(), monitor->window());
    EXPECT_EQ(QApplication::activeModalWidget(), monitor->window()->widget());
    EXPECT_EQ(monitor->window()->frameAutosaveName(), QStringLiteral("Progress_Monitor"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor->window()->widget()));

    EXPECT_TRUE(monitor->percentageDoneDone(0.25f, 3));
    EXPECT_EQ(monitor->gaugeView()->percentage(), 0.25f);
    EXPECT_EQ(monitor->doneField()->text(), QStringLiteral("3"));
    // The gauge on screen: a quarter of the inner width is filled.
    const QImage shown = monitor->gaugeView()->grab().toImage();
    // Takes off the 2-point inset on both sides. The samples sit two pixels either side of the
    // quarter mark, so rounding of inner / 4 cannot upset them.
    const int inner = shown.width() - 4;
    EXPECT_EQ(shown.pixel(2 + inner / 4 - 2, shown.height() / 2) & 0xffffff, blue);
    EXPECT_EQ(shown.pixel(2 + inner / 4 + 2, shown.height() / 2) & 0xffffff, lightGray);

    // The user presses Cancel; the click is handled by the next step.
    postClick(monitor->cancelButton());
    EXPECT_FALSE(monitor->userCanceled());
    // The step that takes in the click still counts: it moves the gauge to 0.5 and returns true,
    // yet leaves userCanceled set. Refusal begins with the call after it.
    EXPECT_TRUE(monitor->percentageDone(0.5f));
    EXPECT_TRUE(monitor->userCanceled());
    EXPECT_EQ(monitor->gaugeView()->percentage(), 0.5f);

    EXPECT_FALSE(monitor->percentageDone(0.75f));
    EXPECT_FALSE(monitor->percentageDoneDone(0.9f, 9));
    EXPECT_EQ(monitor->gaugeView()->percentage(), 0.5f);
    EXPECT_EQ(monitor->doneField()->text(), QStringLiteral("3"));
    // The window stays until the operation ends it; nextStep still moves on.
    EXPECT_TRUE(monitor->window()->isVisible());
    monitor->nextStepTitle(0.8f, QStringLiteral("Writing page 2"));
    EXPECT_EQ(monitor->gaugeView()->percentage(), 0.8f);
    EXPECT_EQ(monitor->titleTextField()->text(), QStringLiteral("Writing page 2"));

    monitor->endTiming(nullptr);
    EXPECT_FALSE(monitor->inUse());
    EXPECT_FALSE(monitor->userCanceled());
    EXPECT_FALSE(monitor->window()->isVisible());
    EXPECT_EQ(modalWindow(), nullptr);

    // Opened again: a fresh start.
    monitor->beginTiming(nullptr);
    EXPECT_FALSE(monitor->userCanceled());
    EXPECT_EQ(monitor->gaugeView()->percentage(), 0);
    EXPECT_TRUE(monitor->titleTextField()->text().isEmpty());
    EXPECT_TRUE(monitor->percentageDone(0.1f));
    monitor->cantCancel();
    EXPECT_EQ(monitor->cancelButton(), nullptr);
    // qWait also runs deferred deletions, so the search by object name sees the widget tree after
    // them.
    QTest::qWait(10);
    EXPECT_EQ(monitor->window()->widget()->findChild<QAbstractButton*>(QStringLiteral("CancelButton")), nullptr);
    monitor->endTiming(nullptr);
}

TEST_F(ProgressWindowTest, TheWindowReopensWhereTheUserLeftIt)
{
    // Declared outside the block because the first monitor's pointer ends with it; the second
    // monitor then has to find the position in the defaults.
    Point moved;
    {
        const auto monitor = TimeMonitor::new_();
        monitor->beginTiming(nullptr);
        Window* window = monitor->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        const Point start = window->frame().origin;
        // Moved by the user.
        window->widget()->windowHandle()->setPosition(int(start.x) + 40, 70);
        // The window system may report a move late, so the frame is polled for up to two seconds
        // instead of being read at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->frame().origin.x == start.x + 40; }, 2000));
        monitor->percentageDone(0.5f);
        moved = window->frame().origin;
        monitor->endTiming(nullptr);
    }
    EXPECT_FALSE(UserDefaults::standard().stringForKey(QStringLiteral("Window Frame Progress_Monitor")).isEmpty());

    const auto next = TimeMonitor::new_();
    next->beginTiming(nullptr);
    EXPECT_EQ(next->window()->frame().origin, moved);
    next->endTiming(nullptr);
}

TEST_F(ProgressWindowTest, FreeingAnOpenMonitorEndsItAndSaysSo)
{
    auto monitor = TimeMonitor::new_();
    monitor->beginTiming(nullptr);
    // A QPointer turns null when its widget is destroyed, which lets the test check for that after
    // the monitor is gone.
    QPointer<QWidget> widget = monitor->window()->widget();
    ASSERT_EQ(modalWindow(), monitor->window());
    {
        test::LogCapture log;
        monitor.reset();
        EXPECT_EQ(log.messages, QStringList { "Attempting to free a time monitor that's in use" });
    }
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_TRUE(widget.isNull());
}

class MonitorWithoutWindow : public TimeMonitor {
public:
    // Returning false sends initStuff down its failure path, which logs one message and leaves
    // window() null.
    bool loadNib() override { return false; }
};

// A Qt message handler is a plain function and cannot capture a local list, so it reaches the list
// through this pointer. While it is null, messages are dropped.
QStringList* capturedLog = nullptr;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedLog)
        capturedLog->append(text);
}

TEST_F(ProgressWindowTest, AMonitorWhoseWindowCannotBeBuiltSaysSoAndActsOnNothing)
{
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    auto monitor = std::make_shared<MonitorWithoutWindow>();
    // make_shared builds the subclass without going through new_(), so the set-up step is called
    // by hand.
    monitor->initStuff();
    qInstallMessageHandler(previous);
    // Cleared only after the previous handler is back, so captureLog cannot reach the local list
    // once the test has ended.
    capturedLog = nullptr;
    EXPECT_EQ(log, QStringList { QStringLiteral("couldn't load TimeMonitor") });

    EXPECT_EQ(monitor->window(), nullptr);
    monitor->beginTiming(nullptr);
    // The monitor counts as in use even though there is no window to open a modal session for.
    EXPECT_TRUE(monitor->inUse());
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_TRUE(monitor->percentageDoneDone(0.5f, 1));
    monitor->nextStepTitle(0.6f, QStringLiteral("title"));
    monitor->setTitle(QStringLiteral("t"));
    monitor->cantCancel();
    // With no button to click, stop is called directly; the next percentageDone is refused just as
    // after Cancel.
    monitor->stop(nullptr);
    EXPECT_FALSE(monitor->percentageDone(0.7f));
    monitor->endTiming(nullptr);
    EXPECT_FALSE(monitor->inUse());
}

TEST_F(ProgressWindowTest, TheSplashPanelFloatsAndShowsTheVersion)
{
    const auto splash = SplashTimeMonitor::new_();
    // The cast gives null for a plain Window, and the assertion then ends the test before panel is
    // used.
    auto* panel = dynamic_cast<Panel*>(splash->window());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isFloatingPanel());
    ASSERT_TRUE(splash->versionField());
    // Compared with what Version reports, not with fixed text, so a new version number does not
    // break the test.
    EXPECT_EQ(splash->versionField()->text(), Version::new_()->versionString());
    ASSERT_TRUE(splash->userNameField());
    EXPECT_TRUE(splash->userNameField()->text().isEmpty());
    EXPECT_FALSE(splash->inUse());

    splash->beginTiming(nullptr);
    EXPECT_TRUE(panel->isVisible());
    splash->nextStepTitle(0.3f, QStringLiteral("Loading inspectors"));
    EXPECT_EQ(splash->titleTextField()->text(), QStringLiteral("Loading inspectors"));
    EXPECT_EQ(splash->gaugeView()->percentage(), 0.3f);
    splash->endTiming(nullptr);
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
} // namespace moldra
