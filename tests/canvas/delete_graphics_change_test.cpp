// "Delete": undo puts the deleted graphics back at their places, selected;
// redo takes them off again.
#include "change_fixture.h"

#include "canvas/delete_graphics_change.h"

namespace moldra::test {
namespace {

class DeleteGraphicsChangeTest : public ChangeTest {
protected:
    // The canvas's delete: makes the change.
    bool deleteSelection()
    {
        return recordedBy([&] { view->delete_(nullptr); });
    }
};

TEST_F(DeleteGraphicsChangeTest, UndoRestoresTheFormerOrderExactly)
{
    // Page order, front first: g0 g1 g2 g3.
    const GraphicPtr g3 = add(Rect(10, 10, 30, 30));
    const GraphicPtr g2 = add(Rect(20, 20, 30, 30));
    const GraphicPtr g1 = add(Rect(30, 30, 30, 30));
    const GraphicPtr g0 = add(Rect(40, 40, 30, 30));
    const GraphicList before = view->glist();
    select({ g0, g2 });
    ASSERT_TRUE(deleteSelection());
    EXPECT_EQ(view->glist(), (GraphicList { g1, g3 }));
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Delete");
    expectCacheMatchesFullRender("after the deletion");

    undo();
    EXPECT_EQ(view->glist(), before);
    EXPECT_EQ(view->selectedGraphics(), (GraphicList { g0, g2 }));
    expectCacheMatchesFullRender("after undo");

    redo();
    EXPECT_EQ(view->glist(), (GraphicList { g1, g3 }));
    EXPECT_TRUE(view->selectedGraphics().empty());
    expectCacheMatchesFullRender("after redo");

    // Undone and redone over and over, the page comes back the same.
    for (int i = 0; i < 3; ++i) {
        undo();
        redo();
    }
    undo();
    EXPECT_EQ(view->glist(), before);
}

TEST_F(DeleteGraphicsChangeTest, WhileDoneTheChangeKeepsTheGraphics)
{
    GraphicPtr g = add(Rect(10, 10, 30, 30));
    select({ g });
    ASSERT_TRUE(deleteSelection());
    const std::weak_ptr<Graphic> watch = g;
    g.reset();
    EXPECT_FALSE(watch.expired());
    undo();
    EXPECT_EQ(view->glist().front(), watch.lock());
    redo();
    doc.reset();
    EXPECT_TRUE(watch.expired()) << "dropped while done, the change lets them go";
}

TEST_F(DeleteGraphicsChangeTest, AnEmptySelectionRecordsNothing)
{
    add(Rect(10, 10, 30, 30));
    EXPECT_FALSE(deleteSelection());
    EXPECT_EQ(view->glist().size(), 1u);
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);

    // Made by another caller with nothing selected, the change drops itself.
    auto change = std::make_shared<DeleteGraphicsChange>(view.get());
    EXPECT_FALSE(change->startChange());
    EXPECT_TRUE(change->disabled());
    EXPECT_FALSE(change->endChange());
    EXPECT_EQ(doc.numberOfDoneChanges(), 0);
}

} // namespace
} // namespace moldra::test
