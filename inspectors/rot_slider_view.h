// The rotary slider: a round dial for an angle in degrees. A knob rides on a
// ring and follows the mouse around the centre; a number field partner shows
// the value. 0 is to the right of the centre and angles turn counter-
// clockwise; the value normally lies between -180 and 180.
//
// It is set up and answers like the fine slider (SliderDualActing): an up
// target and action sent when the mouse goes up, a step, a default, limits,
// and step buttons (makeStepButtons), so an inspector configures either
// control the same way.
//
// Dragging: without Alternate the value jumps to the pointer's angle and is
// shown rounded down to whole degrees; the value after the release is the
// exact angle of the release point. With Alternate the dial steps toward the
// pointer by one degree (half a degree with Shift, a quarter with Shift and
// Command, shown with two decimals). Command held at the release puts the
// dial back to 0.
#pragma once

#include "framework/slider_dual_acting.h"
#include "platform/control_action.h"
#include "platform/event.h"
#include "platform/responder.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace moldra {

class RotSliderView : public QWidget, public Responder, public ControlAction {
    MOLDRA_OBJECT(RotSliderView)
public:
    explicit RotSliderView(QWidget* parent = nullptr, int side = 64);
    ~RotSliderView() override;

    Window* window() const override;
    using QWidget::window;

    // The partner's integer format (4 digits, no decimals) showing 0, and
    // its action going to the dial.
    void finalInit();
    NumberField* textPal() const { return textPal_; }
    void setTextPal(NumberField* field) { textPal_ = field; }

    float floatValue() const { return value_; }
    // Truncated toward zero.
    int intValue() const { return int(value_); }
    // A value that is not finite is ignored.
    void setFloatValue(float value);
    bool isDecimal() const { return decimal_; }

    void setUpAction(std::string action) { setAction(std::move(action)); }
    void setUpTarget(Object* target) { setTarget(target); }
    void setUpTargetAction(Object* target, std::string action) { setTargetAndAction(target, std::move(action)); }
    // The dial always steps by 1 degree, whatever step is given.
    void setAltStepWholeDefault(float step, bool whole, float defaultValue);
    // Stored for the fine slider's interface; the dial does not apply them.
    void setMaxAllowHigherMinAllowLower(float max, bool allowHigher, float min, bool allowLower);
    void setDefault(float value) { defaultValue_ = value; }
    float altStep() const { return altStep_; }
    float defaultValue() const { return defaultValue_; }

    // Sent before every change the user makes; the dial keeps no undo.
    virtual void sendSetLastThing() {}
    // The partner's action: its value, then the up action.
    void sendTextAction(Object* sender);
    // One degree up or down, wrapping at +-180, then the up action.
    void increment(Object* sender);
    void decrement(Object* sender);
    void increment() { increment(this); }
    void decrement() { decrement(this); }
    // From a two-cell matrix: down for the cell tagged 0, up otherwise.
    void incrementDecrement(Object* sender);

    void displayAll();
    bool sendAction() { return sendActionFrom(this); }

    // The angle in degrees of a point relative to the centre (y up).
    static float angleOf(float dx, float dy);

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A point of the widget relative to the centre, y up.
    QPointF fromCentre(QPointF point, bool wholeCentre) const;
    void showInteger();
    void showDecimals();
    void drawRing();

    bool whole_ = true;
    bool decimal_ = false;
    bool allowHigher_ = false;
    bool allowLower_ = false;
    QImage ring_;
    QImage knob_;
    QPointer<NumberField> textPal_;
    float value_ = 0;
    float altStep_ = 1;
    float defaultValue_ = 0;
    float defaultMax_ = 0;
    float defaultMin_ = 0;
    bool tracking_ = false;
    QPointF lastDelta_;
};

} // namespace moldra
