// The five effect switches of the panel: they follow the selected graphic,
// each click is one undo step, and the reset of the effect defaults can be
// undone.
#include "inspectors/inspector_panel_fixture.h"

#include "platform/button.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class EffectSwitchesTest : public InspectorPanelTest { };

TEST_F(EffectSwitchesTest, TheSwitchesFollowTheSelectionAndEachClickIsUndoable)
{
    const GraphicPtr framed = put("Rectangle", Rect(100, 100, 144, 72));
    const GraphicPtr filled = put("Rectangle", Rect(300, 300, 100, 50));
    filled->changeUseFill(true);
    select(framed);
    EXPECT_TRUE(effectSwitch("OutlineSwitch")->state());
    EXPECT_FALSE(effectSwitch("FillSwitch")->state());
    select(filled);
    EXPECT_TRUE(effectSwitch("FillSwitch")->state());

    select(framed);
    toggle("FillSwitch");
    EXPECT_TRUE(framed->useFill());
    EXPECT_EQ(lastChangeName(), QStringLiteral("Use Fill"));
    // Switched on, the switch's inspector shows.
    EXPECT_EQ(shown(), controller->fillObj());
    undo();
    EXPECT_FALSE(framed->useFill());
    EXPECT_FALSE(effectSwitch("FillSwitch")->state()) << "undo reloads the switches";
    EXPECT_TRUE(framed->useOutline()) << "the outline is left alone";
    redo();
    EXPECT_TRUE(framed->useFill());
    EXPECT_TRUE(effectSwitch("FillSwitch")->state());
}

TEST_F(EffectSwitchesTest, ResettingTheDefaultsTurnsTheShownGraphicsEffectsOffUndoably)
{
    const GraphicPtr box = put("Rectangle", Rect(100, 100, 144, 72));
    box->changeUseFill(true);
    box->changeUseOutline(true);
    select(box);
    ASSERT_TRUE(effectSwitch("FillSwitch")->state());
    const int steps = doneChanges();
    typhra->resetDefaults(nullptr);
    for (const char* name : { "OutlineSwitch", "FillSwitch", "MultipleSwitch", "SkewSwitch", "ShadowSwitch" })
        EXPECT_FALSE(effectSwitch(name)->state()) << name;
    // A plain graphic without a fill is always outlined.
    EXPECT_FALSE(box->useFill());
    EXPECT_FALSE(box->isFramed());
    EXPECT_EQ(doneChanges(), steps + 2) << "one step for each effect turned off";
    undo();
    undo();
    EXPECT_TRUE(box->useFill());
    EXPECT_TRUE(box->isFramed());
}

// Switched off while the outline or fill inspector is shown, the fill and
// the copies take those inspectors' controls that depend on them along.
TEST_F(EffectSwitchesTest, TurningTheFillOrTheCopiesOffUpdatesTheShownInspector)
{
    const GraphicPtr shape = put("MRectangle", Rect(100, 300, 144, 72));
    shape->changeUseFill(true);
    shape->changeUseMultiple(true);
    select(shape);
    controller->loadInspector(controller->outline());
    auto* fillTop = control<QWidget>("FillTopIfNeededSwitch");
    auto* topOnly = control<QWidget>("OnlyTopOutlinedSwitch");
    ASSERT_TRUE(fillTop && topOnly);
    ASSERT_TRUE(fillTop->isHidden()) << "a filled graphic needs no fill on top";
    ASSERT_FALSE(topOnly->isHidden()) << "copies: the top copy alone may be outlined";
    toggle("FillSwitch");
    EXPECT_FALSE(shape->useFill());
    EXPECT_FALSE(fillTop->isHidden());
    toggle("MultipleSwitch");
    EXPECT_FALSE(shape->useMultiple());
    EXPECT_TRUE(topOnly->isHidden());

    // The fill inspector's top-copy switch goes with the copies too.
    toggle("FillSwitch");
    toggle("MultipleSwitch");
    controller->loadInspector(controller->fillObj());
    auto* fillTopOnly = control<QWidget>("OnlyTopFilledSwitch");
    ASSERT_TRUE(fillTopOnly);
    ASSERT_FALSE(fillTopOnly->isHidden());
    toggle("MultipleSwitch");
    EXPECT_TRUE(fillTopOnly->isHidden());
}

// The reset turns effects off, as undo steps, and writes nothing else into
// the graphic: not what the line inspector last showed of another graphic.
TEST_F(EffectSwitchesTest, ResettingTheDefaultsWritesOnlyWhatItResets)
{
    const GraphicPtr line = put("MLine", Rect(100, 500, 200, 40));
    line->setLineCap(2);
    line->setDash(3);
    const GraphicPtr shape = put("MRectangle", Rect(100, 300, 144, 72));
    shape->changeUseShadow(true);
    select(line);
    controller->loadInspector(controller->lineInspector());
    select(shape);
    const int cap = shape->lineCap();
    const int dash = shape->dash();
    const Color colour = shape->color();
    const int steps = doneChanges();
    typhra->resetDefaults(nullptr);
    EXPECT_FALSE(shape->useShadow());
    EXPECT_EQ(shape->lineCap(), cap);
    EXPECT_EQ(shape->dash(), dash);
    EXPECT_EQ(shape->color(), colour);
    ASSERT_GT(doneChanges(), steps);
    while (doneChanges() > steps)
        undo();
    EXPECT_TRUE(shape->useShadow());
}

} // namespace
} // namespace moldra::test
