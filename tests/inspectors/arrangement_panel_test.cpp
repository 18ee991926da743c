// The page, align, box and corner radius inspectors in the product's
// inspector panel: the panel finds each by its name for what is selected, or
// for the document's command, and its controls change the page there.
#include "inspectors/inspector_panel_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "inspectors/align_inspector.h"
#include "inspectors/box_graphic_inspector.h"
#include "inspectors/object_radius_inspector.h"
#include "inspectors/view_inspector.h"

#include "graphics/box_graphic.h"
#include "platform/matrix.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class ArrangementPanelTest : public InspectorPanelTest { };

TEST_F(ArrangementPanelTest, ThePageABoxAndARoundedBoxShowTheirInspectors)
{
    const GraphicPtr box = put("BoxGraphic", Rect(100, 100, 120, 60));
    const GraphicPtr rounded = put("MRoundBox", Rect(300, 300, 100, 60));

    // The document's Grid command: the page.
    ASSERT_TRUE(document->performAction("changeGrid:", nullptr));
    ASSERT_TRUE(dynamic_cast<ViewInspector*>(shown()));
    EXPECT_EQ(shown(), controller->viewInspector());
    EXPECT_EQ(panelTitle(), QStringLiteral("Page & Grid"));
    type("pageTitleField", QStringLiteral("Cover"));
    EXPECT_EQ(page()->pageTitle(), QStringLiteral("Cover"));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Page Name"));

    select(box);
    ASSERT_TRUE(dynamic_cast<BoxGraphicInspector*>(shown()));
    EXPECT_EQ(panelTitle(), QStringLiteral("Box"));
    clickCell(control<Matrix>("boxTypeMatrix"), BoxGraphic::WhiteBezel);
    EXPECT_EQ(box->graphicType(), BoxGraphic::WhiteBezel);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Box Type"));

    select(rounded);
    ASSERT_TRUE(dynamic_cast<ObjectRadiusInspector*>(shown()));
    EXPECT_EQ(shown(), controller->objectRadiusInspector());
    EXPECT_EQ(panelTitle(), QStringLiteral("Corner Radius"));
    type("radiusField", QStringLiteral("12"));
    EXPECT_EQ(rounded->radius(), 12);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Radius"));
    undo();
    EXPECT_EQ(rounded->radius(), 20);
}

TEST_F(ArrangementPanelTest, TheAlignCommandShowsTheAlignInspectorWhichStaysWithTheSelection)
{
    const GraphicPtr first = put("Rectangle", Rect(100, 100, 40, 30));
    const GraphicPtr second = put("Rectangle", Rect(200, 200, 20, 50));
    select(first);
    clickPage(Point(210, 225), Qt::ShiftModifier);
    ASSERT_EQ(page()->selectedGraphics().size(), 2u);

    ASSERT_TRUE(document->performAction("changeAlign:", nullptr));
    auto* align = dynamic_cast<AlignInspector*>(shown());
    ASSERT_TRUE(align);
    EXPECT_EQ(panelTitle(), QStringLiteral("Align & Distribute"));

    // Left edges, on the first graphic of the selection.
    const GraphicPtr reference = page()->selectedGraphics().front();
    const GraphicPtr other = reference == first ? second : first;
    const float before = other->bounds().origin.x;
    clickCell(control<Matrix>("leftRightMatrix"), 1);
    auto* doIt = control<Button>("doItButton");
    ASSERT_TRUE(doIt && doIt->isEnabled());
    QTest::mouseClick(doIt, Qt::LeftButton);
    EXPECT_EQ(other->bounds().origin.x, reference->bounds().origin.x);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Align"));
    undo();
    EXPECT_EQ(other->bounds().origin.x, before);

    // One graphic left in the selection: the inspector stays, and its
    // button follows the selection (one graphic and no grid: nothing to do).
    clickPage(Point(120, 115), Qt::ShiftModifier);
    ASSERT_EQ(page()->selectedGraphics().size(), 1u);
    EXPECT_EQ(shown(), align);
    EXPECT_FALSE(doIt->isEnabled());
}

} // namespace
} // namespace moldra::test
