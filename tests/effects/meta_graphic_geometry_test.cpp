// Geometry of effect graphics: the extent follows from the draw rectangle
// and the effects; a knob scales instead of resizing; moves keep the outline
// on whole screen pixels; divisions by a side of 0 or a stored scale of 0
// never give an infinity or NaN.

#include "effects_fixture.h"

#include "framework/app_kestrin.h"
#include "graphics/drawing_support.h"

#include <cmath>

namespace moldra::test {
namespace {

using drawing_detail::isFiniteRect;

class EffectGeometryTest : public EffectsTest { };

TEST_F(EffectGeometryTest, TheExtentCoversEveryEffectInWholePoints)
{
    auto g = made<MRectangle>(Rect(10, 20, 100, 50));
    const float w = 3;
    g->changeOutWidth(&w);
    g->getReadyToDisplay();
    EXPECT_EQ(g->bounds(), Rect(8, 18, 104, 54)) << "the outline's half width, rounded out";

    g->changeUseMultiple(true);
    const Point d(5, -2);
    g->changeDeltaXandY(&d);
    g->getReadyToDisplay();
    // Three copies behind: 15 to the right and 6 down.
    EXPECT_EQ(g->bounds(), Rect(8, 12, 119, 60));

    g->changeUseShadow(true);
    g->changeUseShadowOffset(true);
    const float off = 10;
    g->changeShadOff(&off);
    g->getReadyToDisplay();
    EXPECT_LE(g->bounds().minY(), 18 - 10 - 6) << "the shadow moves down by its offset, and the extent with it";

    const float turn = 90;
    auto oval = made<MCircle>(Rect(0, 0, 100, 20));
    oval->changeUseOutline(false);
    oval->changeRotation(&turn);
    oval->getReadyToDisplay();
    EXPECT_EQ(oval->bounds(), Rect(40, -40, 20, 100));
}

TEST_F(EffectGeometryTest, AKnobScalesTheGraphicAndMovesItsCentre)
{
    auto g = made<MRectangle>(Rect(0, 0, 100, 50));
    g->changeUseOutline(false);
    g->getReadyToDisplay();
    // Knob 15 dragged by (+20, +10).
    g->reallyMoveCornerToConstrain(KnobUpperRight, Point(120, 60), false);
    EXPECT_FLOAT_EQ(MetaGraphic::dscaleX, 20);
    EXPECT_FLOAT_EQ(MetaGraphic::dscaleY, 10);
    EXPECT_NEAR(g->bounds().minX(), 0, 1e-4);
    EXPECT_NEAR(g->bounds().minY(), 0, 1e-4);
    EXPECT_NEAR(g->bounds().width(), 120, 1e-4);
    EXPECT_NEAR(g->bounds().height(), 60, 1e-4);
    g->updateScaleAfterResize();
    EXPECT_FLOAT_EQ(g->xscale(), 1.2f);
    EXPECT_FLOAT_EQ(g->yscale(), 1.2f);
    EXPECT_FLOAT_EQ(MetaGraphic::dtransX, 10);
    EXPECT_FLOAT_EQ(MetaGraphic::dtransY, 5);
    EXPECT_EQ(g->drawRect().size, Size(100, 50)) << "the outline keeps its size";

    // Constrained, the right knob by +20 grows the height by 10, centred.
    auto c = made<MRectangle>(Rect(0, 0, 100, 50));
    c->changeUseOutline(false);
    c->reallyMoveCornerToConstrain(KnobRight, Point(120, 25), true);
    EXPECT_FLOAT_EQ(MetaGraphic::dscaleX, 20);
    EXPECT_FLOAT_EQ(MetaGraphic::dscaleY, 10);
    EXPECT_FLOAT_EQ(MetaGraphic::dtransY, 0);
}

TEST_F(EffectGeometryTest, SidesOfZeroAndScalesOfZeroGiveNoInfinity)
{
    // Valid by its height alone, and no width to divide by.
    auto g = made<MRectangle>(Rect(10, 10, 0, 40));
    EXPECT_TRUE(g->isValid());
    g->reallyMoveCornerToConstrain(KnobUpperRight, Point(30, 70), false);
    g->updateScaleAfterResize();
    EXPECT_TRUE(std::isfinite(g->xscale()));
    EXPECT_TRUE(std::isfinite(g->yscale()));
    EXPECT_TRUE(isFiniteRect(g->bounds()));

    g->sizeTo(Size(50, 50));
    g->getReadyToDisplay();
    EXPECT_TRUE(isFiniteRect(g->bounds()));

    // A scale of 0 and a vertical skew of 0 (as a damaged file may hold).
    auto s = made<MRectangle>(Rect(0, 0, 30, 30));
    s->changeUseMultiple(true);
    s->changeUseSkew(true);
    const float zero = 0;
    s->changeXscale(&zero);
    s->changeYShear(&zero);
    s->getReadyToDisplay();
    EXPECT_TRUE(isFiniteRect(s->bounds()));
    const QByteArray ps = printed(*s);
    EXPECT_FALSE(ps.contains("nan")) << ps.toStdString();
    EXPECT_FALSE(ps.contains("inf"));
    EXPECT_FALSE(ps.contains("1e+38"));
    EXPECT_FALSE(s->hit(Point(15, 15))) << "a collapsed frame is hit nowhere";
}

TEST_F(EffectGeometryTest, MovesKeepTheOutlineOnWholeScreenPixels)
{
    setZoom(2);
    auto g = made<MRectangle>(Rect(10, 10, 20, 20));
    const Rect before = g->drawRect();
    const Point small(0.3f, 0.3f);
    g->moveBy(&small);
    EXPECT_EQ(g->drawRect(), before);
    const Point larger(0.75f, 1.2f);
    g->moveBy(&larger);
    EXPECT_EQ(g->drawRect().origin, Point(10.5f, 11));
}

} // namespace
} // namespace moldra::test
