// Attribute operations: each setter marks the picture for resizing or
// redrawing when its effect is on, never clears a pending mark, refuses
// values that are no finite numbers, and bounds counts; the dash, the fill
// mode and the pattern fill.

#include "effects_fixture.h"

#include <limits>

namespace moldra::test {
namespace {

class EffectAttributesTest : public EffectsTest { };

TEST_F(EffectAttributesTest, SettersRaiseTheMarksTheirEffectAsksForAndNeverClearOne)
{
    auto g = made<MRectangle>(Rect(0, 0, 50, 50));
    // Clears the pending resize and redraw marks, bits 2 and 3, so that the marks seen below come
    // from the setters and not from making the graphic.
    g->setTy2Flags(std::uint16_t(g->ty2Flags() & ~(1u << 2 | 1u << 3)));

    // The outline is on: its width changes the extent.
    const float w = 3;
    g->changeOutWidth(&w);
    EXPECT_TRUE(g->mustResizeCache());
    EXPECT_FALSE(g->mustRedrawCache());

    // A change to an effect that is off marks nothing, and leaves the
    // pending mark alone.
    g->changeNumFillSteps(30);
    // The value is stored even while its effect is off; only the marking depends on the switch.
    EXPECT_EQ(g->numFillSteps(), 30);
    EXPECT_TRUE(g->mustResizeCache()) << "a pending mark survives a second setter";
    EXPECT_FALSE(g->mustRedrawCache());
    const float x = 5;
    g->changeDeltaX(&x);
    EXPECT_TRUE(g->mustResizeCache());

    g->changeUseFill(true);
    g->changeFillStartColor(Color::red());
    EXPECT_TRUE(g->mustRedrawCache());

    // A null address or a value that is no number changes nothing.
    g->setTy2Flags(std::uint16_t(g->ty2Flags() & ~(1u << 2 | 1u << 3)));
    g->changeOutWidth(nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    g->changeOutWidth(&nan);
    g->changeXShear(&inf);
    // One coordinate that is no number is enough for shadY to stay at 1.
    const Point bad(1, nan);
    g->changeShadXandY(&bad);
    g->changeXscale(&inf);
    EXPECT_EQ(g->outWidth(), 3);
    EXPECT_EQ(g->xShear(), 0);
    EXPECT_EQ(g->shadY(), 1);
    EXPECT_EQ(g->xscale(), 1);
    EXPECT_FALSE(g->mustResizeCache());
}

TEST_F(EffectAttributesTest, DashFillModeAndTheLineInspectorsNames)
{
    auto g = made<MCircle>(Rect(0, 0, 20, 20));
    // The dash is clamped to 0 through 7: 9 is held at 7, and -2 at 0.
    g->setDash(9);
    EXPECT_EQ(g->dash(), 7);
    g->setDash(-2);
    EXPECT_EQ(g->dash(), 0);

    // Mode 2 reads back with fillIfNeeded on, and mode 0 switches it off again.
    g->setFill(2);
    EXPECT_EQ(g->fill(), 2);
    EXPECT_TRUE(g->fillIfNeeded());
    g->setFill(1);
    EXPECT_EQ(g->fill(), 1);
    g->setFill(0);
    EXPECT_EQ(g->fill(), 0);
    EXPECT_FALSE(g->fillIfNeeded());

    // The line inspectors drive the outline.
    const float w = 4;
    // These setters and getters share the outline's own fields: a line width of 4 is also
    // outWidth, and the border colour is also outColor.
    g->setLineWidth(&w);
    EXPECT_EQ(g->outWidth(), 4);
    EXPECT_EQ(g->lineWidth(), 4);
    g->changeBorderColor(Color::red());
    EXPECT_EQ(g->outColor(), Color::red());
    EXPECT_EQ(g->borderColor(), Color::red());
}

TEST_F(EffectAttributesTest, ThePatternFillKeepsNoPictureAndSwitchesOffWithItsName)
{
    auto g = made<MRectangle>(Rect(0, 0, 20, 20));
    EXPECT_TRUE(g->isCacheable());
    // Naming a pattern switches on both the pattern and the fill, and the graphic stops being
    // cacheable while the pattern is in use.
    g->setPatternName(QStringLiteral("Stripes"));
    EXPECT_TRUE(g->usePattern());
    EXPECT_TRUE(g->useFill());
    EXPECT_FALSE(g->isCacheable());
    // A null name switches the pattern off and leaves the default name in its place, not an empty
    // one.
    g->setPatternName(QString());
    EXPECT_FALSE(g->usePattern());
    EXPECT_TRUE(g->isCacheable());
    EXPECT_EQ(g->patternName(), QStringLiteral("Default_Pattern"));

    g->setPatternName(QStringLiteral("Stripes"));
    // Removing the pattern in use makes the graphic fall back to the default name, so it doesn't
    // keep one that no longer exists.
    g->patternWillBeRemoved(QStringLiteral("Stripes"));
    EXPECT_EQ(g->patternName(), QStringLiteral("Default_Pattern"));
}

TEST_F(EffectAttributesTest, PastingEffectsKeepsTheLayoutTheRoseAndTheRadius)
{
    auto source = made<MRectangle>(Rect(0, 0, 20, 20));
    source->changeUseShadow(true);
    source->changeShadColor(Color::red());
    source->changeNumber(9);
    source->setEffect(1);
    const float angle = 10;
    source->changeRoseAngle(&angle);
    auto target = made<MRoundBox>(Rect(0, 0, 40, 40));
    const float r = 7;
    target->changeRadius(&r);
    // The shadow switch, its colour and the count of 9 come across. Layout 1 and the rose angle of
    // 10 stay behind, so the target keeps 0 and 360, along with its own radius of 7.
    target->takeEffectsFrom(source.get());
    EXPECT_TRUE(target->useShadow());
    EXPECT_EQ(target->shadColor(), Color::red());
    EXPECT_EQ(target->number(), 9);
    EXPECT_EQ(target->effect(), 0);
    EXPECT_EQ(target->roseAngle(), 360);
    EXPECT_EQ(target->radius(), 7);
    EXPECT_TRUE(target->mustResizeCache());
}

TEST_F(EffectAttributesTest, TheRoundBoxRadius)
{
    auto box = made<MRoundBox>(Rect(0, 0, 100, 60));
    EXPECT_EQ(box->radius(), 20) << "whatever the effect default";
    box->changeUseOutline(false);
    box->getReadyToDisplay();
    const float half = 0.5f;
    // A relative radius is a share of half the shorter side: for 100 by 60 that half is 30, and
    // 0.5 of it gives 15.
    box->changeRelativeRadius(&half);
    EXPECT_EQ(box->radius(), 15);
    EXPECT_FLOAT_EQ(*box->relativeRadiusPtr(), 0.5f);
    const float negative = -8;
    box->changeRadius(&negative);
    EXPECT_EQ(box->radius(), 0) << "a negative radius is held at 0";
    // The printed operands are width, height and radius, so the held 0 reaches the PostScript too.
    EXPECT_TRUE(printed(*box).contains("100 60 0 filledRoundBox"));

    auto thin = made<MRoundBox>(Rect(0, 0, 0, 60));
    thin->changeUseOutline(false);
    thin->getReadyToDisplay();
    // With a width of 0, half the shorter side is 0 as well, and the ratio comes back as 0 instead
    // of the result of a division by zero.
    EXPECT_EQ(thin->radiusToRelative(), 0);

    // Validation lowers a radius that does not fit to the largest whole one.
    auto small = made<MRoundBox>(Rect(0, 0, 30, 25));
    // isValid changes the graphic as well as answering, so it has to run before the radius is
    // read. Half of 25 is 12.5, which lowers the initial 20 to 12.
    EXPECT_TRUE(small->isValid());
    EXPECT_EQ(small->radius(), 12);
}

TEST_F(EffectAttributesTest, EachShapeNamesItsPlainTwinAndTitle)
{
    // The plain twin is checked by its class name, while the title is separate text: RoundBox
    // against Round Box.
    EXPECT_EQ(made<MRectangle>(Rect(0, 0, 5, 5))->plainGraphic()->name(), "Rectangle");
    EXPECT_EQ(made<MRoundBox>(Rect(0, 0, 5, 5))->plainGraphic()->name(), "RoundBox");
    EXPECT_EQ(made<MCircle>(Rect(0, 0, 5, 5))->plainGraphic()->name(), "Circle");
    EXPECT_EQ(made<MRectangle>(Rect(0, 0, 5, 5))->title(), QStringLiteral("Rectangle"));
    EXPECT_EQ(made<MRoundBox>(Rect(0, 0, 5, 5))->title(), QStringLiteral("Round Box"));
    EXPECT_EQ(made<MCircle>(Rect(0, 0, 5, 5))->title(), QStringLiteral("Circle"));
}

} // namespace
} // namespace moldra::test
