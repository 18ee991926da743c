/*
 * Maps a value to a knob position and back, draws the two parts with the widget's style and turns
 * mouse events into tracking steps. knobRect and valueAtPoint are inverses over the same
 * trackRect, so a change to one needs the matching change in the other. A press notes where the
 * knob was taken, moves feed continueTracking, and the release sends the action.
 */
#include "platform/slider.h"

#include "platform/window_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Slider, Responder, 0)

namespace {

// The knob's length along the track.
constexpr int knobLength = 12;

} // namespace

Slider::Slider(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

Slider::~Slider() = default;

Window* Slider::window() const
{
    return WindowWidget::windowOf(QWidget::window());
}

void Slider::setDoubleValue(double value)
{
    if (!std::isfinite(value))
        return;
    // The inner max keeps the bounds in the order std::clamp requires while the range is being
    // changed. With a range of 0 to 1, setMinValue(5) gives the value 5, and setMaxValue(10) then
    // leaves it there.
    value = std::clamp(value, min_, std::max(min_, max_));
    if (value == value_)
        return;
    value_ = value;
    update();
}

void Slider::setMinValue(double min)
{
    min_ = min;
    setDoubleValue(value_);
    update();
}

void Slider::setMaxValue(double max)
{
    max_ = max;
    setDoubleValue(value_);
    update();
}

QRect Slider::trackRect() const
{
    // Half a knob is left free at each end so that the knob stays inside the widget at both
    // extremes.
    const int half = knobLength / 2;
    return isVertical() ? rect().adjusted(0, half, 0, -half) : rect().adjusted(half, 0, -half, 0);
}

QRect Slider::knobRect() const
{
    const QRect track = trackRect();
    const double span = max_ - min_;
    // An empty range puts the knob at the minimum's end instead of dividing by zero. In a 120 by
    // 18 slider the track starts at 6 and is 108 long, so t = 0.25 centres the knob at 6 + 27 =
    // 33.
    const double t = span > 0 ? (value_ - min_) / span : 0.0;
    if (isVertical()) {
        const int centre = track.top() + int(std::lround((1 - t) * track.height()));
        return { 0, centre - knobLength / 2, width(), knobLength };
    }
    const int centre = track.left() + int(std::lround(t * track.width()));
    return { centre - knobLength / 2, 0, knobLength, height() };
}

double Slider::valueAtPoint(QPointF point) const
{
    const QRect track = trackRect();
    double t = 0;
    if (isVertical())
        t = track.height() > 0 ? (track.top() + track.height() - point.y()) / track.height() : 0.0;
    else
        t = track.width() > 0 ? (point.x() - track.left()) / track.width() : 0.0;
    return min_ + std::clamp(t, 0.0, 1.0) * (max_ - min_);
}

QSize Slider::sizeHint() const
{
    return { 120, 18 };
}

bool Slider::continueTracking(QPointF, QPointF current, ModifierFlags)
{
    trackToPoint(current);
    return true;
}

void Slider::trackToPoint(QPointF point)
{
    if (isVertical())
        point.ry() -= grabOffset_;
    else
        point.rx() -= grabOffset_;
    setDoubleValue(valueAtPoint(point));
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame groove;
    groove.initFrom(this);
    groove.lineWidth = 1;
    groove.state |= QStyle::State_Sunken;
    const QRect track = trackRect();
    groove.rect = isVertical() ? QRect(width() / 2 - 2, track.top(), 4, track.height())
                               : QRect(track.left(), height() / 2 - 2, track.width(), 4);
    style()->drawPrimitive(QStyle::PE_Frame, &groove, &painter, this);

    QStyleOptionButton knob;
    knob.initFrom(this);
    knob.rect = knobRect();
    knob.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    knob.state |= tracking_ ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &knob, &painter, this);
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    // A QRectF gives the exact centre; QRect::center() would round it to a whole pixel and shift
    // the grab offset.
    const QRectF knob = knobRect();
    grabOffset_ = 0;
    if (knob.contains(point))
        grabOffset_ = isVertical() ? point.y() - knob.center().y() : point.x() - knob.center().x();
    tracking_ = true;
    // Unlike tracking_, this stays set when a step ends the drag early, so the release is still
    // recognised.
    pressed_ = true;
    previous_ = point;
    if (!continueTracking(point, point, modifierFlagsFromQt(event->modifiers())))
        tracking_ = false;
    update();
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_)
        return;
    const QPointF point = event->position();
    if (!continueTracking(previous_, point, modifierFlagsFromQt(event->modifiers())))
        tracking_ = false;
    previous_ = point;
    if (continuous_)
        sendAction();
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    // A tracking step may have ended the drag early; the release still
    // ends the gesture and sends the action once.
    tracking_ = false;
    pressed_ = false;
    update();
    sendAction();
    didEndTracking();
}

} // namespace moldra
