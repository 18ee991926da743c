// The Align & Distribute inspector on a real page: its controls show the
// page's settings and enable the button only when there is something to
// do; a click on the button aligns or distributes the selection as one
// undoable step; the preview pictures the choice.
#include "page_inspector_fixture.h"

#include "support/arrangement.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/graphic.h"
#include "inspectors/align_inspector.h"
#include "inspectors/align_view.h"
#include "platform/button.h"
#include "platform/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace moldra::test {
namespace {

class AlignInspectorTest : public PageInspectorTest {
protected:
    void SetUp() override
    {
        PageInspectorTest::SetUp();
        show(inspector);
    }

    // Three rectangles of different sizes, selected in this order.
    GraphicList three()
    {
        GraphicList g { put("Rectangle", Rect(123, 341, 40, 30)), put("Rectangle", Rect(200, 420, 20, 50)),
            put("Rectangle", Rect(280, 310, 60, 16)) };
        select(g);
        reload(inspector);
        return g;
    }

    void chooseMode(bool distribute) { clickCell(inspector.alignOrDistributeMatrix(), 0, distribute ? 1 : 0); }
    void choose(int leftRight, int topBottom)
    {
        clickCell(inspector.leftRightMatrix(), 0, leftRight);
        clickCell(inspector.topBottomMatrix(), topBottom, 0);
    }
    bool canDoIt() const { return inspector.doItButton()->isEnabled(); }

    AlignInspector inspector;
};

TEST_F(AlignInspectorTest, TheButtonIsEnabledOnlyWhenThereIsSomethingToDo)
{
    EXPECT_EQ(inspector.inspectorName(), "Align & Distribute");
    const GraphicList g = three();
    EXPECT_FALSE(canDoIt()) << "no axis chosen";
    choose(1, 0);
    EXPECT_TRUE(canDoIt());

    // One graphic: only to the grid, which needs snapping. (The choice
    // stays while the selection changes under the inspector.)
    select({ g[0] });
    inspector.updateButtons();
    EXPECT_FALSE(canDoIt());
    EXPECT_FALSE(inspector.toWhatMatrix()->isEnabled());
    page->setGridEnabled(true);
    inspector.updateButtons();
    EXPECT_TRUE(canDoIt());
    EXPECT_TRUE(inspector.toWhatMatrix()->isEnabled());

    // Distribute: three graphics and an axis; the grid switch is off.
    chooseMode(true);
    EXPECT_FALSE(canDoIt());
    EXPECT_FALSE(inspector.toWhatMatrix()->isEnabled());
    select({ g[0], g[1] });
    inspector.updateButtons();
    EXPECT_FALSE(canDoIt()) << "two graphics";
    select(g);
    inspector.updateButtons();
    EXPECT_TRUE(canDoIt());
    choose(0, 0);
    EXPECT_FALSE(canDoIt()) << "no axis chosen";
}

TEST_F(AlignInspectorTest, TheControlsShowThePagesSettingsAndThePreviewFollowsAtOnce)
{
    page->setAlignLeftRight(3);
    page->setAlignTopBottom(2);
    page->setAlignToWhat(1);
    reload(inspector);
    EXPECT_EQ(inspector.leftRightMatrix()->selectedColumn(), 3);
    EXPECT_EQ(inspector.topBottomMatrix()->selectedRow(), 2);
    EXPECT_EQ(inspector.toWhatMatrix()->state(), 0) << "snapping is off: to the selection";
    EXPECT_EQ(inspector.alignView()->leftRight(), 3);
    EXPECT_EQ(inspector.alignView()->topBottom(), 2);
    page->setGridEnabled(true);
    reload(inspector);
    EXPECT_EQ(inspector.toWhatMatrix()->state(), 1);

    chooseMode(true);
    EXPECT_TRUE(inspector.alignView()->isDistribute());
    clickCell(inspector.leftRightMatrix(), 0, 1);
    EXPECT_EQ(inspector.alignView()->leftRight(), 1);
    chooseMode(false);
    EXPECT_FALSE(inspector.alignView()->isDistribute());
}

// Each edge and centre of each axis, to the selection and to the grid, by
// clicks on the controls: one "Align" step each, whose result is that of
// the canvas's align, which undo and redo take back and forth.
TEST_F(AlignInspectorTest, AligningThreeGraphicsAlongEachEdgeAndCentre)
{
    // The first graphic (123, 341, 40, 30): left 123, centre 143, right 163;
    // top 371, centre 356, bottom 341.
    const AlignRow rows[] = {
        { false, 1, 0, 123, 0 },
        { false, 2, 0, 143, 0 },
        { false, 3, 0, 163, 0 },
        { false, 0, 1, 0, 371 },
        { false, 0, 2, 0, 356 },
        { false, 0, 3, 0, 341 },
        { true, 1, 1, 120, 370 },
        { true, 2, 2, 140, 360 },
        { true, 3, 3, 160, 340 },
    };
    page->setGridSpacing(10);
    for (const AlignRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "grid " << row.grid << " lr " << row.leftRight << " tb " << row.topBottom);
        page->forgetGlist();
        page->selectedGraphics().clear();
        page->setGridEnabled(row.grid);
        document->reset();
        const GraphicList g = three();
        const std::vector<Rect> before { g[0]->bounds(), g[1]->bounds(), g[2]->bounds() };
        chooseMode(false);
        choose(row.leftRight, row.topBottom);
        if (inspector.toWhatMatrix()->state() != (row.grid ? 1 : 0))
            click(inspector.toWhatMatrix());
        ASSERT_TRUE(canDoIt());
        const int stepsBefore = steps();
        click(inspector.doItButton());
        EXPECT_EQ(steps(), stepsBefore + 1);
        EXPECT_EQ(lastStep(), "Align");
        EXPECT_EQ(page->alignToWhat(), row.grid ? 1 : 0);
        expectAligned(g, before, row);
        const std::vector<Rect> after { g[0]->bounds(), g[1]->bounds(), g[2]->bounds() };
        undo();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(g[i]->bounds(), before[i]) << "undo " << i;
        redo();
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(g[i]->bounds(), after[i]) << "redo " << i;
    }
}

TEST_F(AlignInspectorTest, DistributingThreeGraphics)
{
    // Left edges at 200, 0 and 50 in the selection's order.
    const GraphicList g { put("Rectangle", Rect(200, 10, 30, 20)), put("Rectangle", Rect(0, 60, 50, 20)),
        put("Rectangle", Rect(50, 120, 40, 40)) };
    select(g);
    reload(inspector);
    chooseMode(true);
    choose(1, 1);
    const int stepsBefore = steps();
    click(inspector.doItButton());
    EXPECT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(lastStep(), "Distribute");
    EXPECT_EQ(g[0]->bounds().origin.x, 200);
    EXPECT_EQ(g[1]->bounds().origin.x, 0);
    EXPECT_EQ(g[2]->bounds().origin.x, 100);
    // Tops 30, 80 and 160: the middle one goes half way, to 95.
    EXPECT_EQ(alignKeyY(g[0]->bounds(), 1), 30);
    EXPECT_EQ(alignKeyY(g[2]->bounds(), 1), 160);
    EXPECT_EQ(alignKeyY(g[1]->bounds(), 1), 95);
    undo();
    EXPECT_EQ(g[2]->bounds(), Rect(50, 120, 40, 40));
    EXPECT_EQ(g[1]->bounds(), Rect(0, 60, 50, 20));
    redo();
    EXPECT_EQ(g[2]->bounds(), Rect(100, 120, 40, 40));
}

// The preview: aligned, the three shapes share the chosen edge or centre
// (no choice: they stand on the diagonal); distributed, the chosen edges
// are evenly spaced.
TEST(AlignView, ThePreviewPlacesTheShapesAsTheChoiceWould)
{
    AlignView preview;
    preview.resize(160, 160);
    const double halves[] = { 20, 20, 14 }; // large square, circle, small square
    const auto centres = [&] {
        const AlignView::Layout at = preview.layout();
        return std::vector<QPointF> { at.largeSquare, at.circle, at.smallSquare };
    };
    // The key of a shape in the flipped view: code 1 the smaller side.
    const auto key = [](double centre, double half, int code) {
        return code == 1 ? centre - half : code == 2 ? centre : centre + half;
    };
    for (bool distribute : { false, true }) {
        for (int lr = 0; lr < 4; ++lr) {
            for (int tb = 0; tb < 4; ++tb) {
                SCOPED_TRACE(testing::Message() << "distribute " << distribute << " lr " << lr << " tb " << tb);
                preview.setLeftRightTopBottomIsDistribute(lr, tb, distribute);
                const std::vector<QPointF> c = centres();
                if (!distribute && !lr && !tb) {
                    EXPECT_EQ(c, (std::vector<QPointF> { { 40, 40 }, { 80, 80 }, { 120, 120 } })) << "the diagonal";
                    continue;
                }
                if (distribute && !lr && !tb) {
                    EXPECT_EQ(c[2], QPointF(100, 68)) << "undistributed";
                    continue;
                }
                for (int axis = 0; axis < 2; ++axis) {
                    const int code = axis == 0 ? lr : tb;
                    if (!code)
                        continue;
                    std::vector<double> keys;
                    for (std::size_t i = 0; i < 3; ++i)
                        keys.push_back(key(axis == 0 ? c[i].x() : c[i].y(), halves[i], code));
                    if (!distribute) {
                        EXPECT_DOUBLE_EQ(keys[1], keys[0]) << "axis " << axis;
                        EXPECT_DOUBLE_EQ(keys[2], keys[0]) << "axis " << axis;
                    } else {
                        // Large square, small square, circle: one spacing apart.
                        EXPECT_DOUBLE_EQ(keys[2] - keys[0], 40) << "axis " << axis;
                        EXPECT_DOUBLE_EQ(keys[1] - keys[2], 40) << "axis " << axis;
                    }
                }
            }
        }
    }
}

// The inspector controller makes inspectors by name ("<name>Inspector").
TEST(ArrangementInspectors, AreMadeByTheirNames)
{
    const struct {
        const char* name;
        const char* title;
    } inspectors[] = { { "Align", "Align & Distribute" }, { "View", "Page & Grid" }, { "BoxGraphic", "Box" },
        { "ObjectRadius", "Corner Radius" } };
    for (const auto& each : inspectors) {
        const auto made = std::dynamic_pointer_cast<InspectorGV>(
            ClassRegistry::create(std::string(each.name) + "Inspector"));
        ASSERT_TRUE(made) << each.name;
        EXPECT_EQ(made->inspectorName(), each.title);
    }
}

} // namespace
} // namespace moldra::test
