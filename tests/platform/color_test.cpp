/*
 * Checks colours as values in the white, RGB and CMYK spaces: the standard colours, the range of
 * components, equality, conversion and the handover to QColor. Each test makes colours and reads
 * them back through the accessors, exactly where a value is merely stored and within 1e-6 where
 * most conversions are calculated. The switch that ignores alpha is process-wide and so shared by
 * the tests, which is why they run on a fixture that turns it off after each one.
 */
#include "platform/color.h"

#include <gtest/gtest.h>

#include <limits>

namespace moldra {
namespace {

// Restores the process-wide alpha switch whatever a test does to it.
class ColorTest : public ::testing::Test {
protected:
    // GoogleTest runs this even when an ASSERT has left the test early, so a switch left on cannot
    // make later tests read alpha as 1.
    void TearDown() override { Color::setIgnoresAlpha(false); }
};

TEST_F(ColorTest, StandardColoursHaveTheirClassicSpacesAndValues)
{
    struct Case {
        const char* name;
        Color color;
        ColorSpace space;
        std::vector<float> components;
        float alpha;
    } cases[] = {
        { "black", Color::black(), ColorSpace::CalibratedWhite, { 0 }, 1 },
        { "darkGray", Color::darkGray(), ColorSpace::CalibratedWhite, { 1.0f / 3 }, 1 },
        { "gray", Color::gray(), ColorSpace::CalibratedWhite, { 0.5f }, 1 },
        { "lightGray", Color::lightGray(), ColorSpace::CalibratedWhite, { 2.0f / 3 }, 1 },
        { "white", Color::white(), ColorSpace::CalibratedWhite, { 1 }, 1 },
        { "clear", Color::clear(), ColorSpace::CalibratedWhite, { 0 }, 0 },
        { "red", Color::red(), ColorSpace::CalibratedRGB, { 1, 0, 0 }, 1 },
        { "blue", Color::blue(), ColorSpace::CalibratedRGB, { 0, 0, 1 }, 1 },
        { "cyan", Color::cyan(), ColorSpace::CalibratedRGB, { 0, 1, 1 }, 1 },
        { "magenta", Color::magenta(), ColorSpace::CalibratedRGB, { 1, 0, 1 }, 1 },
        { "yellow", Color::yellow(), ColorSpace::CalibratedRGB, { 1, 1, 0 }, 1 },
        { "orange", Color::orange(), ColorSpace::CalibratedRGB, { 1, 0.5f, 0 }, 1 },
        { "purple", Color::purple(), ColorSpace::CalibratedRGB, { 0.5f, 0, 0.5f }, 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.color.colorSpace(), c.space) << c.name;
        auto comps = c.color.components();
        // Copying into a vector compares the number of components as well as their values. The
        // match is exact: darkGray must hold the very float 1.0f / 3.
        EXPECT_EQ(std::vector<float>(comps.begin(), comps.end()), c.components) << c.name;
        EXPECT_EQ(c.color.alpha(), c.alpha) << c.name;
    }
    EXPECT_EQ(Color(), Color::black());
}

TEST_F(ColorTest, ComponentsAreHeldBetweenZeroAndOne)
{
    // NaN compares false with every number, so a clamp built on comparisons can let it through;
    // here it has to come out as 0. The alpha of 2 is held to 1 like a component.
    const Color c = Color::calibratedRGB(-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 2);
    EXPECT_EQ(c.redComponent(), 0);
    EXPECT_EQ(c.greenComponent(), 1);
    EXPECT_EQ(c.blueComponent(), 0);
    EXPECT_EQ(c.alpha(), 1);
    EXPECT_EQ(Color::deviceCMYK(0, 0, 0, 7, -1), Color::deviceCMYK(0, 0, 0, 1, 0));
}

TEST_F(ColorTest, EqualityNeedsTheSameSpaceComponentsAndAlpha)
{
    EXPECT_EQ(Color::calibratedWhite(0, 1), Color::black());
    EXPECT_TRUE(Color::black().isEqual(Color::calibratedWhite(0)));
    // A dark grey is not black; black in another space is not "equal to black".
    EXPECT_NE(Color::darkGray(), Color::black());
    EXPECT_NE(Color::calibratedRGB(0, 0, 0), Color::black());
    EXPECT_NE(Color::deviceCMYK(0, 0, 0, 1), Color::black());
    // Space and component are those of black, so the alpha of 0.5 alone makes the difference.
    EXPECT_NE(Color::calibratedWhite(0, 0.5f), Color::black());
}

// A grey w becomes three equal RGB components, or black ink of 1 - w: 0.25 gives 0.75. RGB to CMYK
// takes black as 1 minus the largest component and each ink as 1 - component - black: 0.25, 0.5,
// 0.75 give black 0.25 and inks 0.5, 0.25, 0. The way back is 1 - ink - black, held at 0: cyan
// 0.75 with black 0.5 would be -0.25.
TEST_F(ColorTest, ConversionsBetweenSpaces)
{
    struct Case {
        const char* name;
        Color from;
        ColorSpace to;
        std::vector<float> expected;
    } cases[] = {
        { "white to rgb", Color::calibratedWhite(0.25f), ColorSpace::CalibratedRGB, { 0.25f, 0.25f, 0.25f } },
        { "white to cmyk", Color::calibratedWhite(0.25f), ColorSpace::DeviceCMYK, { 0, 0, 0, 0.75f } },
        { "red to white", Color::red(), ColorSpace::CalibratedWhite, { 0.299f } },
        { "grey rgb to white stays exact", Color::calibratedRGB(0.3f, 0.3f, 0.3f), ColorSpace::CalibratedWhite, { 0.3f } },
        { "rgb to cmyk takes out black", Color::calibratedRGB(0.25f, 0.5f, 0.75f), ColorSpace::DeviceCMYK, { 0.5f, 0.25f, 0, 0.25f } },
        { "black rgb to cmyk", Color::calibratedRGB(0, 0, 0), ColorSpace::DeviceCMYK, { 0, 0, 0, 1 } },
        { "cmyk to rgb", Color::deviceCMYK(0.5f, 0.25f, 0, 0.25f), ColorSpace::CalibratedRGB, { 0.25f, 0.5f, 0.75f } },
        { "cmyk over full ink clamps", Color::deviceCMYK(0.75f, 0, 0, 0.5f), ColorSpace::CalibratedRGB, { 0, 0.5f, 0.5f } },
        { "cmyk grey to white", Color::deviceCMYK(0, 0, 0, 0.75f), ColorSpace::CalibratedWhite, { 0.25f } },
    };
    for (const auto& c : cases) {
        const Color converted = c.from.usingColorSpace(c.to);
        EXPECT_EQ(converted.colorSpace(), c.to) << c.name;
        // Stops the test on a wrong count, since the loop below indexes the converted components
        // by the expected size.
        ASSERT_EQ(converted.components().size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(converted.components()[i], c.expected[i], 1e-6) << c.name << " component " << i;
    }
}

TEST_F(ColorTest, ConversionKeepsAlphaAndComponentAccessorsConvert)
{
    const Color c = Color::calibratedRGB(1, 0, 0, 0.5f);
    EXPECT_EQ(c.usingColorSpace(ColorSpace::DeviceCMYK).alpha(), 0.5f);
    EXPECT_EQ(c.usingColorSpace(ColorSpace::CalibratedRGB), c);
    // The grey of a pure red, as the outline of a framed shape uses it.
    EXPECT_NEAR(c.whiteComponent(), 0.299f, 1e-6);
    // Pure red has a largest component of 1, so no black is taken out, and magenta and yellow are
    // both 1 - 0 - 0 = 1.
    EXPECT_EQ(c.magentaComponent(), 1);
    EXPECT_EQ(c.yellowComponent(), 1);
    EXPECT_EQ(c.cyanComponent(), 0);
    EXPECT_EQ(c.blackComponent(), 0);
    EXPECT_EQ(Color::deviceCMYK(0, 0, 0, 0.75f).whiteComponent(), 0.25f);
}

TEST_F(ColorTest, ARoundTripThroughCMYKGivesTheSameRGB)
{
    for (float r : { 0.0f, 0.2f, 0.6f, 1.0f })
        for (float g : { 0.0f, 0.45f, 1.0f })
            for (float b : { 0.0f, 0.3f, 0.9f }) {
                // The grid includes 0, 0, 0, where black ink is 1: a formula that divided the inks
                // by 1 - black would divide by zero there.
                const Color back = Color::calibratedRGB(r, g, b).usingColorSpace(ColorSpace::DeviceCMYK).usingColorSpace(ColorSpace::CalibratedRGB);
                EXPECT_NEAR(back.redComponent(), r, 1e-6);
                EXPECT_NEAR(back.greenComponent(), g, 1e-6);
                EXPECT_NEAR(back.blueComponent(), b, 1e-6);
            }
}

TEST_F(ColorTest, IgnoringAlphaMakesEveryColourReadOpaqueButKeepsTheStoredAlpha)
{
    const Color half = Color::calibratedRGB(0, 0, 1, 0.5f);
    Color::setIgnoresAlpha(true);
    EXPECT_TRUE(Color::ignoresAlpha());
    EXPECT_EQ(half.alpha(), 1);
    EXPECT_EQ(half.storedAlpha(), 0.5f);
    // Equality goes by alpha as it reads now, so the same two colours are equal while the switch
    // is on and differ once it is off.
    EXPECT_EQ(half, Color::blue());
    EXPECT_EQ(half.toQColor().alphaF(), 1);
    Color::setIgnoresAlpha(false);
    EXPECT_EQ(half.alpha(), 0.5f);
    EXPECT_NE(half, Color::blue());
}

TEST_F(ColorTest, ToQColor)
{
    EXPECT_EQ(Color::orange().toQColor(), QColor::fromRgbF(1, 0.5f, 0, 1));
    EXPECT_EQ(Color::calibratedWhite(0.5f, 0.25f).toQColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f));
    // Red is 1 - 0.5 - 0.5 = 0; green and blue have no ink of their own and lose just the black, 1
    // - 0 - 0.5 = 0.5.
    EXPECT_EQ(Color::deviceCMYK(0.5f, 0, 0, 0.5f).toQColor(), QColor::fromRgbF(0, 0.5f, 0.5f, 1));
}

} // namespace
} // namespace moldra
