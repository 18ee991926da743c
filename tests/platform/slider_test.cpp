// The linear slider: a press on the track moves the knob there, a press on
// the knob drags it from where it was taken, and the action goes once the
// mouse is up (at every step too, when continuous).
#include "platform/slider.h"
#include "support/action_recorder.h"
#include "support/mouse_events.h"

#include <gtest/gtest.h>

#include <cmath>

namespace moldra {
namespace {

using test::ActionRecorder;

struct SliderUnderTest {
    explicit SliderUnderTest(QSize size)
    {
        slider.resize(size);
        slider.setMinValue(0);
        slider.setMaxValue(100);
        slider.setTargetAndAction(&target, "moved:");
    }
    Slider slider;
    ActionRecorder target;
};

TEST(Slider, APressOnTheTrackJumpsAndADragFollows)
{
    SliderUnderTest s(QSize(112, 18));
    // The track runs from 6 to 106: one pixel is one unit.
    const QRect track = s.slider.trackRect();
    EXPECT_EQ(track.left(), 6);
    EXPECT_EQ(track.width(), 100);
    test::gesture(&s.slider, { QPointF(56, 9), QPointF(66, 9), QPointF(86, 9) });
    EXPECT_DOUBLE_EQ(s.slider.doubleValue(), 80);
    ASSERT_EQ(s.target.count(), 1u);
    EXPECT_EQ(s.target.senders[0], &s.slider);

    // Taken off its centre, the knob keeps the grip: a drag of 10 is 10.
    const QPointF grip = s.slider.knobRect().center() + QPointF(3, 0);
    test::gesture(&s.slider, { grip, grip + QPointF(10, 0) });
    EXPECT_DOUBLE_EQ(s.slider.doubleValue(), 90);
    // Past the end the value stops at the maximum.
    test::gesture(&s.slider, { QPointF(50, 9), QPointF(400, 9) });
    EXPECT_DOUBLE_EQ(s.slider.doubleValue(), 100);
}

TEST(Slider, AVerticalSliderCountsUpwardsAndAContinuousOneSendsEveryStep)
{
    SliderUnderTest s(QSize(18, 112));
    ASSERT_TRUE(s.slider.isVertical());
    s.slider.setContinuous(true);
    test::gesture(&s.slider, { QPointF(9, 106), QPointF(9, 56), QPointF(9, 31) });
    EXPECT_DOUBLE_EQ(s.slider.doubleValue(), 75);
    EXPECT_EQ(s.target.count(), 3u);
}

TEST(Slider, TheValueStaysInTheRange)
{
    Slider slider;
    slider.setMaxValue(10);
    slider.setDoubleValue(20);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 10);
    slider.setMaxValue(5);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 5);
    slider.setMinValue(7);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 7);
    slider.setDoubleValue(NAN);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 7);
}

} // namespace
} // namespace moldra
