/*
 * Paints a progress bar: a border of at most two one-pixel rings, then a background with the
 * filled fraction over its left part. The setters only store a value and call update(); the
 * drawing follows when Qt delivers the paint event and paintEvent passes a painter to the virtual
 * drawRect.
 */
#include "framework/gauge_view.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace moldra {

namespace {

const QColor black(0, 0, 0);
const QColor darkGray(85, 85, 85);
const QColor lightGray(170, 170, 170);
const QColor white(255, 255, 255);

// A one-pixel ring `inset` pixels inside `bounds`: the top and left edges in
// one colour, the bottom and right edges in another.
void ring(QPainter& painter, const QRect& bounds, int inset, const QColor& topLeft, const QColor& bottomRight)
{
    const QRect r = bounds.adjusted(inset, inset, -inset, -inset);
    // A view too small for the ring gets none: 2 pixels wide at inset 1 leaves a width of 0.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    // Drawn after the bottom and right edges, so the shared top right and bottom left corners take
    // the top left colour.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
}

} // namespace

GaugeView::GaugeView(QWidget* parent)
    : QWidget(parent)
    , backgroundColor_(lightGray)
    , guageColor_(0, 0, 255)
{
}

GaugeView::GaugeView(const Rect& frame, QWidget* parent)
    : GaugeView(parent)
{
    // Position and size are rounded separately, each to the nearest whole pixel.
    setGeometry(QRect(int(std::lround(frame.minX())), int(std::lround(frame.minY())),
                      int(std::lround(frame.width())), int(std::lround(frame.height()))));
}

void GaugeView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawRect(painter, event->rect());
}

void GaugeView::drawRect(QPainter& painter, const QRect&)
{
    const QRect bounds = rect();
    switch (borderType_) {
    case LineBorder:
        ring(painter, bounds, 0, black, black);
        break;
    case BezelBorder: // sunken
        ring(painter, bounds, 0, darkGray, white);
        ring(painter, bounds, 1, black, lightGray);
        break;
    case GrooveBorder: // an etched line
        ring(painter, bounds, 0, darkGray, white);
        ring(painter, bounds, 1, white, darkGray);
        break;
    default:
        break;
    }
    // The inset is 2 for every border type, so the bar keeps its size when the border changes.
    const QRectF inner = QRectF(bounds).adjusted(2, 2, -2, -2);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    painter.fillRect(inner, backgroundColor_);
    // A view 104 pixels wide has an inner width of 100, so 0.25 fills 25 pixels.
    const double filled = inner.width() * double(percentage_);
    if (filled > 0)
        painter.fillRect(QRectF(inner.left(), inner.top(), filled, inner.height()), guageColor_);
}

void GaugeView::setPercentage(float percentage)
{
    // The upper limit keeps the filled part from running past the inner rectangle.
    percentage_ = percentage > 1 ? 1.0f : percentage;
    update();
}

void GaugeView::setBorderStyle(int type)
{
    borderType_ = type;
    update();
}

void GaugeView::startAnimation(Object*) { }
void GaugeView::stopAnimation(Object*) { }
void GaugeView::animate(Object*) { }

} // namespace moldra
