/*
 * Shows a small progress window in a modal session while a long task runs on the caller's side.
 * The task calls beginTiming, reports through percentageDone, percentageDoneDone or nextStepTitle,
 * and finishes with endTiming. Each report updates the widgets and gives the session a turn.
 * Cancel only sets a flag, which the task meets as a false answer from a later percentageDone or
 * percentageDoneDone; stopping the work is left to the task.
 */
#include "framework/time_monitor.h"

#include "framework/gauge_view.h"
#include "platform/logging.h"
#include "platform/modal_session.h"
#include "platform/screen.h"
#include "platform/window.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(TimeMonitor, Object, 0,
    info.addAction("stop:", actionOf(&TimeMonitor::stop));
    info.addAction("beginTiming:", actionOf(&TimeMonitor::beginTiming));
    info.addAction("endTiming:", actionOf(&TimeMonitor::endTiming));)

QString progressMonitorFrameName()
{
    return QStringLiteral("Progress_Monitor");
}

// With a visible frame of 1000 by 800 at the origin, a 380 by 110 window gets the origin (500 -
// 190, 400 - 55) = (310, 345).
Rect centeredOnScreen(Size size)
{
    const Rect screen = mainScreenVisibleFrame();
    return Rect(screen.midX() - size.width / 2, screen.midY() - size.height / 2, size.width, size.height);
}

TimeMonitor::TimeMonitor() = default;

TimeMonitor::~TimeMonitor()
{
    // A session still open is ended here, while the window and the gauge still exist.
    if (inUse_) {
        qCWarning(lcApp, "Attempting to free a time monitor that's in use");
        endTiming(nullptr);
    }
    if (window_)
        window_->setDelegate(nullptr);
}

std::shared_ptr<TimeMonitor> TimeMonitor::new_()
{
    auto monitor = std::make_shared<TimeMonitor>();
    monitor->initStuff();
    return monitor;
}

TimeMonitor* TimeMonitor::initStuff()
{
    // A failed load is only logged: the other methods test the widgets and the session before
    // using them.
    if (!loadNib())
        qCWarning(lcApp).noquote() << "couldn't load" << interfaceName();
    inUse_ = false;
    return this;
}

void TimeMonitor::setWindow(std::unique_ptr<Window> window)
{
    // The old window lets go of its delegate first, because the assignment to ownedWindow_
    // destroys it.
    if (window_)
        window_->setDelegate(nullptr);
    ownedWindow_ = std::move(window);
    window_ = ownedWindow_.get();
    if (window_)
        window_->setDelegate(this);
}

bool TimeMonitor::loadNib()
{
    // Widgets need a QApplication; a plain QCoreApplication is not enough.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // Until the user moves it, the window opens in the middle of the screen.
    auto window = std::make_unique<Window>(centeredOnScreen(Size(380, 110)), TitledWindowMask);
    window->widget()->setObjectName(QStringLiteral("TimeMonitor"));

    auto* content = new QWidget;
    auto* icon = new QToolButton(content);
    icon->setObjectName(QStringLiteral("AppIconButton"));
    icon->setIcon(QApplication::windowIcon());
    icon->setIconSize(QSize(48, 48));
    icon->setAutoRaise(true);
    icon->setFocusPolicy(Qt::NoFocus);
    auto* title = new QLabel(content);
    title->setObjectName(QStringLiteral("TitleTextField"));
    auto* gauge = new GaugeView(content);
    gauge->setObjectName(QStringLiteral("GaugeView"));
    gauge->setFixedHeight(18);
    gauge->setMinimumWidth(200);
    auto* done = new QLabel(content);
    done->setObjectName(QStringLiteral("DoneField"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // With content as the context object, Qt drops the connection when content is destroyed.
    QObject::connect(cancel, &QPushButton::clicked, content, [this] { stop(nullptr); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(done);
    bottom->addStretch();
    bottom->addWidget(cancel);
    auto* column = new QVBoxLayout;
    column->addWidget(title);
    column->addWidget(gauge);
    column->addLayout(bottom);
    auto* row = new QHBoxLayout(content);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(column, 1);
    window->setContentView(content);

    setTitleTextField(title);
    setGaugeView(gauge);
    setAppIconButton(icon);
    setCancelButton(cancel);
    setDoneField(done);
    // Comes last because it moves the window away, leaving the local pointer null.
    setWindow(std::move(window));
    return true;
}

void TimeMonitor::beginTiming(Object*)
{
    // A monitor opened again without being closed first starts over.
    if (theSession_) {
        endModalSession(theSession_);
        theSession_ = nullptr;
    }
    if (gaugeView_)
        gaugeView_->setPercentage(0);
    if (titleTextField_)
        titleTextField_->setText(QString());
    // A cancel left from an earlier run would make the first percentageDone answer false.
    userCanceled_ = false;
    if (window_) {
        window_->setFrameUsingName(progressMonitorFrameName());
        theSession_ = beginModalSessionForWindow(*window_);
        window_->setFrameAutosaveName(progressMonitorFrameName());
    }
    inUse_ = true;
}

void TimeMonitor::step(float fraction)
{
    if (gaugeView_)
        gaugeView_->setPercentage(fraction);
    if (theSession_)
        runModalSession(theSession_);
}

// The flag is tested before the step. If stop runs during the session's turn at 0.5, that call
// still answers true and the next one, say at 0.6, answers false without moving the gauge.
bool TimeMonitor::percentageDone(float fraction)
{
    if (userCanceled_)
        return false;
    step(fraction);
    return true;
}

bool TimeMonitor::percentageDoneDone(float fraction, int done)
{
    if (userCanceled_)
        return false;
    if (doneField_)
        doneField_->setText(QString::number(done));
    step(fraction);
    return true;
}

// Does not test for a cancel and answers nothing, so the task learns of one only from
// percentageDone or percentageDoneDone.
void TimeMonitor::nextStepTitle(float fraction, const QString& title)
{
    setTitle(title);
    if (gaugeView_)
        gaugeView_->setPercentage(fraction);
    if (window_)
        window_->display();
    if (theSession_)
        runModalSession(theSession_);
}

void TimeMonitor::stop(Object*)
{
    userCanceled_ = true;
}

void TimeMonitor::endTiming(Object*)
{
    if (gaugeView_)
        gaugeView_->stopAnimation(this);
    if (theSession_) {
        endModalSession(theSession_);
        theSession_ = nullptr;
    }
    if (window_) {
        window_->orderOut();
        // Another monitor may open its window under the same name.
        window_->setFrameAutosaveName(QString());
    }
    // Forgets the cancel, so a task must act on a false answer before it calls endTiming.
    userCanceled_ = false;
    inUse_ = false;
}

void TimeMonitor::cantCancel()
{
    if (!cancelButton_)
        return;
    // Hidden at once, since deleteLater waits for the event loop. With the pointer cleared, a
    // second call does nothing, and beginTiming does not bring the button back.
    cancelButton_->hide();
    // It may be in the middle of its own click.
    cancelButton_->deleteLater();
    cancelButton_ = nullptr;
}

void TimeMonitor::setTitle(const QString& title)
{
    if (!titleTextField_)
        return;
    titleTextField_->setText(title);
    // Paints immediately, as a busy task may not return to the event loop soon.
    titleTextField_->repaint();
}

void TimeMonitor::setWindowTitle(const QString& title)
{
    if (window_)
        window_->setTitle(title);
}

void TimeMonitor::windowDidMove(Window& sender)
{
    // beginTiming restores the frame by this same name, so the next run opens where the user left
    // the window.
    sender.saveFrameUsingName(progressMonitorFrameName());
}

} // namespace moldra
