/*
 * Turns left-button presses, moves and releases into points with y up, and leaves their meaning
 * and the drawing to the subclass through dragTo, releaseAt and paintFace. A press only starts
 * tracking and notes the place, so a click without a move reaches the subclass through releaseAt
 * alone. Moves and releases count only while tracking is on.
 */
#include "inspectors/picker_view.h"

#include "framework/app_kestrin.h"
#include "inspectors/sunken_well.h"
#include "platform/cursor.h"
#include "platform/window_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace moldra {

MOLDRA_DEFINE_CLASS(PickerView, Responder, 0)

PickerView::PickerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PickerView::~PickerView()
{
    // A control destroyed in mid-drag gets no release, so the cursor it pushed is popped here.
    if (pushedCursor_)
        Cursor::pop();
}

Window* PickerView::window() const
{
    return WindowWidget::windowOf(QWidget::window());
}

QPointF PickerView::yUp(QPointF widgetPoint) const
{
    // In a control 60 high, a widget y of 10 becomes 50.
    return { widgetPoint.x(), height() - widgetPoint.y() };
}

void PickerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSunkenWell(*this, painter);
    painter.setRenderHint(QPainter::Antialiasing);
    // The faces are drawn about the centre with y up.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(1, -1);
    paintFace(painter);
}

void PickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || tracking_)
        return;
    // Command stands on Qt's Control key.
    if ((event->modifiers() & Qt::ControlModifier) && commandClick())
        return;
    tracking_ = true;
    if (const Cursor* cross = AppKestrin::crossCursor()) {
        cross->push();
        pushedCursor_ = true;
    }
    last_ = yUp(event->position());
}

void PickerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF point = yUp(event->position());
    if (point == last_)
        return;
    last_ = point;
    dragTo(point);
    // Shown at once, as the mouse moves: only this control is painted.
    repaint();
}

void PickerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!tracking_ || event->button() != Qt::LeftButton)
        return;
    // Tracking ends first, so isTracking() is already false and the cursor restored when releaseAt
    // tells the owner.
    endTracking();
    last_ = yUp(event->position());
    releaseAt(last_);
    update();
}

void PickerView::endTracking()
{
    tracking_ = false;
    if (pushedCursor_)
        Cursor::pop();
    pushedCursor_ = false;
}

} // namespace moldra
