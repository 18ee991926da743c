// "Resize": one graphic's bounds before the resize and after it, the after
// taken when the change is first undone.
#include "change_fixture.h"

#include "canvas/resize_graphics_change.h"

namespace moldra::test {
namespace {

class ResizeGraphicsChangeTest : public ChangeTest { };

TEST_F(ResizeGraphicsChangeTest, UndoAndRedoTheResize)
{
    const GraphicPtr other = add(Rect(5, 5, 10, 10));
    const GraphicPtr g = add(Rect(20, 20, 30, 20));
    select({ other }); // a knob drag needs no selection of its own
    auto change = std::make_shared<ResizeGraphicsChange>(view.get(), g);
    ASSERT_TRUE(record(change, [&] {
        const Rect old = g->bounds();
        g->setBounds(Rect(15, 18, 50, 35));
        view->cache(unionRect(old, g->extendedBounds()));
    }));
    EXPECT_EQ(change->oldBounds(), Rect(20, 20, 30, 20));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Resize");
    expectCacheMatchesFullRender("after the resize");

    for (int round = 0; round < 2; ++round) {
        undo();
        EXPECT_EQ(g->bounds(), Rect(20, 20, 30, 20)) << round;
        EXPECT_EQ(change->newBounds(), Rect(15, 18, 50, 35)) << round;
        expectCacheMatchesFullRender("after undo");
        redo();
        EXPECT_EQ(g->bounds(), Rect(15, 18, 50, 35)) << round;
        expectCacheMatchesFullRender("after redo");
    }
    EXPECT_EQ(other->bounds(), Rect(5, 5, 10, 10));
}

TEST_F(ResizeGraphicsChangeTest, WithoutAGraphicNothingIsRecorded)
{
    EXPECT_FALSE(record(std::make_shared<ResizeGraphicsChange>(view.get(), nullptr), [] { }));
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
}

} // namespace
} // namespace moldra::test
