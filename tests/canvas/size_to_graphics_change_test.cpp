// "Resize" from the size fields: every selected graphic takes one size at
// its origin; undo gives each its size and origin back, redo the size again.
#include "change_fixture.h"

#include "platform/attribute_value.h"

#include "canvas/size_to_graphics_change.h"

namespace moldra::test {
namespace {

class SizeToGraphicsChangeTest : public ChangeTest { };

TEST_F(SizeToGraphicsChangeTest, DoUndoAndRedoSizeTheSelection)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    const GraphicPtr b = add(Rect(50, 30, 40, 10));
    select({ a, b });
    const Size size(72, 36);
    auto change = std::make_shared<SizeToGraphicsChange>(view.get(), size);
    ASSERT_TRUE(record(change, [&] { view->graphicsPerformWithAndDraw("sizeToSize:", size, true); }));
    EXPECT_EQ(change->size(), size);
    EXPECT_EQ(a->bounds(), Rect(10, 10, 72, 36));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 72, 36));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Resize");

    undo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 20, 20));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 40, 10));
    expectCacheMatchesFullRender("after undo");

    redo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 72, 36));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 72, 36));
    expectCacheMatchesFullRender("after redo");
}

} // namespace
} // namespace moldra::test
