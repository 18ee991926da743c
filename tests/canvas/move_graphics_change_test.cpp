// "Move": undo and redo of moving the selection, the merging of repeated
// moves of one selection, the menu titles, and the page pictures.
#include "change_fixture.h"

#include "canvas/move_graphics_change.h"

#include "graphics/group.h"

#include "support/recording_change.h"

namespace moldra::test {
namespace {

// Every move here goes through the canvas's own command instead of a change built by hand, so the
// recording and merging done there are what the tests exercise.
class MoveGraphicsChangeTest : public ChangeTest {
protected:
    // The canvas's moveGraphicsBy:andDraw: makes the change.
    bool move(Point v)
    {
        // True means a new step was recorded. A move merged into the previous step gives false
        // although the graphics did move, so false is not a sign of failure.
        return recordedBy([&] { view->moveGraphicsByAndDraw(v, true); });
    }
};

TEST_F(MoveGraphicsChangeTest, UndoAndRedoMoveTheSelectionBackAndForth)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    const GraphicPtr b = add(Rect(50, 30, 20, 10));
    const GraphicPtr c = add(Rect(80, 60, 10, 10));
    select({ a, b });
    expectCacheMatchesFullRender("before");
    ASSERT_TRUE(move(Point(7, -4)));
    // The vector is added to the origin and the size stays: 10 + 7 = 17 and 10 - 4 = 6.
    EXPECT_EQ(a->bounds(), Rect(17, 6, 20, 20));
    expectCacheMatchesFullRender("after the move");

    EXPECT_EQ(menuTitle("undoChange:"), "Undo Move");
    undo();
    EXPECT_EQ(a->bounds(), Rect(10, 10, 20, 20));
    EXPECT_EQ(b->bounds(), Rect(50, 30, 20, 10));
    // c was never selected, so neither the move nor its undo may touch it.
    EXPECT_EQ(c->bounds(), Rect(80, 60, 10, 10));
    expectCacheMatchesFullRender("after undo");
    EXPECT_EQ(menuTitle("redoChange:"), "Redo Move");
    // With the only step undone, the combined command offers the redo.
    EXPECT_EQ(menuTitle("undoOrRedoChange:"), "Redo Move");

    redo();
    EXPECT_EQ(a->bounds(), Rect(17, 6, 20, 20));
    EXPECT_EQ(b->bounds(), Rect(57, 26, 20, 10));
    expectCacheMatchesFullRender("after redo");
}

TEST_F(MoveGraphicsChangeTest, MovesOfOneUnchangedSelectionAreOneStep)
{
    const GraphicPtr a = add(Rect(10, 10, 20, 20));
    const GraphicPtr b = add(Rect(50, 30, 20, 10));
    select({ a });
    EXPECT_TRUE(move(Point(5, 0)));
    EXPECT_FALSE(move(Point(0, 5))) << "merged into the first";
    EXPECT_FALSE(move(Point(-2, 0)));
    ASSERT_EQ(doc.numberOfDoneChanges(), 1);
    const auto* merged = dynamic_cast<MoveGraphicsChange*>(doc.lastChange());
    ASSERT_NE(merged, nullptr);
    // The merged vector is the sum of the three moves: 5 + 0 - 2 = 3 across and 0 + 5 + 0 = 5 up.
    // The undo vector is its negative, so one undo takes all three back.
    EXPECT_EQ(merged->redoVector(), Point(3, 5));
    EXPECT_EQ(merged->undoVector(), Point(-3, -5));
    EXPECT_EQ(a->bounds().origin, Point(13, 15)) << "every move happened";
    undo();
    EXPECT_EQ(a->bounds().origin, Point(10, 10));
    redo();
    EXPECT_EQ(a->bounds().origin, Point(13, 15));

    // Another selection: a new step; back to the first: a new step again.
    select({ a, b });
    EXPECT_TRUE(move(Point(1, 1)));
    select({ a });
    // The selection equals that of the first step, but the step just before this one moved a and
    // b. Merging looks only at the latest step, which makes three in all.
    EXPECT_TRUE(move(Point(1, 1)));
    EXPECT_EQ(doc.numberOfDoneChanges(), 3);

    // Any other recorded change in between ends the merging.
    EXPECT_TRUE(record(std::make_shared<RecordingChange>(QStringLiteral("Other")), [] { }));
    // The selection is still a alone, as in the last move, so only the step in between can prevent
    // the merge: 3 + 1 + 1 = 5.
    EXPECT_TRUE(move(Point(1, 1)));
    EXPECT_EQ(doc.numberOfDoneChanges(), 5);
}

TEST_F(MoveGraphicsChangeTest, AGroupMovesAsOneGraphic)
{
    const GraphicPtr m1 = rectangle(Rect(10, 10, 10, 10));
    const GraphicPtr m2 = rectangle(Rect(30, 20, 10, 10));
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds({ m1, m2 }, Rect(10, 10, 30, 20));
    view->insertGraphic(group);
    select({ group });
    // Read after the grouping, so that the later comparison is with the member's place inside the
    // group.
    const Rect memberBounds = m1->bounds();
    ASSERT_TRUE(move(Point(4, 6)));
    auto* change = dynamic_cast<MoveGraphicsChange*>(doc.lastChange());
    ASSERT_NE(change, nullptr);
    ASSERT_EQ(change->changeDetails().size(), 1u);
    // The single detail belongs to the group and carries none for m1 and m2.
    EXPECT_EQ(change->changeDetails()[0]->detailsDetails(), nullptr);
    EXPECT_EQ(group->bounds().origin, Point(14, 16));
    undo();
    EXPECT_EQ(group->bounds().origin, Point(10, 10));
    EXPECT_EQ(m1->bounds(), memberBounds) << "members keep their place in the group";
    expectCacheMatchesFullRender("after undo");
}

} // namespace
} // namespace moldra::test
