// Hit testing, knobs and the regions a dropped colour changes.

#include "effects_fixture.h"

namespace moldra::test {
namespace {

class EffectHitsTest : public EffectsTest { };

TEST_F(EffectHitsTest, AnOutlineGraphicIsHitNearItsFrameATurnedOneOnlyInsideItsOutline)
{
    auto g = made<MRectangle>(Rect(0, 0, 50, 30));
    const float one = 1;
    g->changeOutWidth(&one);
    g->getReadyToDisplay();
    EXPECT_TRUE(g->hit(Point(-3, 15)));
    EXPECT_FALSE(g->hit(Point(-9, 15)));

    const float turn = 45;
    g->changeRotation(&turn);
    g->getReadyToDisplay();
    EXPECT_TRUE(g->hit(Point(25, 15))) << "the centre";
    EXPECT_FALSE(g->hit(Point(g->bounds().minX() + 1, g->bounds().minY() + 1))) << "a corner of the turned extent";

    // Scaled, skewed and mirrored alike: the point is brought back exactly.
    auto s = made<MCircle>(Rect(100, 100, 40, 20));
    s->changeUseSkew(true);
    const Point shear(0.5f, 1.5f);
    s->changeXShearAndY(&shear);
    const float twice = 2;
    s->changeXscale(&twice);
    s->flipH();
    s->getReadyToDisplay();
    const Point local = s->convertPointFromView(Point(120, 110));
    EXPECT_NEAR(local.x, 0, 1e-4);
    EXPECT_NEAR(local.y, 0, 1e-4);
    EXPECT_TRUE(s->hit(Point(120, 110)));
}

TEST_F(EffectHitsTest, KnobsStandOnTheScaledOutlineAndKeepTheirSizeOnScreen)
{
    setZoom(2);
    auto g = made<MRectangle>(Rect(0, 0, 100, 50));
    g->changeUseOutline(false);
    g->getReadyToDisplay();
    g->select();
    // Seven pixels at zoom 2: squares four units wide from 2 units below
    // and left of the corner.
    EXPECT_EQ(g->knobHit(Point(-1.9f, -1.9f)), KnobLowerLeft);
    EXPECT_EQ(g->knobHit(Point(1.9f, 1.9f)), KnobLowerLeft);
    EXPECT_EQ(g->knobHit(Point(2.1f, 2.1f)), KnobNone) << "inside, not opaque";
    EXPECT_EQ(g->knobHit(Point(101, 51)), KnobUpperRight);
    EXPECT_EQ(g->knobHit(Point(50, -1)), KnobBottom);

    const float two = 2;
    g->changeXscale(&two);
    g->getReadyToDisplay();
    EXPECT_EQ(g->knobHit(Point(150, 25)), KnobRight) << "the knob moves with the scaled outline";
    g->deselect();
    EXPECT_EQ(g->knobHit(Point(140, 25)), KnobBody) << "unselected: a body hit inside the extent";
    g->lockGraphic();
    EXPECT_EQ(g->knobHit(Point(140, 25)), KnobNone);
}

TEST_F(EffectHitsTest, ADroppedColourLandsOnTheRegionUnderThePoint)
{
    auto g = made<MRectangle>(Rect(0, 0, 100, 100));
    const float one = 1;
    g->changeOutWidth(&one);
    g->getReadyToDisplay();
    // Outline only: the edge is the outline, inside the fill colour, which
    // an outline graphic then shows.
    EXPECT_EQ(g->whatWillBeColoredAt(Point(0, 50)), 3);
    EXPECT_EQ(g->whatWillBeColoredAt(Point(50, 50)), 4);
    g->acceptColorAtPoint(Color::red(), Point(50, 50));
    EXPECT_EQ(g->color(), Color::red());
    EXPECT_TRUE(g->fillIfNeeded());

    // Neon: the edge inside the bounds is the outline, outside the neon end.
    g->changeUseNeon(true);
    const float eight = 8;
    g->changeOutEndWidth(&eight);
    g->getReadyToDisplay();
    EXPECT_EQ(g->whatWillBeColoredAt(Point(g->bounds().minX() + 1, 50)), 3);
    EXPECT_EQ(g->whatWillBeColoredAt(Point(g->bounds().minX() - 1, 50)), 2);
    g->acceptColorAtPoint(Color::blue(), Point(g->bounds().minX() - 1, 50));
    EXPECT_EQ(g->outEndColor(), Color::blue());

    // A stepped fill from the top: the upper half is its start.
    g->changeUseNeon(false);
    g->changeUseFill(true);
    g->getReadyToDisplay();
    EXPECT_EQ(g->whatWillBeColoredAt(Point(50, 75)), 7);
    EXPECT_EQ(g->whatWillBeColoredAt(Point(50, 25)), 8);
    g->flipV();
    EXPECT_EQ(g->whatWillBeColoredAt(Point(50, 75)), 8);

    // The shadow, slanted to the right, on the right-hand side.
    g->changeUseShadow(true);
    EXPECT_EQ(g->whatWillBeColoredAt(Point(80, 50)), 1);
    g->acceptColorAtPoint(Color::calibratedRGB(0, 1, 0), Point(80, 50));
    EXPECT_EQ(g->shadColor(), Color::calibratedRGB(0, 1, 0));

    // Copies: near their reach the end colour, elsewhere the start colour.
    auto m = made<MCircle>(Rect(0, 0, 100, 100));
    m->changeUseOutline(false);
    m->changeUseMultiple(true);
    m->getReadyToDisplay();
    EXPECT_EQ(m->whatWillBeColoredAt(Point(2, 50)), 5);
    EXPECT_EQ(m->whatWillBeColoredAt(Point(50, 50)), 6);
    EXPECT_EQ(m->whatWillBeColoredAt(Point(500, 50)), 0) << "outside the extended bounds";
}

} // namespace
} // namespace moldra::test
