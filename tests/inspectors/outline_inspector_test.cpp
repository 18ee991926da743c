// The outline inspector on a page: widths, colours, the neon group and the
// switches of copies and fill, each one undo step with its name; the groups
// that show only for some graphics follow the graphic shown.
#include "effect_inspector_fixture.h"

#include "inspectors/outline_inspector.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Each test starts from one selected graphic, with the inspector loaded from it. A test either
// clicks and types in the controls, or sets values on the graphic itself and calls
// takeValuesFromTYG() so that the controls follow.
class OutlineInspectorTest : public EffectInspectorTest {
protected:
    void SetUp() override
    {
        EffectInspectorTest::SetUp();
        first = put(Rect(100, 100, 80, 50));
        select({ first });
        inspector = show<OutlineInspector>();
    }

    // A click on the width strip's segment of `width` points.
    static void clickWidth(LineWidthView* strip, int width)
    {
        // Adding a half aims at the middle of the segment, away from its borders. On a strip 200
        // wide with 10 segments, a width of 3 gives 3.5 * 200 / 10 = 70, between 60 and 80.
        // Segments count from 0, so the width must be below segmentCount().
        const double x = (width + 0.5) * strip->width() / strip->segmentCount();
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(int(x), strip->height() / 2));
    }

    std::shared_ptr<MetaGraphic> first;
    OutlineInspector* inspector = nullptr;
};

TEST_F(OutlineInspectorTest, EachControlIsOneUndoStepWithItsNameAndTheControlsFollow)
{
    // Neon, copies and no fill bring up the groups that the rows below click in, and the two
    // switches start off so that a click turns them on.
    first->changeUseNeon(true);
    first->changeUseMultiple(true);
    first->changeUseFill(false);
    first->changeOutlineTopCopy(false);
    first->changeFillIfNeeded(false);
    // The values were set on the graphic directly, so the controls have to be loaded again before
    // they are used.
    inspector->takeValuesFromTYG(first.get());
    // Each row gives the change's name, the edit, a check of the graphic and a check of the
    // control. The order matters because the edits build on each other: the plain colour well
    // shows only once both switches above it are on, and the flip expects the red and green picked
    // earlier to have changed places.
    expectEachIsOneUndoStep({
        { "Outline Width", [&] { clickWidth(inspector->lineWidthView(), 3); },
            [&] { return first->outWidth() == 3; }, [&] { return inspector->lineWidthView()->floatValue() == 3; } },
        { "Neon Width", [&] { clickWidth(inspector->startLineWidthView(), 9); },
            [&] { return first->outEndWidth() == 9; },
            [&] { return inspector->startLineWidthView()->floatValue() == 9; } },
        { "Outline Color", [&] { pickColor(inspector->startColorWell(), QStringLiteral("#ff0000")); },
            [&] { return first->outColor().redComponent() > 0.99f; },
            [&] { return inspector->startColorWell()->color().redComponent() > 0.99f; } },
        { "Neon Color", [&] { pickColor(inspector->endColorWell(), QStringLiteral("#00ff00")); },
            [&] { return first->outEndColor().greenComponent() > 0.99f; },
            [&] { return inspector->endColorWell()->color().greenComponent() > 0.99f; } },
        { "Outline Step Method", [&] { clickCell(inspector->stepMethodMatrix(), 3); },
            [&] { return first->outlineNeonStepMethod() == 3; },
            [&] { return inspector->stepMethodMatrix()->selectedTag() == 3; } },
        // The neon count is listed under this name.
        { "Fill Method", [&] { type(inspector->neonNumberSlider()->textPal(), QStringLiteral("7")); },
            [&] { return first->outlineNeonNumber() == 7; },
            [&] { return inspector->neonNumberSlider()->intValue() == 7; } },
        { "Outline Top Copy", [&] { click(inspector->onlyTopOutlinedSwitch()); },
            [&] { return first->outlineTopCopy(); },
            [&] { return inspector->onlyTopOutlinedSwitch()->state() == 1; } },
        { "Fill Outline", [&] { click(inspector->fillTopIfNeededSwitch()); }, [&] { return first->fillIfNeeded(); },
            [&] { return inspector->fillTopIfNeededSwitch()->state() == 1; } },
        { "Color", [&] { pickColor(inspector->plainColorWell(), QStringLiteral("#0000ff")); },
            [&] { return first->color().blueComponent() > 0.99f; },
            [&] { return inspector->plainColorWell()->color().blueComponent() > 0.99f; } },
        { "Flip Outline Colors", [&] { click(panel->findChild<QWidget*>(QStringLiteral("FlipColorsButton"))); },
            [&] { return first->outColor().greenComponent() > 0.99f && first->outEndColor().redComponent() > 0.99f; },
            [&] { return inspector->startColorWell()->color().greenComponent() > 0.99f; } },
    });
}

TEST_F(OutlineInspectorTest, TheNeonSwitchShowsTheNeonGroupAndUndoHidesIt)
{
    EXPECT_FALSE(inspector->neonAcc()->isVisible());
    const int steps = doneChanges();
    click(inspector->neonSwitch());
    EXPECT_TRUE(first->useNeon());
    EXPECT_TRUE(inspector->neonAcc()->isVisible());
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Neon"));
    // The undo has to reach three places: the graphic, the switch and the visibility of the group.
    undo();
    EXPECT_FALSE(first->useNeon());
    EXPECT_EQ(inspector->neonSwitch()->state(), 0);
    EXPECT_FALSE(inspector->neonAcc()->isVisible());
}

TEST_F(OutlineInspectorTest, TheCopyAndFillSwitchesShowForTheGraphicsTheyConcern)
{
    // multiple, fill, top copy outlined, fill if needed -> switches and well shown
    struct Case {
        bool multiple, fill, topCopy, fillIfNeeded;
        bool topSwitch, fillSwitch, plainWell;
    };
    // The rows follow three rules. The top copy switch shows when there are copies, and the fill
    // switch when there is no fill. The plain colour well needs no fill, fill if needed switched
    // on, and either no copies or the top copy outlined. In the second row copies are on and the
    // top copy is not outlined, so the well stays hidden.
    const Case cases[] = {
        { true, false, true, true, true, true, true },
        { true, false, false, true, true, true, false },
        { true, false, true, false, true, true, false },
        { false, false, false, true, false, true, true },
        { false, true, false, true, false, false, false },
        { true, true, true, true, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiple << c.fill << c.topCopy << c.fillIfNeeded);
        // All four settings are written in each pass, so no row depends on the one before.
        first->changeUseMultiple(c.multiple);
        first->changeUseFill(c.fill);
        first->changeOutlineTopCopy(c.topCopy);
        first->changeFillIfNeeded(c.fillIfNeeded);
        inspector->takeValuesFromTYG(first.get());
        EXPECT_EQ(inspector->onlyTopOutlinedSwitch()->isVisible(), c.topSwitch);
        EXPECT_EQ(inspector->fillTopIfNeededSwitch()->isVisible(), c.fillSwitch);
        EXPECT_EQ(inspector->plainColorWell()->isVisible(), c.plainWell);
    }
}

TEST_F(OutlineInspectorTest, TypedNeonCountsPassTheSliderUpToWhatTheGraphicsKeep)
{
    // Neon goes on first, since its group is hidden without it.
    click(inspector->neonSwitch());
    NumberField* count = inspector->neonNumberSlider()->textPal();
    type(count, QStringLiteral("75"));
    EXPECT_EQ(first->outlineNeonNumber(), 75) << "above the slider's 50";
    type(count, QStringLiteral("100000"));
    EXPECT_EQ(first->outlineNeonNumber(), kEffectCountLimit);
    EXPECT_EQ(count->intValue(), kEffectCountLimit) << "the field shows what applies";
    // Taken after the cut to the limit, so the refused 0 is measured alone.
    const int steps = doneChanges();
    type(count, QStringLiteral("0"));
    EXPECT_EQ(doneChanges(), steps) << "fewer than one stroke is refused";
}

TEST_F(OutlineInspectorTest, ANewGraphicTakesTheValuesShown)
{
    click(inspector->neonSwitch());
    clickWidth(inspector->lineWidthView(), 5);
    // This graphic is never put on the page or selected, so the neon and the width of 5 can reach
    // it only through initializeGraphic().
    auto made = std::make_shared<MRectangle>();
    made->init();
    inspector->initializeGraphic(made.get());
    EXPECT_TRUE(made->useNeon());
    EXPECT_FLOAT_EQ(made->outWidth(), 5);
}

} // namespace
} // namespace moldra::test
