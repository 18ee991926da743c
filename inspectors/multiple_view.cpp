/*
 * Draws a copy offset as a cross and turns a mouse drag into a new one. Points are measured from
 * the centre: dragTo sends the rounded offset to the inspector's fields only, while releaseAt
 * stores it and has the inspector apply it, which comes back through setOffset.
 */
#include "inspectors/multiple_view.h"

#include "inspectors/multiple_inspector.h"
#include "platform/color.h"

#include <QPainter>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(MultipleView, PickerView, 0)

namespace {

// A line from the centre to (x, y) and a cross of half-size `size` there.
void paintCross(QPainter& painter, QPointF at, double size, const QColor& color)
{
    painter.setPen(QPen(color, 0));
    painter.drawLine(QPointF(0, 0), at);
    painter.drawLine(at - QPointF(size, 0), at + QPointF(size, 0));
    painter.drawLine(at - QPointF(0, size), at + QPointF(0, size));
}

} // namespace

MultipleView::MultipleView(QWidget* parent) : PickerView(parent)
{
    setFixedSize(sizeHint());
}

MultipleView::~MultipleView() = default;

// Rounds to the nearest whole point, halves upward: 5 pixels give 5 / 3 + 0.5 = 2.17, so 2, and
// -4.5 pixels give -1.
float MultipleView::offsetFor(double pixels)
{
    return float(std::floor(pixels / kScale + 0.5));
}

void MultipleView::setOffset(float x, float y)
{
    deltaX_ = x;
    deltaY_ = y;
    update();
}

void MultipleView::dragTo(QPointF point)
{
    // deltaX_ and deltaY_ keep the old offset here, so the black cross stays put while the grey
    // one moves.
    tracked_ = point - centre();
    if (multController_)
        multController_->updateOffsets(offsetFor(tracked_.x()), offsetFor(tracked_.y()));
}

void MultipleView::releaseAt(QPointF point)
{
    tracked_ = point - centre();
    deltaX_ = offsetFor(tracked_.x());
    deltaY_ = offsetFor(tracked_.y());
    if (multController_)
        multController_->changeOffsets(deltaX_, deltaY_);
}

void MultipleView::paintFace(QPainter& painter)
{
    const double h3 = height() / 3.0;
    const QColor light = Color::lightGray().toQColor();
    painter.setPen(QPen(light, 0));
    painter.drawLine(QPointF(-h3, 0), QPointF(h3, 0));
    painter.drawLine(QPointF(0, -h3), QPointF(0, h3));
    // The painter's origin has to be the centre, where the axes cross; an offset of 2 lands 6
    // pixels from it.
    paintCross(painter, QPointF(kScale * deltaX_, kScale * deltaY_), 8, Qt::black);
    if (isTracking())
        paintCross(painter, tracked_, 8, light);
}

} // namespace moldra
