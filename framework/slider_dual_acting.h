// The fine slider: a slider paired with a number field (its text partner)
// and two step buttons, that tells its owner when the user has finished
// (the up action: mouse up, a value typed, a step pressed) and can undo one
// change by itself. The slider's own target and action, sent as the knob
// moves when it is continuous, serve a live preview.
//
// SliderCellFine holds what makes the slider fine: the step of the step
// buttons and of fine tracking, the default a Command-click restores, and
// soft limits: a range end that may move when the user goes past it (a step
// or a typed value beyond the maximum raises the maximum when allowHigher is
// set). Fine tracking: with Alternate held the knob no longer follows the
// mouse; each move steps the value by altStep (by half of it with Shift, a
// quarter with Shift and Command, the partner then showing two decimals),
// never past the range. With Command held a click puts back the default
// value and the range given at set-up.
//
// The partner refuses what the slider would refuse: below the minimum unless
// allowLower, above the maximum unless allowHigher, fractions for a
// whole-number slider. So a typed value never reaches the owner unchecked.
//
// Sliders are built in code; nothing archives them.
#pragma once

#include "platform/event.h"
#include "platform/number_field.h"
#include "platform/slider.h"

#include <QPointer>

namespace moldra {

class Matrix;
class SliderDualActing;

// The receiver of setLastThing: before each step, so that it can remember
// the value for its one-step undo. The slider is one itself.
class SliderUndoTarget {
public:
    virtual void setLastThing(int position) = 0;

protected:
    ~SliderUndoTarget() = default;
};

class SliderCellFine {
public:
    explicit SliderCellFine(SliderDualActing& slider);

    // Range 0 to 100, both ends soft; step 1 in whole numbers, default 50.
    void finalInit();
    void setAltStepWholeDefault(float step, bool whole, float defaultValue);
    void setMaxAllowHigherMinAllowLower(float max, bool allowHigher, float min, bool allowLower);
    void setDefault(float value) { defaultValue_ = value; }
    void setTextPal(NumberField* field);
    void setAlwaysSendUpAction(bool flag) { sendContinuously_ = flag; }

    // One step up or down; at a hard end of the range nothing changes.
    void increment();
    void decrement();
    // `value` when the slider may take it (growing a soft end to reach it),
    // otherwise the current value.
    float checkValue(float value);

    // One tracking step, by the modifier keys of the event.
    bool continueTrackingAtInView(QPointF previous, QPointF current, ModifierFlags modifiers);

    bool isWhole() const { return isWhole_; }
    bool isDecimal() const { return isDecimal_; }
    bool allowHigher() const { return allowHigher_; }
    bool allowLower() const { return allowLower_; }
    bool sendsContinuously() const { return sendContinuously_; }
    float altStep() const { return altStep_; }
    float defaultValue() const { return defaultValue_; }
    float defaultMax() const { return defaultMax_; }
    float defaultMin() const { return defaultMin_; }

private:
    void showValue();
    // The partner's bounds follow the hard ends of the range.
    void boundTextPal();

    SliderDualActing& slider_;
    QPointer<NumberField> textPal_;
    float altStep_ = 1;
    float defaultValue_ = 0;
    float defaultMax_ = 0;
    float defaultMin_ = 0;
    bool isWhole_ = false;
    bool isDecimal_ = false;
    bool allowLower_ = false;
    bool allowHigher_ = false;
    bool sendContinuously_ = false;
};

class SliderDualActing : public Slider, public SliderUndoTarget {
    MOLDRA_OBJECT(SliderDualActing)
public:
    explicit SliderDualActing(QWidget* parent = nullptr);
    ~SliderDualActing() override;

    SliderCellFine& cell() { return cell_; }
    const SliderCellFine& cell() const { return cell_; }

    // The standard set-up, sent once the slider and its partner are in
    // place: the cell's, the partner's plain format (4 digits, none after
    // the point) showing 0, and the partner's action going to the slider.
    void finalInit();
    NumberField* textPal() const { return textPal_; }
    void setTextPal(NumberField* field);

    // The value through the cell's check, shown in the partner.
    void setFloatValue(float value);
    void setIntValue(int value) { setFloatValue(float(value)); }

    // The partner's action: takes its value, then the up action.
    void sendTextAction(Object* sender);
    // The step buttons' actions: one step, then the up action.
    void increment(Object* sender);
    void decrement(Object* sender);
    // From a two-cell matrix: a step down for the cell tagged 0, up otherwise.
    void incrementDecrement(Object* sender);

    // The up action, sent with the slider as sender, is its own: the
    // slider's target and action (sent as the knob moves, when continuous)
    // stay free for a live preview.
    Object* upTarget() const { return up_.target(); }
    const std::string& upAction() const { return up_.action(); }
    void setUpTarget(Object* target) { up_.setTarget(target); }
    void setUpAction(std::string action) { up_.setAction(std::move(action)); }
    // Also stops the up action after each fine step.
    void setUpTargetAction(Object* target, std::string action);
    void setUpTargetActionIsContinuous(Object* target, std::string action, bool continuous);

    void setMaxAllowHigherMinAllowLower(float max, bool allowHigher, float min, bool allowLower);
    // Also makes the default the value `undo` goes back to.
    void setAltStepWholeDefault(float step, bool whole, float defaultValue);
    void setDefault(float value) { cell_.setDefault(value); }
    // The partner's format.
    void setFormatLeftRight(bool autoRange, int leftDigits, int rightDigits);

    // The one-step undo: before each step the undo target hears
    // setLastThing with the position; the slider as its own target keeps
    // its value, and undo swaps it with the current one.
    void setUndoTargPosition(Object* target, int position);
    void sendSetLastThing();
    void setLastThing(int position) override;
    void undo();
    double lastValue() const { return lastValue_; }

    // The up action.
    void sendIt() { up_.sendActionFrom(this); }
    void displayAll();
    bool isDecimal() const { return cell_.isDecimal(); }

protected:
    bool continueTracking(QPointF previous, QPointF current, ModifierFlags modifiers) override;
    // The up action once the mouse is up.
    void didEndTracking() override { sendIt(); }

private:
    friend class SliderCellFine;
    void stepped();

    struct UpAction : ControlAction {
        using ControlAction::sendActionFrom;
    };
    UpAction up_;

    SliderCellFine cell_;
    QPointer<NumberField> textPal_;
    Object* undoTarget_ = nullptr;
    int undoPosition_ = 0;
    double lastValue_ = 0;
};

// Two momentary buttons, "−" tagged 0 and "+" tagged 1, that send
// incrementDecrement: to the control (a fine or a rotary slider).
Matrix* makeStepButtons(Object* control, QWidget* parent);

} // namespace moldra
