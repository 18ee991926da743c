/*
 * Re-sends each mouse event to the covered widget, with its position converted by way of the
 * global point, and passes the widget's answer back.
 */
#include "product/help_cover_view.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace moldra {

HelpCoverView::HelpCoverView(QWidget* parent) : QWidget(parent) { }

QWidget* HelpCoverView::hitTest(const QPoint& point) const
{
    return geometry().contains(point) ? realUIObject_.data() : nullptr;
}

void HelpCoverView::forward(QMouseEvent* event)
{
    // hitTest compares with geometry(), which is in the parent's coordinates: in a view at (10,
    // 20), a local (5, 5) is tested as (15, 25).
    QWidget* control = hitTest(mapToParent(event->position().toPoint()));
    if (!control) {
        event->ignore();
        return;
    }
    const QPointF global = event->globalPosition();
    QMouseEvent moved(event->type(), control->mapFromGlobal(global), global, event->button(), event->buttons(),
        event->modifiers());
    QCoreApplication::sendEvent(control, &moved);
    // Without this, Qt would not learn whether the control took the event.
    event->setAccepted(moved.isAccepted());
}

void HelpCoverView::mousePressEvent(QMouseEvent* event)
{
    forward(event);
}

void HelpCoverView::mouseReleaseEvent(QMouseEvent* event)
{
    forward(event);
}

void HelpCoverView::mouseMoveEvent(QMouseEvent* event)
{
    forward(event);
}

void HelpCoverView::mouseDoubleClickEvent(QMouseEvent* event)
{
    forward(event);
}

} // namespace moldra
