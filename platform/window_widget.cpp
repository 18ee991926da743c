/*
 * Turns the Qt events of a top-level widget into calls on the Window it shows. Activation, closing
 * and hiding go to the window directly, while moves and resizes meet in reportGeometry, which
 * reports only what differs from the geometry last reported. The widget can outlive its window,
 * which is why the handlers test window_ first.
 */
#include "platform/window_widget.h"

#include "platform/screen.h"
#include "platform/window.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QMoveEvent>
#include <QResizeEvent>

namespace moldra {

WindowWidget::WindowWidget(Window* window, Qt::WindowFlags flags)
    : QWidget(nullptr, flags)
    , window_(window)
{
    // Closing hides; the Window decides when its widget goes away.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

WindowWidget::~WindowWidget() = default;

Window* WindowWidget::windowOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const auto* top = dynamic_cast<const WindowWidget*>(widget->window());
    return top ? top->window_ : nullptr;
}

bool WindowWidget::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && window_)
        window_->widgetActivated();
    return QWidget::event(event);
}

void WindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (window_)
        window_->layoutWidget();
    reportGeometry(event->spontaneous());
}

void WindowWidget::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    reportGeometry(event->spontaneous());
}

void WindowWidget::reportGeometry(bool spontaneous)
{
    if (!window_)
        return;
    // Dragging the bottom edge down by 10 keeps Qt's top-left corner but lowers the frame's origin
    // by 10, so it counts as a move and a resize.
    const QRect now = geometry();
    // A move is a change of the frame's origin, its bottom-left corner.
    const bool moved = screenRectFromQt(now).origin != screenRectFromQt(reported_).origin;
    const bool resized = now.size() != reported_.size();
    if (resized && spontaneous) {
        const Size proposed(float(now.width()), float(now.height()));
        const Size answer = window_->widgetWillResize(proposed);
        if (answer != proposed) {
            // Our own resize reports itself, the move included.
            resize(qMax(1, int(answer.width + 0.5f)), qMax(1, int(answer.height + 0.5f)));
            // Unchanged geometry means the resize had no effect and sent no nested report, so this
            // one goes on.
            if (geometry() != now)
                return;
        }
    }
    // Stored before the calls below, so a change of geometry made during them is compared with
    // this one.
    reported_ = now;
    if (moved)
        window_->widgetMoved();
    if (resized && window_)
        window_->widgetResized();
}

void WindowWidget::closeEvent(QCloseEvent* event)
{
    if (!window_) {
        event->accept();
        return;
    }
    // With closing_ set the question is skipped and the close cannot be refused.
    if (!window_->closing_ && !window_->widgetShouldClose()) {
        event->ignore();
        return;
    }
    if (window_)
        window_->widgetWillClose();
    event->accept();
}

void WindowWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide is the window being minimized; it stays ours.
    if (window_ && !event->spontaneous() && !changingFlags_)
        window_->widgetLeftScreen();
}

} // namespace moldra
