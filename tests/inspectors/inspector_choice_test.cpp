// Which inspector the panel shows as the selection on a page changes, and
// the buttons that follow it: selections made with real clicks on the page.
#include "inspectors/inspector_panel_fixture.h"

#include "framework/app_kestrin.h"
#include "inspectors/graphic_inspector.h"
#include "inspectors/scale_rot_inspector.h"

#include "canvas/graphic_view_selection.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class InspectorChoiceTest : public InspectorPanelTest { };

TEST_F(InspectorChoiceTest, EachSelectionShowsTheInspectorThatFitsIt)
{
    const GraphicPtr line = put("StraightLine", Rect(300, 300, 120, 60));
    const GraphicPtr box = put("Rectangle", Rect(100, 100, 144, 72));
    line->setLineCap(2);
    Inspector* lineInspector = controller->lineInspector();
    Inspector* scaleRot = controller->scaleRotInspector();
    ASSERT_TRUE(lineInspector && scaleRot);

    // A line: the line attributes, loaded from it.
    select(line);
    EXPECT_EQ(shown(), lineInspector);
    EXPECT_EQ(panelTitle(), QStringLiteral("Graphic"));
    EXPECT_EQ(controller->tagLineRotMatrix()->selectedTag(), 1);
    EXPECT_EQ(controller->modeMatrix()->selectedTag(), -1);
    EXPECT_EQ(control<Matrix>("LineCapButton")->selectedColumn(), 2);

    // A second graphic of another kind: the inspector stays and keeps the
    // values it showed, while its edits go to both.
    const Rect b = box->bounds();
    clickPage(Point(b.origin.x + 10, b.origin.y + 10), Qt::ShiftModifier);
    ASSERT_EQ(page()->selectedGraphics().size(), 2u);
    EXPECT_EQ(shown(), lineInspector);
    EXPECT_EQ(control<Matrix>("LineCapButton")->selectedColumn(), 2);

    // Nothing selected: the first such update leaves the bay as it is, the
    // second shows the page inspector, with the page button lit.
    ASSERT_FALSE(controller->secondTime()) << "the document's own update showed the page last";
    clickPage(Point(500, 600));
    ASSERT_TRUE(page()->selectedGraphics().empty());
    EXPECT_EQ(shown(), lineInspector);
    select(line);
    clickPage(Point(500, 600));
    EXPECT_EQ(shown(), controller->viewInspector());
    EXPECT_EQ(panelTitle(), QStringLiteral("Page & Grid"));
    EXPECT_TRUE(controller->viewButton()->state());
    EXPECT_EQ(controller->tagLineRotMatrix()->selectedTag(), -1);

    // A plain rectangle: scale and rotation, with its size in the fields.
    select(box);
    EXPECT_EQ(shown(), scaleRot);
    EXPECT_EQ(panelTitle(), QStringLiteral("Scale & Rotation"));
    EXPECT_EQ(controller->tagLineRotMatrix()->selectedTag(), 2);
    EXPECT_FALSE(controller->firstInspectorButton()->state());
    const float conversion = AppKestrin::conversion();
    EXPECT_FLOAT_EQ(control<NumberField>("SizeW")->floatValue(), 144 / conversion);
    EXPECT_FLOAT_EQ(control<NumberField>("OriginY")->floatValue(), (page()->bounds().size.height - 172) / conversion);
    EXPECT_FLOAT_EQ(control<NumberField>("XScaleField")->floatValue(), 100);
}

TEST_F(InspectorChoiceTest, TheDocumentAsksForThePageInspectorAtOnce)
{
    const GraphicPtr box = put("Rectangle", Rect(100, 100, 144, 72));
    select(box);
    ASSERT_FALSE(controller->secondTime());
    // The document asks before it updates; the box still selected keeps
    // its inspector, and the next update with nothing selected shows the
    // page at once.
    document->updateInspector();
    EXPECT_EQ(shown(), controller->scaleRotInspector());
    clickPage(Point(500, 600));
    EXPECT_EQ(shown(), controller->viewInspector());
}

TEST_F(InspectorChoiceTest, TheNudgeInspectorStaysWhateverIsSelected)
{
    const GraphicPtr line = put("StraightLine", Rect(300, 300, 120, 60));
    const GraphicPtr box = put("Rectangle", Rect(100, 100, 144, 72));
    select(box);
    page()->nudgeInspector(nullptr);
    Inspector* nudge = InspectorContGV::asInspector(controller->sizeLocInspector());
    ASSERT_EQ(shown(), nudge);
    EXPECT_EQ(panelTitle(), QStringLiteral("Nudge"));
    EXPECT_FALSE(controller->firstInspectorButton()->state());
    select(line);
    EXPECT_EQ(shown(), nudge);
    EXPECT_FLOAT_EQ(control<NumberField>("SizeW")->floatValue(), 120 / AppKestrin::conversion());
}

// The page's Default Inspector command: the selected graphic's default
// inspector (a box group's is the box inspector), the page's with nothing
// selected.
TEST_F(InspectorChoiceTest, TheDefaultInspectorCommandShowsTheGraphicsOwn)
{
    const GraphicPtr box = put("Rectangle", Rect(100, 100, 144, 72));
    const GraphicPtr line = put("StraightLine", Rect(300, 300, 120, 60));
    select(line);
    clickCell(controller->tagLineRotMatrix(), 2);
    ASSERT_NE(shown(), controller->lineInspector());
    page()->defaultInspector(nullptr);
    EXPECT_EQ(shown(), InspectorContGV::asInspector(line->defaultInspector()));

    page()->selection().selectGraphic(box);
    page()->selectAll(nullptr);
    page()->boxGroup(page());
    ASSERT_TRUE(page()->glist().front()->isKindOf("BoxGroup"));
    page()->defaultInspector(nullptr);
    EXPECT_EQ(shown(), InspectorContGV::asInspector(controller->boxGraphicInspector()));

    page()->deselectAll(nullptr);
    page()->defaultInspector(nullptr);
    EXPECT_EQ(shown(), controller->viewInspector());
}

TEST_F(InspectorChoiceTest, TheButtonsShowTheirInspectors)
{
    const GraphicPtr box = put("Rectangle", Rect(100, 100, 144, 72));
    select(box);
    clickCell(controller->tagLineRotMatrix(), 1);
    EXPECT_EQ(shown(), controller->lineInspector());
    // The inspector shown last is the one the graphic remembers.
    EXPECT_EQ(box->firstInspector(), controller->lineInspector());

    // An effect's mode button shows its inspector and stays lit.
    clickCell(controller->modeMatrix(), 1);
    EXPECT_EQ(shown(), controller->fillObj());
    EXPECT_EQ(controller->modeMatrix()->selectedTag(), 1);

    clickCell(controller->tagLineRotMatrix(), 2);
    EXPECT_EQ(shown(), controller->scaleRotInspector());
    clickButton("FirstInspectorButton");
    EXPECT_EQ(shown(), controller->scaleRotInspector()) << "a plain graphic's own inspector";
}

} // namespace
} // namespace moldra::test
