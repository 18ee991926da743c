// Step methods: the runs of values every stepped effect draws, for every
// method, at the counts where the layout rules meet (0, 1, 2, odd and even),
// in RGB and in CMYK.

#include "effects/step_methods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace moldra {
namespace {

std::vector<float> floats(int n, int method, float a = 0, float b = 1)
{
    std::vector<float> v(std::size_t(n), -99.0f);
    fillFloatArrayNumStartEndMethod(v, a, b, method);
    return v;
}

TEST(StepMethods, EachMethodRunsFromStartToEndAlongItsCurve)
{
    const float half = 0.5f;
    EXPECT_FLOAT_EQ(linearInterp(&half), 0.5f);
    EXPECT_NEAR(sinInterp(&half), std::sin(M_PI / 4), 1e-6);
    EXPECT_NEAR(expInterp(&half), (std::sqrt(10.0) - 1) / 9, 1e-6);
    EXPECT_NEAR(logInterp(&half), std::log10(5.5), 1e-6);

    const struct {
        int method;
        std::vector<float> expected;
    } cases[] = {
        { 0, { 0, 0.25f, 0.5f, 0.75f, 1 } },
        { 7, { 0, 0.25f, 0.5f, 0.75f, 1 } },
        { 2, { 0, float((std::pow(10, 0.25) - 1) / 9), float((std::pow(10, 0.5) - 1) / 9),
                 float((std::pow(10, 0.75) - 1) / 9), 1 } },
        { 3, { 0, float(std::log10(3.25)), float(std::log10(5.5)), float(std::log10(7.75)), 1 } },
        // Sine out to the end in the middle and mirrored back.
        { 1, { 0, float(std::sin(M_PI / 4)), 1, float(std::sin(M_PI / 4)), 0 } },
        // Methods that name no curve fill every entry as method 0 does.
        { 4, { 0, 0.25f, 0.5f, 0.75f, 1 } },
        { 6, { 0, 0.25f, 0.5f, 0.75f, 1 } },
        { 42, { 0, 0.25f, 0.5f, 0.75f, 1 } },
        { -1, { 0, 0.25f, 0.5f, 0.75f, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const std::vector<float> v = floats(5, c.method);
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], c.expected[i], 1e-6) << i;
    }
}

TEST(StepMethods, SmallCountsKeepTheEndsExactAndNoCountWritesNothing)
{
    for (int method : { 0, 1, 2, 3, 5, 7 }) {
        SCOPED_TRACE(method);
        EXPECT_EQ(floats(1, method, 3, 8), std::vector<float>({ 8 })) << "one entry is the end value";
        if (method != 1)
            EXPECT_EQ(floats(2, method, 3, 8), std::vector<float>({ 3, 8 }));
    }
    EXPECT_EQ(floats(3, 1, 3, 8), std::vector<float>({ 3, 8, 3 }));
    EXPECT_EQ(floats(4, 1, 3, 8), std::vector<float>({ 3, 8, 8, 3 })) << "an even run holds the end twice";

    // No entries: nothing is written anywhere (an empty run of copies).
    std::vector<float> none;
    fillFloatArrayNumStartEndMethod(none, 1, 2, 0);
    std::vector<Color> noColors;
    fillColorsArrayNumStartEndMethod(noColors, Color::red(), Color::blue(), 1);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(noColors.empty());
}

TEST(StepMethods, ColoursStepInRgbWithAlphaOrInCmykWhenAnEndIsCmyk)
{
    std::vector<Color> rgb(3);
    fillColorsArrayNumStartEndMethod(rgb, Color::calibratedRGB(1, 0, 0, 0.5f), Color::calibratedRGB(0, 0, 1, 1), 0);
    EXPECT_EQ(rgb[0], Color::calibratedRGB(1, 0, 0, 0.5f));
    EXPECT_EQ(rgb[2], Color::calibratedRGB(0, 0, 1, 1));
    EXPECT_EQ(rgb[1].colorSpace(), ColorSpace::CalibratedRGB);
    EXPECT_FLOAT_EQ(rgb[1].redComponent(), 0.5f);
    EXPECT_FLOAT_EQ(rgb[1].blueComponent(), 0.5f);
    EXPECT_FLOAT_EQ(rgb[1].storedAlpha(), 0.75f);

    // A grey start and a CMYK end: every entry CMYK, the first the grey
    // converted.
    std::vector<Color> cmyk(4);
    const Color end = Color::deviceCMYK(1, 0, 0, 0);
    fillColorsArrayNumStartEndMethod(cmyk, Color::gray(), end, 0);
    for (const Color& c : cmyk)
        EXPECT_EQ(c.colorSpace(), ColorSpace::DeviceCMYK);
    EXPECT_EQ(cmyk[0], Color::deviceCMYK(0, 0, 0, 0.5f));
    EXPECT_EQ(cmyk[3], end);
    EXPECT_NEAR(cmyk[1].cyanComponent(), 1.0 / 3, 1e-6);
    EXPECT_NEAR(cmyk[1].blackComponent(), 1.0 / 3, 1e-6);
    EXPECT_TRUE(isCMYK(end));
    EXPECT_FALSE(isCMYK(Color::gray()));
}

} // namespace
} // namespace moldra
