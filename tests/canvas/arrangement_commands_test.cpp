// The page's arrangement commands on effect graphics as the tool bar makes
// them: lock and unlock, the four stacking commands, the six edge and centre
// alignments, the grid commands, the natural aspect ratio, flips, the
// values a control sends, selecting by class, and the validation of their
// menu items with the toggle titles. Each edit is one undo step with its
// name that undo and redo take back and forth.
#include "change_fixture.h"

#include "canvas/graphic_view_layers.h"
#include "canvas/reorder_graphics_change.h"

#include "effects/effect_shapes.h"

#include "graphics/circle.h"
#include "graphics/layer.h"
#include "graphics/rectangle.h"

#include "platform/menu_item.h"
#include "platform/slider.h"

#include "support/effect_shape.h"

#include <functional>
#include <string>

namespace moldra::test {
namespace {

class ArrangementCommandsTest : public ShapesPageTest {
protected:
    // Whether the page answers the item's action and its validation enables
    // it (the page is the first responder a menu asks in the program).
    bool enabled(const char* action, QString* title = nullptr)
    {
        MenuItem item(QStringLiteral("?"), action);
        const bool on = view->respondsToAction(action) && view->validateMenuItem(item);
        if (title)
            *title = item.title();
        return on;
    }

    // The command makes one step of the title; undo gives back what `state`
    // read before, redo what it read after.
    template <class State>
    void expectUndoable(const std::function<void()>& command, const char* title,
        const std::function<State()>& state)
    {
        const State before = state();
        EXPECT_TRUE(recordedBy(command)) << title;
        EXPECT_EQ(menuTitle("undoChange:"), QString("Undo ") + title);
        const State after = state();
        expectCacheMatchesFullRender(title);
        undo();
        EXPECT_EQ(state(), before) << "undo " << title;
        expectCacheMatchesFullRender(title);
        redo();
        EXPECT_EQ(state(), after) << "redo " << title;
    }
};

// ----- Stacking -----------------------------------------------------------------------------

// [A, B, C, D], A frontmost, B and D selected.
TEST_F(ArrangementCommandsTest, TheFourStackingCommandsOnFourGraphics)
{
    const GraphicPtr d = put(Rect(10, 10, 60, 60));
    const GraphicPtr c = put(Rect(30, 30, 60, 60));
    const GraphicPtr b = put(Rect(50, 50, 60, 60));
    const GraphicPtr a = put(Rect(70, 70, 60, 60));
    const GraphicList start { a, b, c, d };
    ASSERT_EQ(view->glist(), start);
    const struct {
        const char* action;
        std::function<void()> command;
        const char* title;
        GraphicList result;
    } rows[] = {
        { "bringToFront:", [&] { view->bringToFront(nullptr); }, "Bring to Front", { b, d, a, c } },
        { "sendToBack:", [&] { view->sendToBack(nullptr); }, "Send To Back", { a, c, b, d } },
        { "bringCloser:", [&] { view->bringCloser(nullptr); }, "Bring Closer", { b, a, d, c } },
        { "sendFurther:", [&] { view->sendFurther(nullptr); }, "Send Further", { a, c, b, d } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        view->glist() = start;
        select({ b, d });
        EXPECT_TRUE(enabled(row.action));
        expectUndoable<GraphicList>(row.command, row.title, [&] { return view->glist(); });
        EXPECT_EQ(view->glist(), row.result);
        EXPECT_EQ(view->selectedGraphics(), GraphicList({ b, d })) << "the selection follows the page's order";
    }

    // Already in front in order: front and closer disabled; with every
    // graphic selected, all four.
    view->glist() = start;
    select({ a, b });
    EXPECT_FALSE(enabled("bringToFront:"));
    EXPECT_FALSE(enabled("bringCloser:"));
    EXPECT_TRUE(enabled("sendToBack:"));
    select({ c, d });
    EXPECT_FALSE(enabled("sendToBack:"));
    EXPECT_FALSE(enabled("sendFurther:"));
    select({ b, d });
    EXPECT_TRUE(enabled("sendFurther:")) << "d is at the back, b can go further";
    select(start);
    for (const char* action : { "bringToFront:", "sendToBack:", "bringCloser:", "sendFurther:" })
        EXPECT_FALSE(enabled(action)) << action;
}

// ----- Locking -------------------------------------------------------------------------------

TEST_F(ArrangementCommandsTest, LockAndUnlockWithTheLayersTheyFound)
{
    const GraphicPtr a = put(Rect(10, 10, 40, 40));
    const GraphicPtr b = put(Rect(60, 10, 40, 40));
    const GraphicPtr c = put(Rect(110, 10, 40, 40));
    select({ a, b });
    EXPECT_FALSE(enabled("unlock:"));
    const auto locks = [&] {
        return std::vector<bool> { a->isLocked(), b->isLocked(), c->isLocked(), view->locked() };
    };
    expectUndoable<std::vector<bool>>([&] { view->lock(nullptr); }, "Lock", locks);
    EXPECT_EQ(locks(), std::vector<bool>({ true, true, false, true }));
    EXPECT_TRUE(view->selectedGraphics().empty());
    EXPECT_TRUE(enabled("unlock:"));
    undo();
    EXPECT_EQ(view->selectedGraphics(), GraphicList({ b, a })) << "undo selects them again";
    redo();

    // A locked layer: unlock unlocks it; undo locks it again.
    auto layer = std::make_shared<Layer>();
    layer->setLocked(true);
    view->layers().layerList().push_back(layer);
    const auto all = [&] {
        std::vector<bool> state = locks();
        state.push_back(layer->isLocked());
        return state;
    };
    expectUndoable<std::vector<bool>>([&] { view->unlock(nullptr); }, "Unlock", all);
    EXPECT_EQ(all(), std::vector<bool>({ false, false, false, false, false }));
    undo();
    EXPECT_TRUE(layer->isLocked()) << "the layer locked again";
    EXPECT_TRUE(view->selectedGraphics().empty());
}

// ----- Edges and centres ----------------------------------------------------------------------

// The first selected graphic's line, as the Align & Distribute inspector
// takes it: the first graphic stays, the others line up on it.
TEST_F(ArrangementCommandsTest, EdgeAndCentreAlignmentsTakeTheFirstGraphicsLine)
{
    const struct {
        const char* action;
        void (GraphicView::*command)(Object*);
        std::vector<Rect> frames;
        std::vector<Rect> aligned;
    } rows[] = {
        { "alignLeftEdges:", &GraphicView::alignLeftEdges, { { 50, 10, 20, 20 }, { 30, 40, 20, 20 }, { 80, 70, 30, 20 } },
            { { 50, 10, 20, 20 }, { 50, 40, 20, 20 }, { 50, 70, 30, 20 } } },
        { "alignRightEdges:", &GraphicView::alignRightEdges, { { -60, 10, 40, 20 }, { -40, 40, 30, 20 } },
            { { -60, 10, 40, 20 }, { -50, 40, 30, 20 } } },
        { "alignBottomEdges:", &GraphicView::alignBottomEdges, { { 10, 60, 20, 20 }, { 40, 30, 20, 20 } },
            { { 10, 60, 20, 20 }, { 40, 60, 20, 20 } } },
        { "alignTopEdges:", &GraphicView::alignTopEdges, { { 10, -60, 20, 20 }, { 40, -50, 20, 30 } },
            { { 10, -60, 20, 20 }, { 40, -70, 20, 30 } } },
        { "alignVerticalCenters:", &GraphicView::alignVerticalCenters, { { 40, 10, 20, 20 }, { 10, 40, 40, 20 } },
            { { 40, 10, 20, 20 }, { 30, 40, 40, 20 } } },
        { "alignHorizontalCenters:", &GraphicView::alignHorizontalCenters, { { 10, 40, 20, 20 }, { 40, 10, 20, 40 } },
            { { 10, 40, 20, 20 }, { 40, 30, 20, 40 } } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        view->glist().clear();
        GraphicList graphics;
        for (auto it = row.frames.rbegin(); it != row.frames.rend(); ++it)
            graphics.insert(graphics.begin(), put(*it));
        select({ graphics.front() });
        EXPECT_FALSE(enabled(row.action)) << "one graphic has nothing to line up with";
        select(graphics);
        EXPECT_TRUE(enabled(row.action));
        expectUndoable<std::vector<Rect>>([&] { ((*view).*row.command)(nullptr); }, "Align",
            [&] { return boundsOf(graphics); });
        EXPECT_EQ(boundsOf(graphics), row.aligned);
    }
}

// ----- The grid, the aspect ratio, flips -------------------------------------------------------

TEST_F(ArrangementCommandsTest, GridCommandsSnapAndTheirItemsFollowTheGrid)
{
    // A rectangle as the tool bar makes it with Command: sized to the grid
    // it keeps its frame.
    const GraphicPtr g = add(Rect(23, 41, 47, 26));
    select({ g });
    EXPECT_FALSE(enabled("alignToGrid:")) << "snapping is off";
    view->setGridSpacing(10);
    view->setGridEnabled(true);
    ASSERT_TRUE(enabled("alignToGrid:"));
    const auto frame = [&] { return g->bounds(); };
    expectUndoable<Rect>([&] { view->alignToGrid(nullptr); }, "Align to Grid", frame);
    EXPECT_EQ(g->bounds(), Rect(20, 40, 47, 26));
    expectUndoable<Rect>([&] { view->sizeToGrid(nullptr); }, "Size to Grid", frame);
    EXPECT_EQ(g->bounds(), Rect(20, 40, 50, 30));

    // The toggles: titles as the grid is, "Hide Grid" only where the grid's
    // lines are at least 4 device pixels apart.
    QString title;
    view->setGridVisible(false);
    EXPECT_TRUE(enabled("hideGrid:", &title));
    EXPECT_EQ(title, "Show Grid");
    view->hideGrid(nullptr);
    EXPECT_TRUE(view->gridIsVisible());
    EXPECT_TRUE(enabled("hideGrid:", &title));
    EXPECT_EQ(title, "Hide Grid");
    EXPECT_TRUE(enabled("enableGrid:", &title));
    EXPECT_EQ(title, "Turn Grid Off");
    view->enableGrid(nullptr);
    EXPECT_FALSE(view->gridIsEnabled());
    enabled("enableGrid:", &title);
    EXPECT_EQ(title, "Turn Grid On");
    undo();
    EXPECT_TRUE(view->gridIsEnabled()) << "the grid's setters record it";

    view->setZoom(0.5f);
    view->setGridSpacing(6);
    EXPECT_FALSE(enabled("hideGrid:")) << "6 points at 50 % are 3 pixels";
    view->setGridSpacing(8);
    EXPECT_TRUE(enabled("hideGrid:"));
}

TEST_F(ArrangementCommandsTest, AspectRatioAndFlipsAreUndoable)
{
    // An oval as the tool bar makes it with Command, whose natural aspect
    // ratio is a circle's.
    auto g = std::make_shared<Circle>();
    g->init();
    g->setBounds(Rect(20, 20, 80, 40));
    g->deselect();
    view->insertGraphic(g);
    const GraphicPtr h = put(Rect(120, 20, 40, 40));
    select({ g, h });
    expectUndoable<Rect>([&] { view->changeAspectRatio(nullptr); }, "Aspect Ratio", [&] { return g->bounds(); });
    EXPECT_EQ(g->bounds().size.width, g->bounds().size.height);

    const auto flips = [&] { return std::vector<bool> { g->hFlip(), g->vFlip(), h->hFlip(), h->vFlip() }; };
    expectUndoable<std::vector<bool>>([&] { view->flipH(nullptr); }, "Flip Horizontal", flips);
    EXPECT_EQ(flips(), std::vector<bool>({ true, false, true, false }));
    expectUndoable<std::vector<bool>>([&] { view->flipV(nullptr); }, "Flip Vertical", flips);
    EXPECT_EQ(flips(), std::vector<bool>({ true, true, true, true }));
    select({});
    EXPECT_FALSE(enabled("flipH:"));
    EXPECT_FALSE(enabled("changeAspectRatio:"));
}

// The radius and the turn a control sends: one step each.
TEST_F(ArrangementCommandsTest, ValuesFromAControlAreUndoable)
{
    const GraphicPtr box = put<MRoundBox>(Rect(20, 20, 80, 60));
    select({ box });
    Slider slider;
    slider.setMinValue(0);
    slider.setMaxValue(360);
    slider.setDoubleValue(12);
    expectUndoable<float>([&] { view->takeRadiusValueFrom(&slider); }, "Radius", [&] { return box->radius(); });
    EXPECT_EQ(box->radius(), 12);
    slider.setDoubleValue(30);
    expectUndoable<float>([&] { view->takeRotationValueFrom(&slider); }, "Rotation", [&] { return box->rotation(); });
    EXPECT_EQ(box->rotation(), 30);
    EXPECT_FALSE(recordedBy([&] { view->takeRotationValueFrom(nullptr); })) << "no value, no step";
}

// ----- Selecting by class ----------------------------------------------------------------------

TEST_F(ArrangementCommandsTest, SelectAllOfTypeSelectsExactlyThatClass)
{
    const GraphicPtr r1 = put(Rect(10, 10, 20, 20));
    const GraphicPtr c1 = put<MCircle>(Rect(40, 10, 20, 20));
    const GraphicPtr r2 = put(Rect(70, 10, 20, 20));
    const GraphicPtr box = put<MRoundBox>(Rect(100, 10, 20, 20));
    const GraphicPtr r3 = put(Rect(130, 10, 20, 20));
    r3->lockGraphic();
    select({ r1, c1 });
    EXPECT_FALSE(enabled("selectAllOfType:"));
    select({ r1 });
    EXPECT_TRUE(enabled("selectAllOfType:"));
    view->selectAllOfType(nullptr);
    EXPECT_EQ(view->selectedGraphics(), GraphicList({ r3, r2, r1 })) << "locked ones too, not the round box";

    view->selectAllOfClass(MCircle::staticClassInfo());
    EXPECT_EQ(view->selectedGraphics(), GraphicList({ c1 }));
    EXPECT_FALSE(r1->isSelected()) << "what was selected shows unselected";
    view->selectAllOfClass(MRectangle::staticClassInfo());
    EXPECT_EQ(view->selectedGraphics(), GraphicList({ r2, r1 })) << "not the locked one";
    EXPECT_FALSE(box->isSelected());
}

// The insertions other commands use: none ignored, each place and selection.
TEST_F(ArrangementCommandsTest, InsertionsPutGraphicsInFrontOrAtTheBack)
{
    const GraphicPtr first = put(Rect(10, 10, 20, 20));
    const GraphicPtr front = effectShape<MRectangle>(Rect(20, 20, 20, 20));
    view->insertGraphicNoDraw(nullptr);
    view->insertGraphicNoDraw(front);
    EXPECT_EQ(view->glist().front(), front);
    EXPECT_EQ(view->selectedGraphics().front(), front);
    const GraphicPtr quiet = effectShape<MRectangle>(Rect(30, 30, 20, 20));
    quiet->select();
    view->insertGraphicAndDeselect(quiet);
    EXPECT_EQ(view->glist().front(), quiet);
    EXPECT_FALSE(quiet->isSelected());
    // Neither of those redraws the page; the one at the back does.
    view->cache(view->bounds());
    const GraphicPtr back = effectShape<MRectangle>(Rect(40, 40, 20, 20));
    view->insertGraphicAtBottom(back);
    EXPECT_EQ(view->glist().back(), back);
    expectCacheMatchesFullRender("at the bottom");
}

} // namespace
} // namespace moldra::test
