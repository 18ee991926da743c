// The fine slider with its number field and step buttons: soft limits,
// fine tracking with Alternate (and Shift, and Command), the Command-click
// reset, the one-step undo, and typed values, all driven by real events.
#include "support/fine_slider_fixture.h"
#include "support/mouse_events.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

using test::FineSlider;

constexpr Qt::KeyboardModifiers alternate = Qt::AltModifier;
// Qt reports the Command key as ControlModifier on macOS, so the tests press it under that name.
constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;

// A soft maximum moves up to hold the stepped value; a hard one refuses it. The refused step
// leaves the value alone and does not round it to the limit: 99.5 + 1 is over 100, so 99.5 stays
// and the next step down gives 98.5.
TEST(SliderDualActing, StepButtonsGrowASoftMaximumAndStopAtAHardOne)
{
    for (const bool allowHigher : { true, false }) {
        FineSlider s;
        s.slider->setMaxAllowHigherMinAllowLower(100, allowHigher, 0, false);
        // Starting half a step under the maximum makes the step overshoot; from 99 it would land
        // exactly on the limit and the two cases would agree.
        s.slider->setAltStepWholeDefault(1, false, 99.5f);
        s.stepUp();
        EXPECT_FLOAT_EQ(s.slider->floatValue(), allowHigher ? 100.5f : 99.5f);
        EXPECT_FLOAT_EQ(float(s.slider->maxValue()), allowHigher ? 100.5f : 100.0f);
        if (allowHigher)
            EXPECT_EQ(s.field->doubleValue(), 100.5) << "the partner shows each step";
        // Every step sends the up action, even one that changed nothing.
        EXPECT_EQ(s.owner.count(), 1u);
        s.stepDown();
        EXPECT_FLOAT_EQ(s.slider->floatValue(), allowHigher ? 99.5f : 98.5f);
    }
}

TEST(SliderDualActing, CheckValueRefusesWhatAHardLimitExcludes)
{
    FineSlider s;
    s.slider->setMaxAllowHigherMinAllowLower(100, false, 0, false);
    s.slider->setFloatValue(40);
    // A refusal is answered with the current value, here 40, not with the nearest limit;
    // not-a-number is refused the same way.
    EXPECT_FLOAT_EQ(s.slider->cell().checkValue(150), 40);
    EXPECT_FLOAT_EQ(s.slider->cell().checkValue(-1), 40);
    EXPECT_FLOAT_EQ(s.slider->cell().checkValue(NAN), 40);
    s.slider->setMaxAllowHigherMinAllowLower(100, true, 0, true);
    // With a soft limit the check is more than a question: accepting 150 also raises the maximum
    // to 150.
    EXPECT_FLOAT_EQ(s.slider->cell().checkValue(150), 150);
    EXPECT_DOUBLE_EQ(s.slider->maxValue(), 150);
}

TEST(SliderDualActing, TypedValuesGoThroughTheSameLimits)
{
    // A line width: above 12 may be typed, below 0 may not.
    FineSlider s;
    s.slider->setAltStepWholeDefault(0.1f, false, 0.15f);
    s.slider->setMaxAllowHigherMinAllowLower(12, true, 0, false);
    s.type(QStringLiteral("20"));
    EXPECT_FLOAT_EQ(s.slider->floatValue(), 20);
    EXPECT_DOUBLE_EQ(s.slider->maxValue(), 20);
    ASSERT_EQ(s.owner.count(), 1u);
    EXPECT_EQ(s.owner.senders[0], s.slider);
    // One value under the hard minimum, one that is no number and one empty entry; none may change
    // the value or add to the action count.
    for (const char* refused : { "-1", "abc", "" }) {
        s.type(QString::fromUtf8(refused));
        EXPECT_FLOAT_EQ(s.slider->floatValue(), 20) << refused;
    }
    EXPECT_EQ(s.owner.count(), 1u);

    // A whole-number slider's partner takes whole numbers only.
    FineSlider whole;
    whole.slider->setMaxAllowHigherMinAllowLower(300, true, 1, false);
    whole.slider->setAltStepWholeDefault(5, true, 100);
    // The fraction is refused outright, neither rounded nor cut to 12, so the default of 100
    // stays. Next, 0 fails on the hard minimum of 1, while 1200 passes the soft maximum of 300.
    whole.type(QStringLiteral("12.5"));
    EXPECT_FLOAT_EQ(whole.slider->floatValue(), 100);
    whole.type(QStringLiteral("0"));
    EXPECT_FLOAT_EQ(whole.slider->floatValue(), 100);
    whole.type(QStringLiteral("1200"));
    EXPECT_FLOAT_EQ(whole.slider->floatValue(), 1200);
}

TEST(SliderDualActing, AlternateDragsStepFinely)
{
    // Alternate alone cuts 10.75 to 10 and adds three steps of 1, giving 13. Shift makes the step
    // a half, 10.75 + 3 * 0.5 = 12.25, and Command on top makes it a quarter, 10.75 + 3 * 0.25 =
    // 11.5.
    const struct {
        Qt::KeyboardModifiers keys;
        float expected; // after three moves right from 10.75
        bool decimals;
    } cases[] = {
        // A whole-number slider first drops the fraction.
        { alternate, 13, false },
        { alternate | Qt::ShiftModifier, 12.25f, true },
        { alternate | Qt::ShiftModifier | command, 11.5f, true },
    };
    for (const auto& c : cases) {
        FineSlider s;
        s.slider->setMaxAllowHigherMinAllowLower(100, true, 0, true);
        s.slider->setAltStepWholeDefault(1, true, 50);
        s.slider->setFloatValue(10.75f);
        // The knob's place depends on the value, so it is asked for after the value is set.
        const QPointF knob = s.slider->knobRect().center();
        // The moves cover 40, 1 and 19 units but count one step each: their direction matters, not
        // their length.
        test::gesture(s.slider, { knob, knob + QPointF(40, 0), knob + QPointF(41, 0), knob + QPointF(60, 0) }, c.keys);
        EXPECT_FLOAT_EQ(s.slider->floatValue(), c.expected) << c.keys;
        EXPECT_EQ(s.slider->isDecimal(), c.decimals) << c.keys;
        EXPECT_EQ(s.field->text(), c.decimals ? QString::number(double(c.expected), 'f', 2) : QStringLiteral("13"));
        EXPECT_EQ(s.owner.count(), 1u) << "the up action goes once the mouse is up";
    }

    // Stepping past the maximum stops there, soft maximum or not.
    FineSlider s;
    s.slider->setMaxAllowHigherMinAllowLower(100, true, 0, true);
    s.slider->setAltStepWholeDefault(1, true, 99);
    const QPointF knob = s.slider->knobRect().center();
    // From 99, one move left gives 98, then three moves right ask for 99, 100 and 101, and the
    // last is held at 100. Unlike a step button, a fine drag does not raise a soft maximum.
    test::gesture(s.slider, { knob, knob + QPointF(-5, 0), knob + QPointF(1, 0), knob + QPointF(2, 0),
                                knob + QPointF(3, 0) }, alternate);
    EXPECT_FLOAT_EQ(s.slider->floatValue(), 100);
    EXPECT_DOUBLE_EQ(s.slider->maxValue(), 100);
}

TEST(SliderDualActing, AContinuousSliderSendsAfterEachFineStep)
{
    FineSlider s;
    s.slider->setUpTargetActionIsContinuous(&s.owner, "sliderUp:", true);
    const QPointF knob = s.slider->knobRect().center();
    test::gesture(s.slider, { knob, knob + QPointF(5, 0), knob + QPointF(9, 0) }, alternate);
    // The press and two moves step, then the release.
    EXPECT_EQ(s.owner.count(), 4u);
}

TEST(SliderDualActing, ACommandClickRestoresTheDefaultAndTheSetUpRange)
{
    FineSlider s;
    s.slider->setMaxAllowHigherMinAllowLower(100, true, 10, true);
    s.slider->setAltStepWholeDefault(1, false, 30);
    // The two typed values first stretch both soft limits, to 250 and -5, so that the reset has a
    // range to put back.
    s.type(QStringLiteral("250"));
    s.type(QStringLiteral("-5"));
    ASSERT_DOUBLE_EQ(s.slider->maxValue(), 250);
    ASSERT_DOUBLE_EQ(s.slider->minValue(), -5);
    // Where the click lands plays no part in the result: the value becomes the default, 30.
    test::gesture(s.slider, { QPointF(80, 9) }, command);
    EXPECT_FLOAT_EQ(s.slider->floatValue(), 30);
    EXPECT_DOUBLE_EQ(s.slider->maxValue(), 100);
    EXPECT_DOUBLE_EQ(s.slider->minValue(), 10);
    EXPECT_EQ(s.field->text(), QStringLiteral("30"));
    EXPECT_FALSE(s.slider->isDecimal());
}

TEST(SliderDualActing, ASliderThatIsItsOwnUndoTargetUndoesAndRedoesOneStep)
{
    FineSlider s;
    s.slider->setUndoTargPosition(s.slider, 3);
    s.slider->setAltStepWholeDefault(1, true, 40);
    s.stepUp();
    ASSERT_FLOAT_EQ(s.slider->floatValue(), 41);
    // Undo exchanges the current value with one remembered value, so calling it again is the redo:
    // 41, 40, 41.
    s.slider->undo();
    EXPECT_FLOAT_EQ(s.slider->floatValue(), 40);
    EXPECT_EQ(s.field->text(), QStringLiteral("40"));
    s.slider->undo();
    EXPECT_FLOAT_EQ(s.slider->floatValue(), 41);
}

TEST(SliderDualActing, APlainDragFollowsTheMouseAndShowsTheValue)
{
    // The slider's own action follows the knob (a live preview); the up
    // action goes once, at the end.
    FineSlider s;
    test::ActionRecorder preview;
    s.slider->setTargetAndAction(&preview, "setLineWidth:");
    s.slider->setContinuous(true);
    test::gesture(s.slider, { QPointF(20, 9), QPointF(45, 9), QPointF(70, 9) });
    EXPECT_FLOAT_EQ(s.slider->floatValue(), 64);
    EXPECT_EQ(s.field->text(), QStringLiteral("64"));
    ASSERT_EQ(s.owner.count(), 1u);
    EXPECT_EQ(s.owner.actions[0], "sliderUp:");
    // Three mouse points give three preview actions, while the owner hears only once.
    EXPECT_EQ(preview.count(), 3u);
    EXPECT_EQ(preview.actions[0], "setLineWidth:");
}

} // namespace
} // namespace moldra
