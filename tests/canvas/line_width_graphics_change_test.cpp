// "Line Width": undo and redo of the width of the selected graphics and of
// the members of selected groups, and the merging of a run of width edits.
#include "change_fixture.h"

#include "canvas/attribute_changes.h"

#include "graphics/group.h"

#include "support/recording_change.h"

namespace moldra::test {
namespace {

// Checks how width edits on the selection become undo steps: when they merge, when they record
// nothing, and how they reach into nested groups. Starting widths are set directly on the
// graphics, and setWidth then makes the recorded edit. Its result is true when the edit adds a
// step and false when it merges or changes nothing, so the tests also count the done changes.
class LineWidthGraphicsChangeTest : public ChangeTest {
protected:
    // What the line inspector does.
    bool setWidth(float width)
    {
        return record(std::make_shared<LineWidthGraphicsChange>(view.get(), width),
            [&] { view->graphicsPerform([width](Graphic& g) { g.setLineWidth(&width); }); });
    }
    static GraphicPtr withWidth(GraphicPtr g, float width)
    {
        g->setLineWidth(&width);
        return g;
    }
};

TEST_F(LineWidthGraphicsChangeTest, ARunOfWidthEditsIsOneStep)
{
    const GraphicPtr a = withWidth(add(Rect(10, 10, 30, 30)), 1);
    const GraphicPtr b = withWidth(add(Rect(50, 20, 30, 30)), 2);
    select({ a, b });
    // Widths 4, 6 and 8 make one step: undo skips the values between and returns to 1 and 2, while
    // redo goes straight to 8.
    EXPECT_TRUE(setWidth(4));
    EXPECT_FALSE(setWidth(6));
    EXPECT_FALSE(setWidth(8));
    EXPECT_EQ(doc.numberOfDoneChanges(), 1);
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Line Width");
    expectCacheMatchesFullRender("after the edits");

    undo();
    EXPECT_EQ(a->lineWidth(), 1);
    EXPECT_EQ(b->lineWidth(), 2);
    expectCacheMatchesFullRender("after undo");
    redo();
    EXPECT_EQ(a->lineWidth(), 8);
    EXPECT_EQ(b->lineWidth(), 8);
    expectCacheMatchesFullRender("after redo");

    // Another selection, or another change in between, ends the run.
    select({ a });
    EXPECT_TRUE(setWidth(3));
    EXPECT_TRUE(record(std::make_shared<RecordingChange>(QStringLiteral("Other")), [] { }));
    EXPECT_TRUE(setWidth(5));
    // The merged run counts as one, then 3, the other change and 5 add one each, which makes four.
    EXPECT_EQ(doc.numberOfDoneChanges(), 4);
}

TEST_F(LineWidthGraphicsChangeTest, TheWidthEveryGraphicHasAlreadyRecordsNothing)
{
    const GraphicPtr a = withWidth(add(Rect(10, 10, 30, 30)), 2);
    select({ a });
    EXPECT_FALSE(setWidth(2));
    // A merged edit returns false too; the zero count shows that no step exists at all.
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
}

TEST_F(LineWidthGraphicsChangeTest, TheMembersOfAGroupAreChangedAndUndoneOneByOne)
{
    const GraphicPtr m1 = withWidth(rectangle(Rect(10, 10, 20, 20)), 1);
    const GraphicPtr m2 = withWidth(rectangle(Rect(40, 10, 20, 20)), 3);
    const GraphicPtr m3 = withWidth(rectangle(Rect(70, 10, 20, 20)), 5);
    auto inner = std::make_shared<Group>();
    inner->init();
    // The bounds are the union of the members: x from 40 to 90 here, and from 10 to 90 for the
    // outer group.
    inner->initListBounds({ m2, m3 }, Rect(40, 10, 50, 20));
    auto outer = std::make_shared<Group>();
    outer->init();
    outer->initListBounds({ m1, inner }, Rect(10, 10, 80, 20));
    view->insertGraphic(outer);
    select({ outer });

    EXPECT_TRUE(setWidth(3)) << "m2 has it already; the others change";
    EXPECT_EQ(m1->lineWidth(), 3);
    EXPECT_EQ(m3->lineWidth(), 3);
    expectCacheMatchesFullRender("after the edit");
    undo();
    EXPECT_EQ(m1->lineWidth(), 1);
    // The widths 1, 3 and 5 all became 3, so undo must hold a value for each member, not one for
    // the group.
    EXPECT_EQ(m2->lineWidth(), 3);
    EXPECT_EQ(m3->lineWidth(), 5);
    expectCacheMatchesFullRender("after undo");
    redo();
    EXPECT_EQ(m1->lineWidth(), 3);
    EXPECT_EQ(m3->lineWidth(), 3);
}

} // namespace
} // namespace moldra::test
