// The rotary slider, dragged and clicked with real events: the angle of the
// release point, whole degrees while dragging, fine stepping with Alternate,
// the Command reset, the step buttons' wrap-around and typed angles.
#include "framework/slider_dual_acting.h"
#include "inspectors/rot_slider_view.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "support/action_recorder.h"
#include "support/mouse_events.h"
#include "support/typing.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra {
namespace {

using test::ActionRecorder;

constexpr Qt::KeyboardModifiers alternate = Qt::AltModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers command = Qt::ControlModifier;

// A 64-pixel dial (centre 32, 32) with its partner and step buttons, set up
// as the rotation control of an inspector.
struct Dial {
    Dial()
    {
        content.resize(200, 80);
        dial = new RotSliderView(&content);
        field = new NumberField(&content);
        field->setGeometry(70, 0, 60, 22);
        steps = makeStepButtons(dial, &content);
        steps->move(140, 0);
        dial->setTextPal(field);
        dial->setUpTargetAction(&owner, "adjustRotation");
        dial->setMaxAllowHigherMinAllowLower(180, false, -180, false);
        dial->setAltStepWholeDefault(1, true, 0);
        dial->finalInit();
    }
    QWidget content;
    RotSliderView* dial = nullptr;
    NumberField* field = nullptr;
    Matrix* steps = nullptr;
    ActionRecorder owner;
};

TEST(RotSliderView, TheReleasePointGivesTheAngle)
{
    const struct {
        QPointF at;
        float angle;
    } cases[] = {
        { QPointF(32, 10), 90 },   // straight above
        { QPointF(32, 54), -90 },  // straight below
        { QPointF(10, 32), 180 },  // straight left
        { QPointF(12, 12), 135 },  // up and left
        { QPointF(52, 32), 0 },    // straight right
        { QPointF(52, 52), -45 },  // down and right
    };
    for (const auto& c : cases) {
        Dial d;
        test::gesture(d.dial, { QPointF(40, 40), c.at });
        EXPECT_NEAR(d.dial->floatValue(), c.angle, 1e-4) << c.at.x() << ", " << c.at.y();
        ASSERT_EQ(d.owner.count(), 1u);
        EXPECT_EQ(d.owner.senders[0], d.dial);
    }
}

TEST(RotSliderView, DraggingShowsWholeDegreesButTheReleaseKeepsTheExactAngle)
{
    Dial d;
    test::press(d.dial, QPointF(40, 40));
    test::dragTo(d.dial, QPointF(60, 21));
    // (28, 11) from the centre: about 21.45 degrees.
    EXPECT_FLOAT_EQ(d.dial->floatValue(), 21);
    EXPECT_EQ(d.field->text(), QStringLiteral("21"));
    EXPECT_EQ(d.owner.count(), 0u);
    test::release(d.dial, QPointF(60, 21));
    EXPECT_NEAR(d.dial->floatValue(), 21.4477f, 1e-3);
    EXPECT_EQ(d.owner.count(), 1u);
}

TEST(RotSliderView, AlternateStepsTowardThePointerByOneDegreeWhateverTheStep)
{
    const struct {
        Qt::KeyboardModifiers keys;
        float afterDrag; // three moves toward 90 degrees from 0
        bool decimal;
    } cases[] = {
        { alternate, 3, false },
        { alternate | shift, 1.5f, true },
        { alternate | shift | command, 0.75f, true },
    };
    for (const auto& c : cases) {
        Dial d;
        d.dial->setAltStepWholeDefault(5, true, 0);
        test::press(d.dial, QPointF(32, 10), c.keys);
        for (const double y : { 10.0, 9.0, 8.0 })
            test::dragTo(d.dial, QPointF(32, y), c.keys);
        // A move that changes nothing is no step.
        test::dragTo(d.dial, QPointF(32, 8), c.keys);
        EXPECT_FLOAT_EQ(d.dial->floatValue(), c.afterDrag) << c.keys;
        EXPECT_EQ(d.dial->isDecimal(), c.decimal);
        // The release steps one more degree toward the pointer.
        test::release(d.dial, QPointF(32, 8), c.keys & ~command);
        EXPECT_FLOAT_EQ(d.dial->floatValue(), c.afterDrag + 1) << c.keys;
    }
}

TEST(RotSliderView, CommandAtTheReleaseResetsTheDialToZero)
{
    Dial d;
    test::gesture(d.dial, { QPointF(32, 10), QPointF(12, 12) }, alternate | shift);
    ASSERT_TRUE(d.dial->isDecimal());
    test::gesture(d.dial, { QPointF(32, 10), QPointF(12, 12) }, command);
    EXPECT_FLOAT_EQ(d.dial->floatValue(), 0);
    EXPECT_FALSE(d.dial->isDecimal());
    EXPECT_EQ(d.field->text(), QStringLiteral("0"));
}

TEST(RotSliderView, StepButtonsWrapAroundAtTheHalfTurn)
{
    Dial d;
    d.dial->setFloatValue(179);
    QTest::mouseClick(d.steps, Qt::LeftButton, {}, d.steps->cellFrameAtRowColumn(0, 1).center());
    EXPECT_FLOAT_EQ(d.dial->floatValue(), -180);
    EXPECT_EQ(d.field->text(), QStringLiteral("-180"));
    d.dial->setFloatValue(-179);
    QTest::mouseClick(d.steps, Qt::LeftButton, {}, d.steps->cellFrameAtRowColumn(0, 0).center());
    EXPECT_FLOAT_EQ(d.dial->floatValue(), 180);
    EXPECT_EQ(d.owner.count(), 2u);

    d.dial->setFloatValue(10);
    d.dial->increment();
    EXPECT_FLOAT_EQ(d.dial->floatValue(), 11);
    d.dial->decrement();
    d.dial->decrement();
    EXPECT_FLOAT_EQ(d.dial->floatValue(), 9);
}

TEST(RotSliderView, TypedAnglesWithinTheLimitsTurnTheDial)
{
    Dial d;
    test::typeAndReturn(d.field, QStringLiteral("45"));
    EXPECT_FLOAT_EQ(d.dial->floatValue(), 45);
    ASSERT_EQ(d.owner.count(), 1u);
    for (const char* refused : { "200", "-181", "ninety" }) {
        test::typeAndReturn(d.field, QString::fromUtf8(refused));
        EXPECT_FLOAT_EQ(d.dial->floatValue(), 45) << refused;
    }
    EXPECT_EQ(d.owner.count(), 1u);
}

TEST(RotSliderView, TheRingHasAHoleAndTheKnobRidesOnIt)
{
    Dial d;
    d.content.show();
    d.dial->setFloatValue(0);
    const QImage at0 = d.dial->grab().toImage();
    d.dial->setFloatValue(90);
    const QImage at90 = d.dial->grab().toImage();
    // The knob left the right-hand side of the ring for the top.
    EXPECT_NE(at0.pixel(58, 32), at90.pixel(58, 32));
    EXPECT_NE(at0.pixel(32, 6), at90.pixel(32, 6));
    // The centre shows whatever lies behind the dial, at every angle.
    EXPECT_EQ(at0.pixel(32, 32), at90.pixel(32, 32));
}

} // namespace
} // namespace moldra
