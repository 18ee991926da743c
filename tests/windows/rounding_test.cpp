// The Windows build's rounding: halves up and toward zero, where the
// standard build rounds halves to even; the page canvas's zoom takes it.
#include "product/app_fixture.h"

#include "framework/build_variant.h"
#include "windows/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace moldra::test {
namespace {

TEST(WindowsRounding, AddsAHalfAndCutsTowardZero)
{
    struct Case {
        float x;
        int rounded;
        float standard; // what rounding to even gives
    };
    const Case cases[] = {
        { 1.5f, 2, 2 },
        { 2.5f, 3, 2 },
        { -0.5f, 0, -0.0f },
        { -1.6f, -1, -2 },
        { -1.3f, 0, -1 },
        { -2.7f, -2, -3 },
        { 0.49f, 0, 0 },
        { 7.0f, 7, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(roundHalfUp(c.x), c.rounded);
        // The program's rounding is the helper's.
        EXPECT_EQ(buildVariant().roundWhole(c.x), float(c.rounded));
        EXPECT_EQ(std::nearbyint(c.x), c.standard);
    }
    // No undefined conversion at the ends.
    EXPECT_EQ(roundHalfUp(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(roundHalfUp(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(roundHalfUp(-1e20f), std::numeric_limits<int>::min());
}

using WindowsZoomTest = AppTyphraTest;

// 613 points at half size are 306.5: the Windows build makes the page 307
// points wide (the standard build 306).
TEST_F(WindowsZoomTest, AZoomedPageSizeRoundsItsHalfUp)
{
    std::shared_ptr<DocumentTyphra> document = shownDocument(1);
    ASSERT_TRUE(document);
    GraphicViewKestrin* page = document->currentPage();
    ASSERT_TRUE(page);
    page->setFrameSize(Size(613, 789));
    page->setZoom(0.5f);
    EXPECT_EQ(page->frame().size, Size(307, 395));
}

} // namespace
} // namespace moldra::test
