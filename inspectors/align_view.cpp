#include "inspectors/align_view.h"

#include "inspectors/sunken_well.h"

#include <QPainter>

namespace moldra {

namespace {

constexpr double largeHalf = 20;  // the large square: side 40
constexpr double circleRadius = 20;
constexpr double smallHalf = 14;  // the small square: side 28
const QColor pictureDarkGray = QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);

// Which of the distribute pictures the codes choose, and the small
// square's offset from the middle on each chosen axis.
double nudge(int code)
{
    return code == 1 ? -6 : code == 3 ? 6 : 0;
}

void drawSquare(QPainter& painter, QPointF centre, double half, const QColor& color)
{
    painter.setPen(QPen(color, 0));
    painter.drawRect(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half));
}

void drawCircle(QPainter& painter, QPointF centre, const QColor& color)
{
    painter.setPen(QPen(color, 0));
    painter.drawEllipse(centre, circleRadius, circleRadius);
}

} // namespace

AlignView::AlignView(QWidget* parent) : QWidget(parent)
{
    resize(sizeHint());
}

AlignView::~AlignView() = default;

void AlignView::setLeftRightTopBottomIsDistribute(int leftRight, int topBottom, bool isDistribute)
{
    leftRight_ = leftRight;
    topBottom_ = topBottom;
    isDistribute_ = isDistribute;
    repaint();
}

AlignView::Layout AlignView::layout() const
{
    const double u = width() / 4.0, v = height() / 4.0;
    const int lr = leftRight_, tb = topBottom_;
    if (isDistribute_) {
        // The outer shapes keep their places; the small square stands
        // between them, evenly spaced by the chosen edges.
        const double x = u, y = v;
        const QPointF small(lr ? 2 * x + nudge(lr) : 2.5 * x, tb ? 2 * y + nudge(tb) : (lr ? 2.5 * y : 1.7 * y));
        return { QPointF(x, y), QPointF(3 * x, 3 * y), small };
    }
    // Aligned: the large square and the circle share the chosen line; the
    // small square's edge (6 points in from the larger shapes' half size)
    // meets it too.
    const double x3 = lr == 1 ? u - 6 : lr == 2 ? 2 * u : 3 * u + 6;
    const double y3 = tb == 1 ? v - 6 : tb == 2 ? 2 * v : 3 * v + 6;
    const QPointF large(lr ? lr * u : u, tb ? tb * v : v);
    const QPointF circle(lr ? lr * u : 2 * u, tb ? tb * v : 2 * v);
    const QPointF small(lr ? x3 : 3 * u, tb ? y3 : 3 * v);
    return { large, circle, small };
}

void AlignView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSunkenWell(*this, painter);
    if (isDistribute_)
        drawDistribute(painter);
    else
        drawAlign(painter);
}

void AlignView::drawAlign(QPainter& painter) const
{
    const Layout at = layout();
    drawSquare(painter, at.largeSquare, largeHalf, pictureDarkGray);
    drawCircle(painter, at.circle, Qt::black);
    drawSquare(painter, at.smallSquare, smallHalf, pictureDarkGray);
}

void AlignView::drawDistribute(QPainter& painter) const
{
    const Layout at = layout();
    drawSquare(painter, at.largeSquare, largeHalf, pictureDarkGray);
    drawCircle(painter, at.circle, pictureDarkGray);
    drawSquare(painter, at.smallSquare, smallHalf, Qt::black);
    const double x = width() / 4.0, y = height() / 4.0;
    // The chosen edges of the three shapes lie one spacing apart.
    const double startOffset[] = { 0, -20, 0, 20 };
    if (topBottom_)
        vertTicksDistance(painter, QPointF(width() - 8, y + startOffset[topBottom_]), y);
    if (leftRight_)
        horizTicksDistance(painter, QPointF(x + startOffset[leftRight_], height() - 8), x);
}

void AlignView::horizTicksDistance(QPainter& painter, QPointF start, double distance)
{
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(start, start + QPointF(2 * distance, 0));
    for (int i = 0; i < 3; ++i) {
        const QPointF at = start + QPointF(i * distance, 0);
        painter.drawLine(at + QPointF(0, -4), at + QPointF(0, 4));
    }
}

void AlignView::vertTicksDistance(QPainter& painter, QPointF start, double distance)
{
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLine(start, start + QPointF(0, 2 * distance));
    for (int i = 0; i < 3; ++i) {
        const QPointF at = start + QPointF(0, i * distance);
        painter.drawLine(at + QPointF(-4, 0), at + QPointF(4, 0));
    }
}

} // namespace moldra
