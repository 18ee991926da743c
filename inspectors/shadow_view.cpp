#include "inspectors/shadow_view.h"

#include "inspectors/effect_inspector.h"
#include "inspectors/shadow_inspector.h"
#include "platform/color.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace moldra {

MOLDRA_DEFINE_CLASS(ShadowView, PickerView, 0)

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

ShadowView::ShadowView(QWidget* parent) : PickerView(parent)
{
    setFixedSize(sizeHint());
}

ShadowView::~ShadowView() = default;

void ShadowView::setShear(float x, float y)
{
    xShear_ = x;
    yShear_ = y;
    update();
}

bool ShadowView::commandClick()
{
    setShear(0, -1);
    if (controller_)
        controller_->setShearAndDisplay(0, -1);
    return true;
}

void ShadowView::takeLightAt(QPointF point)
{
    // The pointer is the light: the shadow goes the other way.
    const QPointF away = centre() - point;
    xShear_ = float(away.x() / kScale);
    yShear_ = EffectInspector::nonZeroY(float(away.y() / kScale));
}

void ShadowView::dragTo(QPointF point)
{
    takeLightAt(point);
    if (controller_)
        controller_->setShear(xShear_, yShear_);
}

void ShadowView::releaseAt(QPointF point)
{
    takeLightAt(point);
    if (controller_)
        controller_->setShearAndDisplay(xShear_, yShear_);
}

void ShadowView::paintFace(QPainter& painter)
{
    painter.setPen(QPen(Color::lightGray().toQColor(), 0));
    painter.drawLine(QPointF(-30, 30), QPointF(30, 30));
    painter.drawLine(QPointF(-30, -30), QPointF(30, -30));
    painter.drawLine(QPointF(0, -60), QPointF(0, 60));
    painter.drawLine(QPointF(-90, 0), QPointF(90, 0));
    const QPointF shadow(kScale * xShear_, kScale * yShear_);
    // While the light is dragged the arrow is drawn light, the sun black.
    paintArrow(painter, shadow, 5, isTracking() ? Color::lightGray().toQColor() : QColor(Qt::black));
    paintSun(painter, -shadow, Qt::black);
}

} // namespace moldra
