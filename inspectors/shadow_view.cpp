#include "inspectors/shadow_view.h"

#include "platform/color.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace moldra {

MOLDRA_DEFINE_CLASS(ShadowView, ShearView, 0)

namespace {

// A line from the centre to the tip and a filled head of sides `head`.
void paintArrow(QPainter& painter, QPointF tip, double head, const QColor& color)
{
    if (tip.isNull())
        return;
    painter.setPen(QPen(color, 0));
    painter.drawLine(QPointF(0, 0), tip);
    const double angle = std::atan2(tip.y(), tip.x());
    const double side = 150 * std::numbers::pi / 180;
    QPainterPath path(tip);
    path.lineTo(tip + head * QPointF(std::cos(angle + side), std::sin(angle + side)));
    path.lineTo(tip + head * QPointF(std::cos(angle - side), std::sin(angle - side)));
    path.closeSubpath();
    painter.fillPath(path, color);
}

// A ring with eight rays around it.
void paintSun(QPainter& painter, QPointF at, const QColor& color)
{
    painter.setPen(QPen(color, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, 1.75, 1.75);
    for (int ray = 0; ray < 8; ++ray) {
        const double a = ray * std::numbers::pi / 4;
        const QPointF direction(std::cos(a), std::sin(a));
        painter.drawLine(at + 8 * direction, at + 12 * direction);
    }
}

} // namespace

ShadowView::ShadowView(QWidget* parent) : ShearView(parent, Point(0, -1))
{
    setFixedSize(sizeHint());
}

ShadowView::~ShadowView() = default;

void ShadowView::paintFace(QPainter& painter)
{
    painter.setPen(QPen(Color::lightGray().toQColor(), 0));
    painter.drawLine(QPointF(-30, 30), QPointF(30, 30));
    painter.drawLine(QPointF(-30, -30), QPointF(30, -30));
    painter.drawLine(QPointF(0, -60), QPointF(0, 60));
    painter.drawLine(QPointF(-90, 0), QPointF(90, 0));
    const QPointF shadow(kScale * xShear(), kScale * yShear());
    // While the light is dragged the arrow is drawn light, the sun black.
    paintArrow(painter, shadow, 5, isTracking() ? Color::lightGray().toQColor() : QColor(Qt::black));
    paintSun(painter, -shadow, Qt::black);
}

} // namespace moldra
