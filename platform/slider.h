// A linear slider: a knob on a track for a value between a minimum and a
// maximum. Horizontal when wider than tall (the minimum at the left),
// vertical otherwise (the minimum at the bottom).
//
// Tracking: a press on the knob drags it from where it was taken; a press
// elsewhere on the track moves the knob's centre to the press first. Each
// mouse position, the press's included, goes through continueTracking, which
// a subclass may replace (fine stepping, a reset key); the slider's own step
// puts the value at the point. The action is sent with the slider as sender
// once the mouse is up, and also at every step while `continuous` is set;
// then didEndTracking tells a subclass that the gesture is over.
#pragma once

#include "platform/control_action.h"
#include "platform/event.h"
#include "platform/responder.h"

#include <QWidget>

namespace moldra {

class Slider : public QWidget, public Responder, public ControlAction {
    MOLDRA_OBJECT(Slider)
public:
    explicit Slider(QWidget* parent = nullptr);
    ~Slider() override;

    // The model window whose widget holds the slider; none outside one.
    Window* window() const override;
    using QWidget::window;

    double doubleValue() const { return value_; }
    float floatValue() const { return float(value_); }
    int intValue() const { return int(value_); }
    // Held within the range; a value that is not finite is ignored.
    void setDoubleValue(double value);
    double minValue() const { return min_; }
    double maxValue() const { return max_; }
    // The value is brought into the new range.
    void setMinValue(double min);
    void setMaxValue(double max);

    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    bool sendAction() { return sendActionFrom(this); }

    bool isVertical() const { return height() > width(); }
    // Where the track lies and where the knob is, in widget pixels.
    QRect trackRect() const;
    QRect knobRect() const;
    // The value whose knob is centred on the point, within the range.
    double valueAtPoint(QPointF point) const;

    QSize sizeHint() const override;

protected:
    // One tracking step from `previous` to `current` (the same point at the
    // press) with the modifier keys of the event; answers whether tracking
    // goes on. The slider's step: the knob's centre follows the point.
    virtual bool continueTracking(QPointF previous, QPointF current, ModifierFlags modifiers);
    // The slider's own step, for subclasses that replace continueTracking.
    void trackToPoint(QPointF point);
    // The mouse went up after a press on the slider.
    virtual void didEndTracking() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    bool continuous_ = false;
    bool tracking_ = false;
    bool pressed_ = false;
    QPointF previous_;
    // Where the press took the knob, from its centre along the track.
    double grabOffset_ = 0;
};

} // namespace moldra
