/*
 * Steps, checks and tracks a number shared by a slider, its text field and a pair of step buttons.
 * SliderCellFine changes the value and range, which the slider itself holds, while
 * SliderDualActing adds the one-step undo and the up action. A button press passes through the
 * undo notice, the cell's step and then the up action; a typed value goes through checkValue
 * instead and gives no undo notice. Both classes keep a pointer to the field, so it is set through
 * SliderDualActing::setTextPal to keep them in agreement.
 */
#include "framework/slider_dual_acting.h"

#include "platform/matrix.h"
#include "platform/number_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace moldra {

// Controls name their actions by these strings, so they must match the ones passed to
// setTargetAndAction in finalInit and makeStepButtons.
MOLDRA_DEFINE_CLASS(SliderDualActing, Slider, 0,
    info.addAction("sendTextAction:", actionOf(&SliderDualActing::sendTextAction));
    info.addAction("increment:", actionOf(&SliderDualActing::increment));
    info.addAction("decrement:", actionOf(&SliderDualActing::decrement));
    info.addAction("incrementDecrement:", actionOf(&SliderDualActing::incrementDecrement));)

// --- SliderCellFine --------------------------------------------------------------

SliderCellFine::SliderCellFine(SliderDualActing& slider)
    : slider_(slider)
{
}

void SliderCellFine::finalInit()
{
    setMaxAllowHigherMinAllowLower(100, true, 0, true);
    setAltStepWholeDefault(1.0f, true, 50.0f);
}

void SliderCellFine::setTextPal(NumberField* field)
{
    textPal_ = field;
    boundTextPal();
}

// Also moves the slider to the default at once, so a value set before this call is lost.
void SliderCellFine::setAltStepWholeDefault(float step, bool whole, float defaultValue)
{
    isWhole_ = whole;
    isDecimal_ = !whole;
    slider_.setDoubleValue(defaultValue);
    if (whole && textPal_) {
        textPal_->setFloatingPointFormat(false, 4, 0);
        textPal_->setAcceptsIntegersOnly(true);
    } else if (textPal_) {
        textPal_->setAcceptsIntegersOnly(false);
    }
    altStep_ = step;
    defaultValue_ = defaultValue;
}

void SliderCellFine::setMaxAllowHigherMinAllowLower(float max, bool allowHigher, float min, bool allowLower)
{
    defaultMax_ = max;
    slider_.setMaxValue(max);
    defaultMin_ = min;
    slider_.setMinValue(min);
    allowHigher_ = allowHigher;
    allowLower_ = allowLower;
    boundTextPal();
}

// A soft end gives the field no bound, so a typed value beyond it gets through to checkValue,
// which then moves the end. Must be called again after each change of the range or of the allow
// flags.
void SliderCellFine::boundTextPal()
{
    if (!textPal_)
        return;
    constexpr double unbounded = std::numeric_limits<double>::infinity();
    textPal_->setMinimum(allowLower_ ? -unbounded : slider_.minValue());
    textPal_->setMaximum(allowHigher_ ? unbounded : slider_.maxValue());
}

void SliderCellFine::showValue()
{
    if (textPal_)
        textPal_->setDoubleValue(slider_.doubleValue());
}

// A step that would pass a hard maximum is dropped whole, not shortened: at 99.5 with step 1 and a
// maximum of 100 the value stays 99.5. With a soft maximum, 100 steps to 101 and the maximum
// becomes 101.
void SliderCellFine::increment()
{
    const double stepped = slider_.doubleValue() + altStep_;
    if (stepped > slider_.maxValue()) {
        if (!allowHigher_)
            return;
        // The range grows first, so that the new value already lies within it when it is set.
        slider_.setMaxValue(stepped);
        boundTextPal();
    }
    slider_.setDoubleValue(stepped);
    showValue();
}

void SliderCellFine::decrement()
{
    const double stepped = slider_.doubleValue() - altStep_;
    if (stepped < slider_.minValue()) {
        if (!allowLower_)
            return;
        slider_.setMinValue(stepped);
        boundTextPal();
    }
    slider_.setDoubleValue(stepped);
    showValue();
}

// A refused value is not clamped to the nearest end: with a hard range of 0 to 100 and the slider
// at 40, 120 gives 40. With a soft maximum the same 120 raises the maximum to 120 and is returned.
float SliderCellFine::checkValue(float value)
{
    // NaN and infinities are turned away first, since an infinity would otherwise become the end
    // of a soft range.
    if (!std::isfinite(value))
        return slider_.floatValue();
    if (value >= slider_.minValue() && value <= slider_.maxValue())
        return value;
    if (value < slider_.minValue() && allowLower_) {
        slider_.setMinValue(value);
        boundTextPal();
        return value;
    }
    if (value > slider_.maxValue() && allowHigher_) {
        slider_.setMaxValue(value);
        boundTextPal();
        return value;
    }
    return slider_.floatValue();
}

// Alternate is tested before Command, so Command restores the defaults only when Alternate is up.
// With Alternate down, Command counts only together with Shift: a step of 1 becomes 0.5 with Shift
// and 0.25 with both.
bool SliderCellFine::continueTrackingAtInView(QPointF previous, QPointF current, ModifierFlags modifiers)
{
    if (modifiers & AlternateKeyFlag) {
        double step = altStep_;
        if (modifiers & ShiftKeyFlag) {
            if (textPal_)
                textPal_->setFloatingPointFormat(true, 2, 2);
            isDecimal_ = true;
            step *= (modifiers & CommandKeyFlag) ? 0.25 : 0.5;
        } else if (isWhole_) {
            // Drops a fraction left by an earlier Shift step, so whole steps land on whole
            // numbers: 50.5 becomes 50 before the step is added.
            slider_.setDoubleValue(std::floor(slider_.doubleValue()));
        }
        double value = slider_.doubleValue();
        if (slider_.isVertical()) {
            // Widget y grows downwards, so a smaller y means the mouse moved up and the value
            // rises. Only the direction counts, not the distance, and no movement along the axis
            // means no step.
            if (current.y() < previous.y())
                value += step;
            else if (current.y() > previous.y())
                value -= step;
        } else {
            if (current.x() > previous.x())
                value += step;
            else if (current.x() < previous.x())
                value -= step;
        }
        // Unlike the step buttons, tracking stops at the present ends even when they are soft.
        slider_.setDoubleValue(std::clamp(value, slider_.minValue(), slider_.maxValue()));
        showValue();
        if (sendContinuously_)
            slider_.sendIt();
        return true;
    }
    if (modifiers & CommandKeyFlag) {
        if (defaultMax_ != 0)
            slider_.setMaxValue(defaultMax_);
        if (defaultMin_ != 0)
            slider_.setMinValue(defaultMin_);
        boundTextPal();
        slider_.setDoubleValue(defaultValue_);
        if (textPal_) {
            textPal_->setFloatingPointFormat(false, 4, 0);
            showValue();
            isDecimal_ = false;
        }
        return true;
    }
    showValue();
    slider_.trackToPoint(current);
    showValue();
    return true;
}

// --- SliderDualActing ------------------------------------------------------------

SliderDualActing::SliderDualActing(QWidget* parent)
    : Slider(parent)
    , cell_(*this)
{
}

SliderDualActing::~SliderDualActing() = default;

void SliderDualActing::setTextPal(NumberField* field)
{
    textPal_ = field;
    cell_.setTextPal(field);
}

// Resets the cell to its standard range, step and default, so an owner's own settings must be made
// after this call.
void SliderDualActing::finalInit()
{
    cell_.setTextPal(textPal_);
    cell_.finalInit();
    if (textPal_) {
        textPal_->setFloatingPointFormat(false, 4, 0);
        textPal_->setDoubleValue(0);
        textPal_->setTargetAndAction(this, "sendTextAction:");
    }
}

void SliderDualActing::setFloatValue(float value)
{
    const float checked = cell_.checkValue(value);
    setDoubleValue(checked);
    if (textPal_)
        textPal_->setDoubleValue(checked);
    update();
}

// A field without a value leaves the slider as it is, but the up action is still sent.
void SliderDualActing::sendTextAction(Object* sender)
{
    if (auto* field = dynamic_cast<NumberField*>(sender); field && field->hasValue())
        setFloatValue(field->floatValue());
    sendIt();
}

void SliderDualActing::increment(Object*)
{
    // The notice must come before the step, so that the undo target can still read the old value.
    sendSetLastThing();
    cell_.increment();
    stepped();
}

void SliderDualActing::decrement(Object*)
{
    sendSetLastThing();
    cell_.decrement();
    stepped();
}

// A sender that is not a Matrix steps up.
void SliderDualActing::incrementDecrement(Object* sender)
{
    auto* matrix = dynamic_cast<Matrix*>(sender);
    sendSetLastThing();
    if (matrix && matrix->selectedTag() == 0)
        cell_.decrement();
    else
        cell_.increment();
    stepped();
}

void SliderDualActing::stepped()
{
    displayAll();
    sendIt();
}

void SliderDualActing::setUpTargetAction(Object* target, std::string action)
{
    setUpTargetActionIsContinuous(target, std::move(action), false);
}

void SliderDualActing::setUpTargetActionIsContinuous(Object* target, std::string action, bool continuous)
{
    up_.setTargetAndAction(target, std::move(action));
    cell_.setAlwaysSendUpAction(continuous);
}

void SliderDualActing::setMaxAllowHigherMinAllowLower(float max, bool allowHigher, float min, bool allowLower)
{
    cell_.setMaxAllowHigherMinAllowLower(max, allowHigher, min, allowLower);
}

void SliderDualActing::setAltStepWholeDefault(float step, bool whole, float defaultValue)
{
    cell_.setAltStepWholeDefault(step, whole, defaultValue);
    lastValue_ = defaultValue;
}

void SliderDualActing::setFormatLeftRight(bool autoRange, int leftDigits, int rightDigits)
{
    if (textPal_)
        textPal_->setFloatingPointFormat(autoRange, leftDigits, rightDigits);
}

void SliderDualActing::setUndoTargPosition(Object* target, int position)
{
    undoTarget_ = target;
    undoPosition_ = position;
}

void SliderDualActing::sendSetLastThing()
{
    // SliderUndoTarget is a role beside Object, hence the dynamic cast; a null target or one
    // without the role hears nothing. The target is not owned and must outlive its use here.
    if (auto* target = dynamic_cast<SliderUndoTarget*>(undoTarget_))
        target->setLastThing(undoPosition_);
}

void SliderDualActing::setLastThing(int)
{
    lastValue_ = doubleValue();
}

// A second undo redoes the change: after a step from 50 to 51, the first call gives 50 and
// remembers 51, and the next gives 51 again. The up action is not sent from here.
void SliderDualActing::undo()
{
    const double current = doubleValue();
    setFloatValue(float(lastValue_));
    lastValue_ = current;
}

void SliderDualActing::displayAll()
{
    update();
    if (textPal_)
        textPal_->update();
}

bool SliderDualActing::continueTracking(QPointF previous, QPointF current, ModifierFlags modifiers)
{
    return cell_.continueTrackingAtInView(previous, current, modifiers);
}

Matrix* makeStepButtons(Object* control, QWidget* parent)
{
    ButtonCell prototype;
    prototype.setButtonType(MomentaryPushButton);
    // Keeps a click on a step button from taking the keyboard focus.
    prototype.setRefusesFirstResponder(true);
    auto* steps = new Matrix(1, 2, prototype, parent);
    steps->setCellSize(QSize(18, 18));
    steps->sizeToCells();
    // The tags are what incrementDecrement tells the buttons apart by: 0 steps down, anything else
    // up.
    steps->cellAtRowColumn(0, 0)->setTag(0);
    steps->cellAtRowColumn(0, 0)->setTitle(QStringLiteral("\u2212"));
    steps->cellAtRowColumn(0, 1)->setTag(1);
    steps->cellAtRowColumn(0, 1)->setTitle(QStringLiteral("+"));
    steps->setTargetAndAction(control, "incrementDecrement:");
    return steps;
}

} // namespace moldra
