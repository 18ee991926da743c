/*
 * Shows the picture of the user's last run, starts new runs and tracks the rubber band.
 * executePostScriptData turns the code into a job and hands it to the shared server; the outcome
 * comes back to finishRun, which may replace the picture and sets the window's title and the Stop
 * button. Since the server is shared, a run started from one view also blocks the others. Dragging
 * the mouse runs an event loop of its own and leaves its rectangle in a variable common to all
 * views. Points are kept with y upwards and flipped on the way from and to the widget.
 */
#include "product/yap_output.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"
#include "platform/cursor.h"
#include "platform/event_pump.h"
#include "platform/format.h"
#include "platform/logging.h"
#include "platform/string_table.h"
#include "platform/user_defaults.h"
#include "platform/window.h"
#include "platform/window_widget.h"
#include "product/app_typhra_texts.h"
#include "product/yap_job.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(YapOutput, Responder, 0, )

namespace {

// The last rubber-band rectangle, shared by every output view.
Rect lastRubberBand;

// The texts of the default table.
QString localizable(const char* key)
{
    return localizedString(QStringLiteral("Localizable"), QString::fromLatin1(key));
}

// The longest start a server is waited for, however long NSNetTimeout
// asks: an hour.
constexpr double kLongestStartSeconds = 3600;

QImage whitePicture(Size size)
{
    // Parts of a point round up (595.2 gives 596), while the small subtraction keeps rounding
    // noise just above a whole number from adding a pixel. A size of 0 still gives one pixel, so
    // the picture is not null for lack of size.
    const int width = std::max(1, int(std::ceil(size.width - 1e-6)));
    const int height = std::max(1, int(std::ceil(size.height - 1e-6)));
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

} // namespace

namespace yapTexts {

QString busy()
{
    return localizable("BUSY");
}

QString couldNotConnect()
{
    return localizable("Could not connect to window server.");
}

QString executionTime(int milliseconds)
{
    return stringWithFormat(appTexts::moldra("Postscript Output (Execution Time %d ms)"), milliseconds);
}

QString runEnding(const UserCodeServer::Outcome& outcome, int timeLimitMs)
{
    using Ending = UserCodeServer::Ending;
    switch (outcome.ending) {
    case Ending::Finished:
        return executionTime(outcome.runMs);
    case Ending::PostScriptError:
        // VMerror is the one error reported with the memory limit in place of the offending
        // command, since the limit tells the user more.
        if (outcome.errorName == u"VMerror")
            return stringWithFormat(appTexts::moldra("PostScript error: VMerror (the code may use at most %d MB)"),
                                    UserCodeServer::memoryLimitMB);
        if (outcome.offendingCommand.isEmpty())
            return stringWithFormat(appTexts::moldra("PostScript error: %@"), outcome.errorName);
        return stringWithFormat(appTexts::moldra("PostScript error: %@; OffendingCommand: %@"), outcome.errorName,
                                outcome.offendingCommand);
    case Ending::Stopped:
        return appTexts::moldra("Stopped");
    case Ending::TimeLimit:
        // Whole seconds only: 90000 ms reads as 90, and 1500 ms as 1.
        return stringWithFormat(appTexts::moldra("Stopped at the time limit of %d seconds"), timeLimitMs / 1000);
    case Ending::NoServer:
        return couldNotConnect();
    case Ending::ServerFailed:
        return appTexts::moldra("The PostScript server ended during the run");
    }
    return QString();
}

} // namespace yapTexts

YapOutput::YapOutput(const Rect& frame, QWidget* parent)
    : QWidget(parent)
    , frameSize_(frame.size)
    , picture_(whitePicture(frame.size))
{
    setObjectName(QStringLiteral("YapOutput"));
    // The widget is kept exactly as large as the picture. The attribute below tells Qt not to
    // clear the background, so paintEvent has to cover the whole exposed area, which the opaque
    // picture does only while the sizes agree.
    setFixedSize(picture_.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

YapOutput::~YapOutput() = default;

Window* YapOutput::window() const
{
    return WindowWidget::windowOf(this);
}

void YapOutput::setFrameSize(Size size)
{
    if (size == frameSize_)
        return;
    frameSize_ = size;
    // The picture keeps its bottom-left part: the origin of the view's
    // coordinates stays where it was.
    QImage resized = whitePicture(size);
    {
        // The block ends the painter before the image is assigned to picture_. Growing from 400 to
        // 500 rows draws the old picture at y = 100; shrinking to 300 draws it at -100 and cuts
        // off the top rows.
        QPainter painter(&resized);
        painter.drawImage(0, resized.height() - picture_.height(), picture_);
    }
    picture_ = resized;
    setFixedSize(picture_.size());
    update();
}

Rect YapOutput::copyRect()
{
    return lastRubberBand;
}

Point YapOutput::viewPoint(const QPointF& widgetPoint) const
{
    // In a view 400 high, widget y 100 becomes 300.
    return Point(float(widgetPoint.x()), float(frameSize_.height - widgetPoint.y()));
}

void YapOutput::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (picture_.isNull()) {
        qCWarning(lcApp, "Displaying YapOutput too early");
        return;
    }
    // Only the exposed part is copied. bandAnchor_ has a value just during a drag, so at other
    // times painting ends here.
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
    if (!bandAnchor_)
        return;
    // The rubber band: a line across the view each way through the anchor
    // and the rectangle from the anchor to the mouse, in dark grey, one
    // pixel wide.
    painter.setPen(QPen(QColor(85, 85, 85), 0));
    const auto widgetPoint = [this](Point p) { return QPointF(p.x, frameSize_.height - p.y); };
    const QPointF anchor = widgetPoint(*bandAnchor_);
    painter.drawLine(QPointF(0, anchor.y()), QPointF(width(), anchor.y()));
    painter.drawLine(QPointF(anchor.x(), 0), QPointF(anchor.x(), height()));
    // Dragging left or up gives a negative width or height, which normalized() turns round.
    painter.drawRect(QRectF(anchor, widgetPoint(bandPoint_)).normalized());
}

void YapOutput::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // mouseDown needs the pump's own event, not Qt's. The type is checked because the pump's
    // current event need not be the press that Qt is delivering.
    const Event down = EventPump::shared().currentEvent();
    if (down.is(EventType::LeftMouseDown))
        mouseDown(down);
}

// Returns only at the mouse-up, or when the pump delivers no event; until then this loop takes the
// drag events itself.
void YapOutput::mouseDown(const Event& event)
{
    if (const Cursor* cross = AppKestrin::crossCursor())
        cross->setOnView(this);
    const Point anchor = viewPoint(toQPointF(event.locationIn(this)));
    bandAnchor_ = anchor;
    bandPoint_ = anchor;
    repaint();

    EventPump& pump = EventPump::shared();
    Point last = anchor;
    for (;;) {
        const Event e = pump.nextEventMatchingMask(LeftMouseDraggedMask | LeftMouseUpMask);
        if (!e || e.is(EventType::LeftMouseUp))
            break;
        const Point p = viewPoint(toQPointF(e.locationIn(this)));
        // Events that don't move the point are skipped. repaint draws at once, where update would
        // wait for Qt to deliver a paint event.
        if (!(p == last)) {
            bandPoint_ = p;
            last = p;
            repaint();
        }
    }
    // Built from the last dragged point; the position of the mouse-up itself is not read. Anchor
    // (200, 300) and last point (120, 350) give origin (120, 300) and size 80 x 50. A click
    // without a drag stores an empty rectangle over the earlier one.
    lastRubberBand = Rect(std::min(anchor.x, last.x), std::min(anchor.y, last.y), std::abs(last.x - anchor.x),
                          std::abs(last.y - anchor.y));
    // Cleared before the update, so the next painting leaves out the band.
    bandAnchor_.reset();
    update();
    Cursor::arrowCursor().setOnView(this);
}

int YapOutput::serverStartTimeoutMs()
{
    // NSHost and NSPSName name a remote server; there is none, so only the
    // timeout is read.
    bool ok = false;
    const double seconds = UserDefaults::standard().stringForKey(QStringLiteral("NSNetTimeout")).toDouble(&ok);
    // Written as !(seconds > 0) so that NaN fails as well as 0 and negative values.
    if (!ok || !(seconds > 0) || !std::isfinite(seconds))
        return 60000;
    // The cap comes before the multiplication, so the result is at most 3,600,000 and fits an int.
    // Rounding up keeps a tiny positive setting from becoming 0 ms; 2.5 seconds gives 2500.
    return int(std::ceil(std::min(seconds, kLongestStartSeconds) * 1000));
}

bool YapOutput::isExecuting()
{
    return UserCodeServer::shared().isRunning();
}

void YapOutput::setStopButton(QAbstractButton* button)
{
    stopButton_ = button;
    // A button attached during a run must be enabled right away, not only at the next change.
    showRunning(isExecuting());
}

void YapOutput::showRunning(bool running)
{
    if (stopButton_)
        stopButton_->setEnabled(running);
}

void YapOutput::setOutputTitle(const QString& title)
{
    if (Window* output = window())
        output->setTitle(title);
}

void YapOutput::executePostScriptData(const QByteArray& data)
{
    UserCodeServer& server = UserCodeServer::shared();
    if (server.isRunning()) {
        QApplication::beep();
        return;
    }
    const bool grid = KNGetDefaultBoolValue(QStringLiteral("GridShownInUserPS"));
    UserCodeServer::Request request;
    const QSizeF page(frameSize_.width, frameSize_.height);
    // runJob writes the picture into the text before it returns, so the pointer to picture_ isn't
    // needed afterwards.
    request.postScript = yap::runJob(data, page, grid, clearCache_ ? nullptr : &picture_);
    request.pageSize = page;
    request.startTimeoutMs = serverStartTimeoutMs();

    // The title is set and the window displayed before the run starts, so BUSY is seen from the
    // beginning.
    setOutputTitle(yapTexts::busy());
    if (Window* output = window()) {
        output->display();
        output->orderFront();
    }
    server.run(std::move(request), this, [this](const UserCodeServer::Outcome& outcome) { finishRun(outcome); });
    showRunning(true);
}

void YapOutput::stopExecution(Object*)
{
    UserCodeServer::shared().stop();
}

void YapOutput::finishRun(const UserCodeServer::Outcome& outcome)
{
    using Ending = UserCodeServer::Ending;
    const QString title = yapTexts::runEnding(outcome, UserCodeServer::shared().timeLimitMs());
    // The size test drops a picture whose view was resized during the run, as it would no longer
    // match the widget. The conversion keeps the picture in the opaque format that painting relies
    // on.
    if ((outcome.ending == Ending::Finished || outcome.ending == Ending::PostScriptError)
        && outcome.picture.size() == picture_.size())
        picture_ = outcome.picture.convertToFormat(QImage::Format_RGB32);
    if (outcome.ending != Ending::Finished)
        qCInfo(lcApp).noquote() << "PostScript window:" << title << outcome.message;
    update();
    setOutputTitle(title);
    showRunning(false);
}

} // namespace moldra
