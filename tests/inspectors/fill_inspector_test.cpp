// The fill inspector on a page: the highlight placed in the offset control
// with the mouse, the steps, method, direction, lines and colours, each one
// undo step with its name; the groups that show only for some fills follow
// the graphic shown.
#include "effect_inspector_fixture.h"

#include "graphics/own_picture_role.h"
#include "inspectors/fill_inspector.h"

#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include "support/mouse_events.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Each test starts from one filled graphic, already selected, with the fill inspector on screen.
// The tests then either drive the inspector's controls with the mouse and keyboard, or change the
// graphic directly and reload the inspector with takeValuesFromTYG.
class FillInspectorTest : public EffectInspectorTest {
protected:
    // The order counts: the fill is turned on before the graphic is selected and the inspector
    // shown, so the controls load from a graphic that is already filled.
    void SetUp() override
    {
        EffectInspectorTest::SetUp();
        first = put(Rect(100, 100, 80, 50));
        first->changeUseFill(true);
        select({ first });
        inspector = show<FillInspector>();
    }

    std::shared_ptr<MetaGraphic> first;
    // Borrowed from show() in SetUp; the tests never delete it.
    FillInspector* inspector = nullptr;
};

TEST_F(FillInspectorTest, TheHighlightFollowsADragAndThePageShowsItAfterTheRelease)
{
    EXPECT_FALSE(inspector->fillOffsetView()->isVisible());
    // Cell 3 is the radial direction, the one for which the highlight control shows. The rest of
    // the test needs it, since the drag works on that control.
    clickCell(inspector->vertHorzRadMatrix(), 3);
    EXPECT_EQ(first->fillDirection(), 3);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Fill Direction"));
    ASSERT_TRUE(inspector->fillOffsetView()->isVisible()) << "the radial fill shows its highlight";
    expectPageIsFullRender("after the direction");

    FillOffsetView* offset = inspector->fillOffsetView();
    // A copy of the point, not the pointer, so it still holds the old highlight after the drag has
    // changed the graphic's.
    const Point before = *first->fillOffset();
    // Both counts are taken after the direction step and its render check, so what follows
    // measures the drag alone.
    const int steps = doneChanges();
    const long long pictures = ownPicturesRendered();
    // The press lands far from the next position, so the point read after the move can only come
    // from following the drag.
    press(offset, QPointF(5, 5));
    // The control maps 64 pixels to 0..1 with y counted up from the bottom: 16 / 64 = 0.25 across
    // and (64 - 48) / 64 = 0.25 up. The release at (32, 32) gives 0.5 both ways.
    dragTo(offset, QPointF(16, 48));
    EXPECT_EQ(offset->point(), Point(0.25f, 0.25f)) << "the control follows the mouse";
    // Until the release only the control holds the new point; the graphic keeps its old one, which
    // is why the whole drag makes a single undo step.
    EXPECT_EQ(*first->fillOffset(), before);
    EXPECT_EQ(ownPicturesRendered(), pictures) << "the page is not drawn while the mouse moves";
    release(offset, QPointF(32, 32));
    EXPECT_EQ(*first->fillOffset(), Point(0.5f, 0.5f));
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Fill Highlight"));
    EXPECT_EQ(ownPicturesRendered(), pictures + 1) << "the graphic's picture, made once";
    expectPageIsFullRender("after the release");
    undo();
    EXPECT_EQ(*first->fillOffset(), before);
    EXPECT_EQ(offset->point(), before);
    expectPageIsFullRender("after the undo");

    // Any other direction hides the highlight.
    clickCell(inspector->vertHorzRadMatrix(), 1);
    EXPECT_FALSE(inspector->fillOffsetView()->isVisible());
    undo();
    EXPECT_TRUE(inspector->fillOffsetView()->isVisible());
}

TEST_F(FillInspectorTest, EachControlIsOneUndoStepWithItsNameAndTheControlsFollow)
{
    // These start values are the opposite of what the steps below set, so no check can pass before
    // its step has run: black has no red or green, white has full red. Copies are on because the
    // top copy switch shows only with them.
    first->changeUseMultiple(true);
    first->changeFillTopCopy(false);
    first->changeFillUnderLines(false);
    first->changeClipWithLines(false);
    first->changeFillStartColor(Color::black());
    first->changeFillEndColor(Color::black());
    first->changeFillUnderLineColor(Color::white());
    // The changes above went to the graphic directly, so the controls must be reloaded before they
    // are used.
    inspector->takeValuesFromTYG(first.get());
    // The order of the entries matters, as later ones build on earlier ones. The flip finds green
    // at the start only because the end colour was just made green; the line width and under-line
    // controls belong to the lines turned on by "Fill Type", and the under colour well appears
    // with "Fill Under Lines".
    expectEachIsOneUndoStep({
        { "Fill Start Color", [&] { pickColor(inspector->startColorWell(), QStringLiteral("#ff0000")); },
            [&] { return first->fillStartColor().redComponent() > 0.99f; },
            [&] { return inspector->startColorWell()->color().redComponent() > 0.99f; } },
        { "Fill End Color", [&] { pickColor(inspector->endColorWell(), QStringLiteral("#00ff00")); },
            [&] { return first->fillEndColor().greenComponent() > 0.99f; },
            [&] { return inspector->endColorWell()->color().greenComponent() > 0.99f; } },
        { "Flip Fill Colors", [&] { click(panel->findChild<QWidget*>(QStringLiteral("FlipColorsButton"))); },
            [&] { return first->fillStartColor().greenComponent() > 0.99f; },
            [&] { return inspector->startColorWell()->color().greenComponent() > 0.99f; } },
        { "Fill Method", [&] { clickCell(inspector->fillMethodMatrix(), 2); },
            [&] { return first->fillMethod() == 2; },
            [&] { return inspector->fillMethodMatrix()->selectedTag() == 2; } },
        { "Fill Steps", [&] { type(inspector->numStepsSlider()->textPal(), QStringLiteral("12")); },
            [&] { return first->numFillSteps() == 12; },
            [&] { return inspector->numStepsSlider()->intValue() == 12; } },
        { "Fill Top Copy", [&] { click(inspector->onlyTopFilledSwitch()); }, [&] { return first->fillTopCopy(); },
            [&] { return inspector->onlyTopFilledSwitch()->state() == 1; } },
        { "Fill Type", [&] { clickCell(inspector->fillLineMatrix(), 1); }, [&] { return first->clipWithLines(); },
            [&] { return inspector->fillLineStuff()->isVisible(); } },
        { "Fill Line Width",
            [&] {
                LineWidthView* strip = inspector->fillLineWidthView();
                // With segments s wide, 4.5 * s is the middle of the fifth segment, which stands
                // for width 4 as the first stands for 0. Aiming at the middle keeps rounding to
                // whole pixels from hitting a neighbour.
                QTest::mouseClick(strip, Qt::LeftButton, {},
                    QPoint(int(4.5 * strip->width() / strip->segmentCount()), strip->height() / 2));
            },
            [&] { return first->fillLineWidth() == 4; },
            [&] { return inspector->fillLineWidthView()->floatValue() == 4; } },
        { "Fill Under Lines", [&] { click(inspector->fillUnderLinesSwitch()); },
            [&] { return first->fillUnderLines(); }, [&] { return inspector->underColorWell()->isVisible(); } },
        { "Fill Under Color", [&] { pickColor(inspector->underColorWell(), QStringLiteral("#0000ff")); },
            [&] { return first->fillUnderLineColor().redComponent() < 0.01f; },
            [&] { return inspector->underColorWell()->color().redComponent() < 0.01f; } },
    });
}

TEST_F(FillInspectorTest, TheTopCopySwitchShowsOnlyForCopiesAndTypedStepsAreKeptToTheLimit)
{
    EXPECT_FALSE(inspector->onlyTopFilledSwitch()->isVisible());
    first->changeUseMultiple(true);
    // Turning copies on directly does not go through the panel, so the switch is checked after a
    // reload.
    inspector->takeValuesFromTYG(first.get());
    EXPECT_TRUE(inspector->onlyTopFilledSwitch()->isVisible());

    NumberField* steps = inspector->numStepsSlider()->textPal();
    // A typed count may pass the slider's end; only kEffectCountLimit bounds it, so 300 is kept
    // while 99999 is cut down to the limit in both the graphic and the field.
    type(steps, QStringLiteral("300"));
    EXPECT_EQ(first->numFillSteps(), 300) << "above the slider's 200";
    type(steps, QStringLiteral("99999"));
    EXPECT_EQ(first->numFillSteps(), kEffectCountLimit);
    EXPECT_EQ(steps->intValue(), kEffectCountLimit) << "the field shows what applies";
    // Counted after the two accepted entries, so an undo step made by typing 0 would show.
    const int done = doneChanges();
    type(steps, QStringLiteral("0"));
    EXPECT_EQ(doneChanges(), done);
}

TEST_F(FillInspectorTest, APatternFillTurnedBackToColourShowsTheColourGroups)
{
    Matrix* choice = inspector->fillOrPatternMatrix();
    // The pattern is set on the graphic itself, so the reload alone must swap the groups; the
    // click on cell 0 below then has to swap them back without one.
    first->changeUsePattern(true);
    inspector->takeValuesFromTYG(first.get());
    EXPECT_TRUE(inspector->patternSuper()->isVisible());
    EXPECT_FALSE(inspector->allFillSuper()->isVisible());
    EXPECT_FALSE(inspector->colorSuper()->isVisible());
    clickCell(choice, 0);
    EXPECT_FALSE(first->usePattern());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Pattern"));
    EXPECT_TRUE(inspector->allFillSuper()->isVisible());
    EXPECT_TRUE(inspector->colorSuper()->isVisible());
    EXPECT_FALSE(inspector->patternSuper()->isVisible());
}

} // namespace
} // namespace moldra::test
