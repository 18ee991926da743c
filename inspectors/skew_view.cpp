#include "inspectors/skew_view.h"

#include "platform/color.h"

#include <QPainter>
#include <QPainterPath>

namespace moldra {

MOLDRA_DEFINE_CLASS(SkewView, ShearView, 0)

namespace {

// The box leaning to the corner (x, y): its top edge 2 * half wide centred
// on the corner, its bottom edge opposite, and a square handle of half-side
// `handle` on the corner.
void paintSkewBox(QPainter& painter, QPointF corner, double half, double handle)
{
    const QPointF across(half, 0);
    QPainterPath box(corner - across);
    box.lineTo(corner + across);
    box.lineTo(-corner + across);
    box.lineTo(-corner - across);
    box.closeSubpath();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(box);
    painter.fillRect(QRectF(corner - QPointF(handle, handle), QSizeF(2 * handle, 2 * handle)), Qt::black);
}

} // namespace

SkewView::SkewView(QWidget* parent) : ShearView(parent, Point(0, 1))
{
    setFixedSize(sizeHint());
}

SkewView::~SkewView() = default;

void SkewView::paintFace(QPainter& painter)
{
    painter.setPen(QPen(Color::lightGray().toQColor(), 0));
    painter.drawLine(QPointF(-80, 0), QPointF(80, 0));
    painter.drawLine(QPointF(0, -60), QPointF(0, 60));
    painter.drawLine(QPointF(-30, 30), QPointF(30, 30));
    painter.drawLine(QPointF(-30, -30), QPointF(30, -30));
    paintSkewBox(painter, QPointF(kScale * xShear(), kScale * yShear()), 20, 3);
}

} // namespace moldra
