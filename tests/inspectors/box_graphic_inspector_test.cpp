// The box graphic inspector on a real page: it shows the selected box's
// type, style and colours; each control changes the selected boxes as one
// undoable step; a grey slider's drag is one step, on release; a new box
// takes the inspector's type and style, and its colours only when custom.
#include "page_inspector_fixture.h"

#include "support/mouse_events.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/box_graphic.h"
#include "graphics/box_group.h"
#include "support/full_render.h"
#include "inspectors/box_graphic_inspector.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/slider.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Exercises a box inspector by clicking its controls and then reading the graphics back. SetUp
// puts two boxes on the page, selects both and shows the inspector, so a test starts with edits
// aimed at the pair. Controls are found by name, and results are read from the graphics, from the
// count and name of undo steps, and from what undo and redo restore. A test that changes the
// selection and then reads what the controls show calls reload first.
class BoxGraphicInspectorTest : public PageInspectorTest {
protected:
    void SetUp() override
    {
        PageInspectorTest::SetUp();
        boxes = { put("BoxGraphic", Rect(100, 100, 80, 40)), put("BoxGraphic", Rect(100, 200, 60, 60)) };
        select(boxes);
        show(inspector);
    }

    template <class T>
    T* control(const char* name)
    {
        return controlOf<T>(inspector, name);
    }

    BoxGraphicInspector inspector;
    GraphicList boxes;
};

// Converts to calibrated white before reading the component, so colours held in another colour
// space can be compared as one number from 0 (black) to 1 (white).
float grey(const Color& color)
{
    return color.usingColorSpace(ColorSpace::CalibratedWhite).whiteComponent();
}

TEST_F(BoxGraphicInspectorTest, TypeAndCustomSwitchAreBoxTypeSteps)
{
    // Narrowed to one box and reloaded, so the values read next describe that box alone.
    select({ boxes[0] });
    reload(inspector);
    auto* types = control<Matrix>("boxTypeMatrix");
    auto* custom = control<Button>("styleIsCustomSwitch");
    EXPECT_EQ(types->selectedTag(), BoxGraphic::Groove);
    EXPECT_EQ(custom->state(), 0);

    // Both boxes again, without a reload: the edits below must reach the current selection.
    select(boxes);
    const int before = steps();
    clickCell(types, 0, BoxGraphic::WhiteBezel);
    for (const GraphicPtr& box : boxes)
        EXPECT_EQ(box->graphicType(), BoxGraphic::WhiteBezel);
    EXPECT_EQ(lastStep(), "Box Type");
    click(custom);
    EXPECT_EQ(boxes[1]->graphicStyle(), 1);
    click(custom);
    EXPECT_EQ(boxes[1]->graphicStyle(), 0);
    EXPECT_EQ(steps(), before + 3) << "one step each";
    EXPECT_EQ(lastStep(), "Box Type");
    // The three steps were type, custom on, custom off. The first undo takes back only the last,
    // so the style returns to 1; the next two clear the style and then the type.
    undo();
    EXPECT_EQ(boxes[0]->graphicStyle(), 1);
    undo();
    undo();
    EXPECT_EQ(boxes[0]->graphicType(), BoxGraphic::Groove);
    redo();
    EXPECT_EQ(boxes[1]->graphicType(), BoxGraphic::WhiteBezel);
}

TEST_F(BoxGraphicInspectorTest, BoxAndBorderColours)
{
    const Color borderBefore = boxes[1]->borderColor();
    clickCell(control<Matrix>("bgGrayMatrix"), 0, 0);
    EXPECT_EQ(lastStep(), "Box Color");
    // The column picks the grey in thirds: column 0 gives 0, column 2 gives 2/3.
    clickCell(control<Matrix>("borderGrayMatrix"), 0, 2);
    EXPECT_EQ(lastStep(), "Box Border Color");
    for (const GraphicPtr& box : boxes) {
        EXPECT_EQ(grey(box->color()), 0);
        EXPECT_NEAR(grey(box->borderColor()), 2.0f / 3, 1e-6);
    }
    pick(control<ColorWell>("bgColorWell"), "#0000ff");
    EXPECT_EQ(boxes[0]->color().usingColorSpace(ColorSpace::CalibratedRGB).blueComponent(), 1);
    // Blue matches none of the grey cells, so the matrix must be left with no selected tag.
    EXPECT_EQ(control<Matrix>("bgGrayMatrix")->selectedTag(), -1);
    // Undo runs backwards through fill and border: first the blue goes, giving back grey 0, then
    // the border grey. The first fill step stays done.
    undo();
    EXPECT_EQ(grey(boxes[0]->color()), 0);
    undo();
    EXPECT_EQ(boxes[1]->borderColor(), borderBefore);
}

TEST_F(BoxGraphicInspectorTest, AGreySliderDragIsOneStepOnRelease)
{
    for (const char* name : { "bgGraySlider", "borderGraySlider" }) {
        SCOPED_TRACE(name);
        auto* slider = control<Slider>(name);
        // Both colours start each pass from the last grey cell, and the step count is taken
        // afterwards so these clicks are not counted.
        clickCell(control<Matrix>("bgGrayMatrix"), 0, 3);
        clickCell(control<Matrix>("borderGrayMatrix"), 0, 3);
        const int before = steps();
        const QPointF knob = QRectF(slider->knobRect()).center();
        press(slider, knob);
        for (int dx : { 10, 30, 60 }) {
            // Offsets are measured from where the knob was pressed, not added up: the pointer ends
            // 60 to the left, and no step may appear before the release.
            dragTo(slider, knob - QPointF(dx, 0));
            EXPECT_EQ(steps(), before);
        }
        release(slider, knob - QPointF(60, 0));
        EXPECT_EQ(steps(), before + 1);
        const Color& applied = std::string(name) == "bgGraySlider" ? boxes[0]->color() : boxes[0]->borderColor();
        EXPECT_NEAR(grey(applied), slider->floatValue(), 1e-6);
        EXPECT_LT(grey(applied), 1);
    }
}

TEST_F(BoxGraphicInspectorTest, ANewBoxTakesTheTypeAndStyleAndItsColoursOnlyWhenCustom)
{
    const auto newBox = [] {
        auto box = std::make_shared<BoxGraphic>();
        box->init();
        return box;
    };
    BoxGraphicInspector unseen;
    EXPECT_EQ(unseen.initializeGraphic(newBox().get()), nullptr) << "an inspector never shown gives nothing";

    clickCell(control<Matrix>("boxTypeMatrix"), 0, BoxGraphic::Button);
    clickCell(control<Matrix>("bgGrayMatrix"), 0, 1);
    clickCell(control<Matrix>("borderGrayMatrix"), 0, 2);
    const auto plain = newBox();
    // Copied before the inspector touches the box, to prove that its own colours survive while the
    // custom style is off.
    const Color ownFill = plain->color(), ownBorder = plain->borderColor();
    EXPECT_EQ(inspector.initializeGraphic(plain.get()), &inspector);
    EXPECT_EQ(plain->graphicType(), BoxGraphic::Button);
    EXPECT_EQ(plain->graphicStyle(), 0);
    EXPECT_EQ(plain->color(), ownFill);
    EXPECT_EQ(plain->borderColor(), ownBorder);

    click(control<Button>("styleIsCustomSwitch"));
    const auto custom = newBox();
    inspector.initializeGraphic(custom.get());
    EXPECT_EQ(custom->graphicStyle(), 1);
    // These greys come from the cells clicked before the switch went on: columns 1 and 2, so 1/3
    // and 2/3.
    EXPECT_NEAR(grey(custom->color()), 1.0f / 3, 1e-6);
    EXPECT_NEAR(grey(custom->borderColor()), 2.0f / 3, 1e-6);
}

// A box group made of the page's graphics: the inspector shows it and each
// control changes it as one undoable step, which its picture shows.
TEST_F(BoxGraphicInspectorTest, ABoxGroupIsChangedAsABox)
{
    select({ put("MCircle", Rect(300, 100, 40, 40)), put("MRectangle", Rect(350, 120, 40, 20)) });
    // Grouping acts on the selection just made; the test expects the new group at the front of the
    // page's list.
    page->boxGroup(page);
    auto group = std::dynamic_pointer_cast<BoxGroup>(page->glist().front());
    ASSERT_TRUE(group);
    select({ group });
    reload(inspector);
    auto* types = control<Matrix>("boxTypeMatrix");
    EXPECT_EQ(types->selectedTag(), BoxGraphic::Button);

    const int before = steps();
    clickCell(types, 0, BoxGraphic::Groove);
    EXPECT_EQ(group->graphicType(), BoxGraphic::Groove);
    EXPECT_EQ(lastStep(), "Box Type");
    click(control<Button>("styleIsCustomSwitch"));
    EXPECT_EQ(group->graphicStyle(), 1);
    clickCell(control<Matrix>("bgGrayMatrix"), 0, 1);
    EXPECT_NEAR(grey(group->color()), 1.0f / 3, 1e-6);
    EXPECT_EQ(lastStep(), "Box Color");
    clickCell(control<Matrix>("borderGrayMatrix"), 0, 0);
    EXPECT_EQ(lastStep(), "Box Border Color");
    EXPECT_EQ(steps(), before + 4);
    // Compares the page's cached picture with a fresh render, which would expose a group that
    // changed without being redrawn.
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    // One undo for each of the four steps: border, fill, style, type. The single redo further down
    // therefore brings back the type alone.
    for (int i = 0; i < 4; ++i)
        undo();
    EXPECT_EQ(group->graphicType(), BoxGraphic::Button);
    EXPECT_EQ(group->graphicStyle(), 0);
    EXPECT_LE(pageCacheDifferenceFromFullRender(*page), 1);
    redo();
    EXPECT_EQ(group->graphicType(), BoxGraphic::Groove);
}

} // namespace
} // namespace moldra::test
