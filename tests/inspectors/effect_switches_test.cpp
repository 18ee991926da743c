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

} // namespace
} // namespace moldra::test
