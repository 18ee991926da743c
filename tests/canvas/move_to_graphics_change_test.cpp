// "Move" from the position fields: every selected graphic's upper-left
// corner goes to one point; undo puts each back, redo at the point again.
#include "change_fixture.h"

#include "platform/attribute_value.h"

#include "canvas/move_to_graphics_change.h"

#include "graphics/group.h"

namespace moldra::test {
namespace {

// Unlike a move by a vector, this one takes graphics from different places to one point, so undo
// has to know each graphic's own former place.
class MoveToGraphicsChangeTest : public ChangeTest {
protected:
    bool moveTo(Point corner)
    {
        auto change = std::make_shared<MoveToGraphicsChange>(view.get(), corner);
        // The change is built before the edit and handed over together with it; the result tells
        // whether a step was recorded.
        return record(change, [&] { view->graphicsPerformWithAndDraw("moveUpperLeftTo:", corner, true); });
    }
};

TEST_F(MoveToGraphicsChangeTest, DoUndoAndRedoPlaceTheUpperLeftCorners)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    const GraphicPtr b = add(Rect(50, 30, 40, 10));
    const GraphicPtr c = add(Rect(80, 60, 10, 10));
    select({ a, b });
    ASSERT_TRUE(moveTo(Point(100, 200)));
    // The given point is the upper-left corner while bounds start at the lower left, so each
    // graphic's height comes off: 200 - 20 = 180 for a, 200 - 10 = 190 for b.
    EXPECT_EQ(a->bounds(), Rect(100, 180, 20, 20));
    EXPECT_EQ(b->bounds(), Rect(100, 190, 40, 10));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Move");

    undo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 20, 20));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 40, 10));
    EXPECT_EQ(c->bounds(), Rect(80, 60, 10, 10));
    expectCacheMatchesFullRender("after undo");

    redo();
    EXPECT_EQ(a->bounds(), Rect(100, 180, 20, 20));
    EXPECT_EQ(b->bounds(), Rect(100, 190, 40, 10));
    expectCacheMatchesFullRender("after redo");
}

TEST_F(MoveToGraphicsChangeTest, AGraphicAlreadyThereRecordsNothing)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    select({ a });
    // The upper-left corner of a is already (10, 10 + 20) = (10, 30), so nothing would move.
    EXPECT_FALSE(moveTo(Point(10, 30)));
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
}

} // namespace
} // namespace moldra::test
