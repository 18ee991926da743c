// The scale and rotation inspector with real typing and clicks: each control
// is one undo step with its own name, bounded where a value could harm the
// graphic, and undo brings the graphic and the controls back.
#include "inspectors/inspector_panel_fixture.h"

#include "inspectors/rot_slider_view.h"
#include "inspectors/scale_rot_inspector.h"

#include "platform/number_field.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Types into the fields and clicks the buttons for one 100 by 50 rectangle, then compares the
// graphic's scale, rotation and bounds with what the controls show. The base fixture is set up
// first, then the rectangle is put and selected, and the inspector the panel shows for it is kept
// for the test. Steps within a test build on each other: an undo takes back the latest change that
// was recorded, so an input that is refused must leave the count of changes as it was.
class ScaleRotInspectorTest : public InspectorPanelTest {
protected:
    void SetUp() override
    {
        InspectorPanelTest::SetUp();
        box = put("Rectangle", Rect(100, 100, 100, 50));
        select(box);
        // The cast gives null when the panel shows some other inspector, and the assertion then
        // ends the test before its body can use the pointer.
        inspector = dynamic_cast<ScaleRotInspector*>(shown());
        ASSERT_TRUE(inspector);
    }

    GraphicPtr box;
    ScaleRotInspector* inspector = nullptr;
};

TEST_F(ScaleRotInspectorTest, TheScaleFieldSetsBothScales)
{
    // The controls count in percent and the graphic in factors: 150 typed becomes 1.5 on both axes
    // and 150 on both sliders.
    type("ScaleField", QStringLiteral("150"));
    EXPECT_FLOAT_EQ(box->xscale(), 1.5f);
    EXPECT_FLOAT_EQ(box->yscale(), 1.5f);
    EXPECT_FLOAT_EQ(inspector->xScaleSlider()->floatValue(), 150);
    EXPECT_FLOAT_EQ(inspector->yScaleSlider()->floatValue(), 150);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Scale"));
    undo();
    EXPECT_FLOAT_EQ(box->xscale(), 1);
    EXPECT_FLOAT_EQ(inspector->xScaleSlider()->floatValue(), 100);

    // Both values are refused, not cut to the nearest limit: the scales stay at 1 and the field
    // goes back to 100.
    for (const char* outside : { "6000", "-20" }) {
        type("ScaleField", QString::fromLatin1(outside));
        EXPECT_FLOAT_EQ(box->xscale(), 1) << outside;
        EXPECT_FLOAT_EQ(box->yscale(), 1) << outside;
        EXPECT_FLOAT_EQ(inspector->scaleField()->floatValue(), 100) << outside;
    }

    // Zero scales nothing and records nothing; nor does less than 1 %,
    // which the field refuses as the sliders do.
    const int steps = doneChanges();
    type("ScaleField", QStringLiteral("0"));
    EXPECT_EQ(doneChanges(), steps);
    EXPECT_FLOAT_EQ(box->xscale(), 1);
    type("ScaleField", QStringLiteral("0.5"));
    EXPECT_EQ(doneChanges(), steps);
    EXPECT_FLOAT_EQ(box->xscale(), 1);
    EXPECT_FLOAT_EQ(inspector->scaleField()->floatValue(), 100) << "the value before shows again";
    // The lowest value that is accepted: 1 % gives a factor of 0.01.
    type("ScaleField", QStringLiteral("1"));
    EXPECT_FLOAT_EQ(box->xscale(), 0.01f);
}

TEST_F(ScaleRotInspectorTest, TheSlidersScaleOneAxisWithinTheirLimits)
{
    // Unlike the common scale field, this one holds a value that is too large at its limit: 1200
    // is applied as 1000 %, a factor of 10.
    type("XScaleField", QStringLiteral("1200"));
    EXPECT_FLOAT_EQ(box->xscale(), 10) << "at most 1000 %";
    EXPECT_FLOAT_EQ(box->yscale(), 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("X Scale"));
    type("YScaleField", QStringLiteral("50"));
    EXPECT_FLOAT_EQ(box->yscale(), 0.5f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Y Scale"));
    // Below 1 % the field refuses: no zero scale reaches the graphic.
    const int steps = doneChanges();
    type("YScaleField", QStringLiteral("0"));
    EXPECT_EQ(doneChanges(), steps);
    EXPECT_FLOAT_EQ(box->yscale(), 0.5f);
    // The refused 0 left no step behind, so this undo takes back the 50 and the y scale goes from
    // 0.5 to 1.
    undo();
    EXPECT_FLOAT_EQ(box->yscale(), 1);
    EXPECT_FLOAT_EQ(inspector->yScaleSlider()->floatValue(), 100);
}

TEST_F(ScaleRotInspectorTest, TheDialTurnsTheGraphicInWholeDegrees)
{
    type("RotSliderField", QStringLiteral("30"));
    EXPECT_FLOAT_EQ(box->rotation(), 30);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Rotation"));
    undo();
    EXPECT_FLOAT_EQ(box->rotation(), 0);
    EXPECT_FLOAT_EQ(inspector->rotSlider()->floatValue(), 0);
    redo();
    EXPECT_FLOAT_EQ(inspector->rotSlider()->floatValue(), 30);
}

TEST_F(ScaleRotInspectorTest, ScaleButtonsResetAndAspectRatioAreUndoneExactly)
{
    // A copy, compared for equality after each undo: the bounds must come back as they were, not
    // merely close to it.
    const Rect before = box->bounds();
    clickButton("ScaleUp");
    EXPECT_EQ(lastChangeName(), QStringLiteral("Scale By"));
    EXPECT_NE(box->bounds(), before);
    undo();
    EXPECT_EQ(box->bounds(), before);
    clickButton("ScaleDown");
    EXPECT_EQ(lastChangeName(), QStringLiteral("Scale By"));
    undo();
    EXPECT_EQ(box->bounds(), before);

    const float turn = 20, half = 0.5f;
    box->changeRotation(&turn);
    box->changeXscale(&half);
    // Read after the two direct changes above, so that the reset alone is counted.
    const int steps = doneChanges();
    clickButton("ResetTo100");
    EXPECT_FLOAT_EQ(box->rotation(), 0);
    EXPECT_FLOAT_EQ(box->xscale(), 1);
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_FLOAT_EQ(inspector->rotSlider()->floatValue(), 0);
    // One undo has to restore the rotation and the scale together, because the reset changed both
    // in a single step.
    undo();
    EXPECT_FLOAT_EQ(box->rotation(), 20);
    EXPECT_FLOAT_EQ(box->xscale(), 0.5f);

    clickButton("AspectRatio");
    EXPECT_EQ(lastChangeName(), QStringLiteral("Aspect Ratio"));
    undo();
    // The bounds equal the first ones although the x scale is 0.5 and the rotation 20: scale and
    // rotation are kept apart from the bounds.
    EXPECT_EQ(box->bounds(), before);
    EXPECT_FLOAT_EQ(box->xscale(), 0.5f);
}

} // namespace
} // namespace moldra::test
