// "Resize" from a size arrow: every selected graphic grows by one step; undo
// takes the step away again, redo adds it.
#include "change_fixture.h"

#include "platform/attribute_value.h"

#include "canvas/size_by_graphics_change.h"

namespace moldra::test {
namespace {

// Selects two of three rectangles, widens them inside a recorded change, and compares bounds after
// the change, after undo and after redo. The third stays unselected, so undo can be seen to leave
// it alone.
class SizeByGraphicsChangeTest : public ChangeTest { };

TEST_F(SizeByGraphicsChangeTest, DoUndoAndRedoGrowTheSelectionByTheStep)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    const GraphicPtr b = add(Rect(50, 30, 40, 10));
    const GraphicPtr c = add(Rect(80, 60, 10, 10));
    select({ a, b });
    const Size step(1, 0);
    auto change = std::make_shared<SizeByGraphicsChange>(view.get(), step);
    // The change and the call that resizes the graphics are each given the step, so both must get
    // the same value.
    ASSERT_TRUE(record(change, [&] { view->graphicsPerformWithAndDraw("changeSizeBy:", step, true); }));
    EXPECT_EQ(change->sizeBy(), step);
    // With a step of (1, 0), 20 x 20 becomes 21 x 20 and the origin stays.
    EXPECT_EQ(a->bounds(), Rect(10, 10, 21, 20));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 41, 10));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Resize");

    undo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 20, 20));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 40, 10));
    EXPECT_EQ(c->bounds(), Rect(80, 60, 10, 10));
    expectCacheMatchesFullRender("after undo");

    redo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 21, 20));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 41, 10));
    expectCacheMatchesFullRender("after redo");
}

} // namespace
} // namespace moldra::test
