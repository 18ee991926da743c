// The effect shapes the tool bar makes (rectangle, round box, oval), with
// their effects on, arranged and resized from the inspector panel and the
// menus as a user does it: align and distribute from the Align & Distribute
// inspector, the natural aspect ratio, scale and rotation from the scale
// inspector, the place and size from the nudge inspector, Unscale and the
// grid commands from the Arrange menu. Each is one undo step that undo and redo take back and
// forth exactly: the outline where it was, the page equal to a full render. A brush
// stroke scaled from the scale inspector scales its widths with its points.
#include "inspectors/inspector_panel_fixture.h"

#include "support/full_render.h"

#include "canvas/graphic_view_selection.h"
#include "effects/meta_graphic.h"
#include "effects/paint_brush.h"
#include "framework/defaults_helpers.h"
#include "inspectors/align_inspector.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/menu.h"
#include "platform/menu_item.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace moldra::test {
namespace {

// Where an effect graphic stands: its outline, its bounds and its scales.
struct Placement {
    Rect drawRect;
    Rect bounds;
    float xscale = 1, yscale = 1, rotation = 0;
    bool operator==(const Placement&) const = default;
};

Placement placementOf(const GraphicPtr& graphic)
{
    const auto* meta = dynamic_cast<const MetaGraphic*>(graphic.get());
    if (!meta)
        return {};
    return { meta->drawRect(), meta->bounds(), meta->xscale(), meta->yscale(), meta->rotation() };
}

std::vector<Placement> placementsOf(const GraphicList& graphics)
{
    std::vector<Placement> out;
    for (const GraphicPtr& g : graphics)
        out.push_back(placementOf(g));
    return out;
}

class EffectShapesPanelTest : public InspectorPanelTest {
protected:
    // A shape drawn with its tool, then its shadow and its copies switched
    // on from the panel.
    GraphicPtr draw(const char* tool, Point from, Point to)
    {
        clickTool(*document, QString::fromLatin1(tool));
        drag(*document, from, to);
        clickTool(*document, QStringLiteral("pointer"));
        GraphicPtr made = page()->graphics().front();
        EXPECT_EQ(made->className(), tool);
        pick(made);
        // A new graphic takes the switches as they stand: the second shape
        // has them on already. Filled, it is hit anywhere inside.
        if (!made->useFill())
            toggle("FillSwitch");
        if (!made->useShadow())
            toggle("ShadowSwitch");
        if (!made->useMultiple())
            toggle("MultipleSwitch");
        EXPECT_TRUE(made->useFill() && made->useShadow() && made->useMultiple()) << tool;
        return made;
    }

    // A click in the middle of the shape's outline (its bounds hold its
    // shadow and copies too).
    void pick(const GraphicPtr& shape, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const Rect outline = dynamic_cast<const MetaGraphic*>(shape.get())->drawRect();
        // Alone: a click on empty page first lets go of the others.
        if (keys == Qt::NoModifier)
            clickPage(Point(560, 60));
        clickPage(Point(outline.midX(), outline.midY()), keys);
        if (keys == Qt::NoModifier)
            EXPECT_EQ(page()->selection().selectedGraphic(), shape.get());
    }

    // The three shapes, selected with the first one drawn first.
    GraphicList threeShapes()
    {
        const GraphicList shapes { draw("MRectangle", Point(60, 500), Point(160, 550)),
            draw("MRoundBox", Point(230, 380), Point(300, 440)), draw("MCircle", Point(380, 600), Point(440, 690)) };
        page()->deselectAll(nullptr);
        for (const GraphicPtr& g : shapes)
            pick(g, Qt::ShiftModifier);
        EXPECT_EQ(page()->selectedGraphics().size(), 3u);
        return shapes;
    }

    void clickAt(Matrix* matrix, int row, int column)
    {
        ASSERT_TRUE(matrix);
        QTest::mouseClick(matrix, Qt::LeftButton, {}, matrix->cellFrameAtRowColumn(row, column).center());
    }

    // A menu item of the main menu chosen, as a click on it does.
    void choose(const char* menu, const char* item)
    {
        Menu* main = typhra->mainMenu();
        Menu* sub = main->submenuOfItem(main->itemWithTitle(QString::fromLatin1(menu)));
        ASSERT_TRUE(sub) << menu;
        sub->update();
        MenuItem* entry = sub->itemWithTitle(QString::fromLatin1(item));
        ASSERT_TRUE(entry && entry->isEnabled()) << item;
        sub->actionForItem(entry)->trigger();
        QApplication::processEvents();
    }

    void expectFullRender(const char* when)
    {
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1) << when;
    }

    // The last step is `name`; undo gives `before` back, redo `after`.
    void undoAndRedoExactly(const GraphicList& shapes, const std::vector<Placement>& before, const char* name)
    {
        const std::vector<Placement> after = placementsOf(shapes);
        EXPECT_NE(after, before) << name << " changed nothing";
        EXPECT_EQ(lastChangeName(), QString::fromLatin1(name));
        expectFullRender(name);
        undo();
        EXPECT_EQ(placementsOf(shapes), before) << "undo " << name;
        expectFullRender("after undo");
        redo();
        EXPECT_EQ(placementsOf(shapes), after) << "redo " << name;
        expectFullRender("after redo");
    }
};

TEST_F(EffectShapesPanelTest, AlignAndDistributeFromTheirInspectorUndoExactly)
{
    const GraphicList shapes = threeShapes();
    controller->loadAlignInspector(page());
    auto* align = dynamic_cast<AlignInspector*>(shown());
    ASSERT_TRUE(align);

    // Left edges on the first shape's, from the inspector's button.
    std::vector<Placement> before = placementsOf(shapes);
    clickAt(align->alignOrDistributeMatrix(), 0, 0);
    clickAt(align->leftRightMatrix(), 0, 1);
    ASSERT_TRUE(align->doItButton()->isEnabled());
    QTest::mouseClick(align->doItButton(), Qt::LeftButton);
    for (const GraphicPtr& g : shapes)
        EXPECT_FLOAT_EQ(g->bounds().minX(), shapes[0]->bounds().minX()) << g->className();
    undoAndRedoExactly(shapes, before, "Align");

    // The vertical centres spaced evenly.
    before = placementsOf(shapes);
    clickAt(align->alignOrDistributeMatrix(), 0, 1);
    clickAt(align->leftRightMatrix(), 0, 0);
    clickAt(align->topBottomMatrix(), 2, 0);
    ASSERT_TRUE(align->doItButton()->isEnabled());
    QTest::mouseClick(align->doItButton(), Qt::LeftButton);
    undoAndRedoExactly(shapes, before, "Distribute");
}

TEST_F(EffectShapesPanelTest, TheNaturalAspectRatioSquaresEachShapeAndUndoesExactly)
{
    const GraphicList shapes = threeShapes();
    for (const GraphicPtr& shape : shapes) {
        SCOPED_TRACE(shape->className());
        pick(shape);
        controller->loadInspector(controller->scaleRotInspector());
        const std::vector<Placement> before = placementsOf(shapes);
        clickButton("AspectRatio");
        const auto* meta = dynamic_cast<const MetaGraphic*>(shape.get());
        // The outline is scaled to a square of the larger side of the bounds.
        EXPECT_NEAR(meta->drawRect().width() * meta->xscale(), meta->drawRect().height() * meta->yscale(), 0.01f);
        undoAndRedoExactly(shapes, before, "Aspect Ratio");
    }
}

TEST_F(EffectShapesPanelTest, UnscaleKeepsTheOutlinesPageSizeAndUndoesExactly)
{
    const GraphicList shapes = threeShapes();
    // Each shape scaled by 2 from the scale inspector's field.
    for (const GraphicPtr& shape : shapes) {
        pick(shape);
        controller->loadInspector(controller->scaleRotInspector());
        type("ScaleField", QStringLiteral("200"));
        ASSERT_FLOAT_EQ(shape->xscale(), 2) << shape->className();
    }
    page()->selectAll(nullptr);
    std::vector<Rect> outlines;
    for (const GraphicPtr& shape : shapes) {
        const Rect r = dynamic_cast<const MetaGraphic*>(shape.get())->drawRect();
        outlines.push_back(Rect(r.midX() - r.width(), r.midY() - r.height(), 2 * r.width(), 2 * r.height()));
    }
    const std::vector<Placement> before = placementsOf(shapes);

    choose("Arrange", "Unscale");
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const auto* meta = dynamic_cast<const MetaGraphic*>(shapes[i].get());
        EXPECT_EQ(meta->xscale(), 1);
        EXPECT_EQ(meta->drawRect(), outlines[i]) << "the outline keeps its page size: " << meta->className();
    }
    undoAndRedoExactly(shapes, before, "Unscale");
}

// Align to Grid and Size to Grid from the Arrange menu on the three shapes
// at once: the corners land on the grid, and each step undoes and redoes
// exactly.
TEST_F(EffectShapesPanelTest, AligningAndSizingToTheGridPutTheCornersOnItAndUndoExactly)
{
    const GraphicList shapes = threeShapes();
    page()->setGridSpacing(20);
    choose("Page", "Turn Grid On");
    ASSERT_TRUE(page()->gridIsEnabled());
    const auto onGrid = [](float v) { return std::fabs(v / 20 - std::round(v / 20)) < 0.001f; };

    std::vector<Placement> before = placementsOf(shapes);
    choose("Arrange", "Align to Grid");
    for (const GraphicPtr& g : shapes) {
        const Rect b = g->bounds();
        EXPECT_TRUE(onGrid(b.minX()) && onGrid(b.minY())) << g->className() << " at " << b.minX() << ", " << b.minY();
    }
    undoAndRedoExactly(shapes, before, "Align to Grid");

    // The far corner too lands on the grid, though the shadow's and copies'
    // offsets do not scale with the outline.
    before = placementsOf(shapes);
    choose("Arrange", "Size to Grid");
    for (const GraphicPtr& g : shapes) {
        const Rect b = g->bounds();
        EXPECT_TRUE(onGrid(b.minX()) && onGrid(b.minY())) << g->className();
        EXPECT_TRUE(onGrid(b.maxX()) && onGrid(b.maxY()))
            << g->className() << " far corner at " << b.maxX() << ", " << b.maxY();
    }
    undoAndRedoExactly(shapes, before, "Size to Grid");
}

// The nudge inspector's typed place and its arrows, and its typed size, on
// each shape: the bounds it shows take the typed values, and each edit undoes
// exactly. Sizing scales the outline while the shadow's and copies' offsets
// stay, so the bounds sized back would not give the old outline back.
TEST_F(EffectShapesPanelTest, TheNudgeInspectorMovesAndSizesEachShapeAndUndoesExactly)
{
    KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), 0); // inches
    const GraphicList shapes = threeShapes();
    for (const GraphicPtr& shape : shapes) {
        SCOPED_TRACE(shape->className());
        pick(shape);
        page()->nudgeInspector(nullptr);
        std::vector<Placement> before = placementsOf(shapes);
        type("OriginX", QStringLiteral("1"));
        EXPECT_NEAR(shape->bounds().minX(), 72, 0.01);
        undoAndRedoExactly(shapes, before, "Move");

        before = placementsOf(shapes);
        const float x = shape->bounds().minX();
        clickCell(control<Matrix>("NudgeLoc"), 1);
        EXPECT_FLOAT_EQ(shape->bounds().minX(), x + 1);
        undoAndRedoExactly(shapes, before, "Move");

        before = placementsOf(shapes);
        const Point origin = shape->bounds().origin;
        type("SizeW", QStringLiteral("2"));
        type("SizeH", QStringLiteral("1.5"));
        // The bounds take the typed size exactly, at the same origin.
        EXPECT_EQ(shape->bounds(), Rect(origin.x, origin.y, 144, 108));
        // Both fields typed: two steps, the first one undone too.
        const std::vector<Placement> bothTyped = placementsOf(shapes);
        undo();
        undoAndRedoExactly(shapes, before, "Resize");
        redo();
        EXPECT_EQ(placementsOf(shapes), bothTyped);
        expectFullRender("after both redone");

        // A click on the width arrow, then one on the height arrow: a step
        // each that scales the outline that way and grows the bounds by
        // exactly a point at the same origin, undone exactly.
        for (const int arrow : { 1, 2 }) {
            SCOPED_TRACE(arrow == 1 ? "width arrow" : "height arrow");
            before = placementsOf(shapes);
            const float xscale = shape->xscale(), yscale = shape->yscale();
            const Rect b = shape->bounds();
            clickCell(control<Matrix>("NudgeSize"), arrow);
            EXPECT_EQ(shape->bounds(),
                Rect(b.minX(), b.minY(), b.width() + (arrow == 1 ? 1 : 0), b.height() + (arrow == 2 ? 1 : 0)));
            EXPECT_GT(arrow == 1 ? shape->xscale() : shape->yscale(), arrow == 1 ? xscale : yscale);
            EXPECT_FLOAT_EQ(arrow == 1 ? shape->yscale() : shape->xscale(), arrow == 1 ? yscale : xscale);
            undoAndRedoExactly(shapes, before, "Resize");
        }
    }
}

// The scale inspector's scale field and rotation field on each shape: one
// step each, undone and redone exactly.
TEST_F(EffectShapesPanelTest, ScalingAndTurningEachShapeUndoExactly)
{
    const GraphicList shapes = threeShapes();
    for (const GraphicPtr& shape : shapes) {
        SCOPED_TRACE(shape->className());
        pick(shape);
        controller->loadInspector(controller->scaleRotInspector());
        std::vector<Placement> before = placementsOf(shapes);
        type("ScaleField", QStringLiteral("150"));
        EXPECT_FLOAT_EQ(shape->xscale(), 1.5f);
        undoAndRedoExactly(shapes, before, "Scale");

        before = placementsOf(shapes);
        type("RotSliderField", QStringLiteral("30"));
        EXPECT_FLOAT_EQ(shape->rotation(), 30);
        undoAndRedoExactly(shapes, before, "Rotation");
    }
}

// A brush stroke painted with its tool (Command keeps the stroke), picked
// with a click, scaled by 200 % from the scale inspector reached with its
// button: the points and every width double, the margin holds the widest;
// undo and redo give back each state exactly, the page equal to a full
// render each time.
TEST_F(EffectShapesPanelTest, ScalingABrushStrokeScalesItsWidthsAndUndoesExactly)
{
    std::vector<Point> along;
    for (int i = 0; i < 40; ++i)
        along.push_back(Point(100 + 6.0f * float(i), 400 + std::round(20.0f * float(std::sin(i / 4.0)))));
    clickTool(*document, QStringLiteral("PaintBrush"));
    post(*document, { { along, Qt::ControlModifier } });
    clickTool(*document, QStringLiteral("pointer"));
    const auto brush = std::dynamic_pointer_cast<PaintBrush>(page()->graphics().front());
    ASSERT_TRUE(brush);
    clickPage(along[10]);
    ASSERT_EQ(page()->selection().selectedGraphic(), brush.get());
    clickCell(controller->tagLineRotMatrix(), 2);
    ASSERT_EQ(shown(), controller->scaleRotInspector());

    struct Stroke {
        std::vector<float> points, widths;
        int margin = 0;
        Placement placement;
        bool operator==(const Stroke&) const = default;
    };
    const auto now = [&brush] {
        return Stroke { brush->points(), brush->weights(), brush->margin(), placementOf(brush) };
    };
    const Stroke before = now();
    type("ScaleField", QStringLiteral("200"));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Scale"));
    const Stroke after = now();
    ASSERT_EQ(after.widths.size(), before.widths.size());
    for (std::size_t i = 0; i < before.widths.size(); ++i)
        EXPECT_FLOAT_EQ(after.widths[i], 2 * before.widths[i]) << "width " << i;
    const float widest = *std::max_element(after.widths.begin(), after.widths.end());
    EXPECT_GE(float(after.margin), widest / 2 + 1);
    EXPECT_NEAR(brush->drawRect().width(), 2 * before.placement.drawRect.width(), 0.01f);
    expectFullRender("scaled");
    undo();
    EXPECT_EQ(now(), before) << "undo";
    expectFullRender("after undo");
    redo();
    EXPECT_EQ(now(), after) << "redo";
    expectFullRender("after redo");
}

} // namespace
} // namespace moldra::test
