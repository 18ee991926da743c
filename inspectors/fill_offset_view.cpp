/*
 * Keeps a point as fractions of the square's size and paints it as the centre of nested grey
 * circles. Drags and releases turn widget positions into fractions through fractionsOf, and a
 * release then sends the action. A point set from code through setPoint is stored and repainted
 * without sending anything.
 */
#include "inspectors/fill_offset_view.h"

#include "platform/color.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(FillOffsetView, PickerView, 0)

FillOffsetView::FillOffsetView(QWidget* parent) : PickerView(parent)
{
    setFixedSize(sizeHint());
}

FillOffsetView::~FillOffsetView() = default;

void FillOffsetView::setPoint(Point point)
{
    point_ = point;
    update();
}

Point FillOffsetView::fractionsOf(QPointF point) const
{
    return Point(float(point.x() / width()), float(point.y() / height()));
}

void FillOffsetView::dragTo(QPointF point)
{
    point_ = fractionsOf(point);
}

void FillOffsetView::releaseAt(QPointF point)
{
    point_ = fractionsOf(point);
    sendAction();
}

void FillOffsetView::paintFace(QPainter& painter)
{
    const double w = width(), h = height();
    // From the lower-left corner.
    painter.translate(-w / 2, -h / 2);
    const double px = double(point_.x) * w, py = double(point_.y) * h;
    // The larger gap to a side in each direction: 64 wide with point_.x at 0.25, px is 16 and dx
    // 48.
    const double dx = std::max(px, w - px), dy = std::max(py, h - py);
    // The distance to the farthest corner: the outer ring covers the square.
    const double reach = std::sqrt(dx * dx + dy * dy);
    const float step = Color::darkGray().whiteComponent() / 2;
    painter.setPen(Qt::NoPen);
    // Largest first, as each smaller disc covers the middle of the one before; the radii fall to 0
    // in sevenths of reach.
    for (int i = 0; i < 8; ++i) {
        const double r = reach - i * reach / 7;
        painter.setBrush(Color::calibratedWhite(std::min(1.0f, float(i) * step)).toQColor());
        painter.drawEllipse(QPointF(px, py), r, r);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(QRectF(1.5, 1.5, w - 3, h - 3));
    painter.setPen(QPen(Color::darkGray().toQColor(), 1));
    painter.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
}

} // namespace moldra
