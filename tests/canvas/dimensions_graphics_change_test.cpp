// "Dimensions" and "Natural Size" with their bounds detail: undo gives each
// graphic its bounds back, redo the bounds read at that undo.
#include "change_fixture.h"

#include "canvas/attribute_changes.h"

#include "graphics/group.h"

namespace moldra::test {
namespace {

class DimensionsGraphicsChangeTest : public ChangeTest { };

TEST_F(DimensionsGraphicsChangeTest, UndoAndRedoTheBounds)
{
    const GraphicPtr a = add(Rect(10, 10, 30, 20));
    // m goes only into the group, not onto the page itself, so moving the group has to count as an
    // edit of one graphic.
    const GraphicPtr m = rectangle(Rect(50, 40, 20, 20));
    auto group = std::make_shared<Group>();
    group->init();
    group->initListBounds({ m }, Rect(50, 40, 20, 20));
    // insertGraphic puts the group in front of a, which fixes the detail indexes used below: 0 for
    // the group, 1 for a.
    view->insertGraphic(group);
    select({ a, group });

    for (bool natural : { false, true }) {
        std::shared_ptr<SimpleGraphicsChange> change;
        if (natural)
            change = std::make_shared<AspectRatioGraphicsChange>(view.get());
        else
            change = std::make_shared<DimensionsGraphicsChange>(view.get());
        // Read anew in each round, because the first round ends redone: a starts at (10, 10) in
        // the first and at (15, 13) in the second, its size still 30 by 20.
        const Rect aBefore = a->bounds();
        const Rect groupBefore = group->bounds();
        ASSERT_TRUE(record(change, [&] {
            view->graphicsPerform([](Graphic& g) { g.setBounds(offsetRect(g.bounds(), 5, 3)); });
        }));
        EXPECT_EQ(menuTitle("undoChange:"), natural ? "Undo Natural Size" : "Undo Dimensions");
        // Page order, front first: the group, then a.
        ASSERT_EQ(change->graphics(), (GraphicList { group, a }));
        EXPECT_EQ(change->changeDetails()[0]->detailsDetails(), nullptr) << "a group is one graphic";
        expectCacheMatchesFullRender("after the edit");
        undo();
        EXPECT_EQ(a->bounds(), aBefore);
        EXPECT_EQ(group->bounds(), groupBefore);
        expectCacheMatchesFullRender("after undo");
        redo();
        EXPECT_EQ(a->bounds(), offsetRect(aBefore, 5, 3));
        EXPECT_EQ(group->bounds(), offsetRect(groupBefore, 5, 3));
        // Index 1 is a, by the order asserted above. The new state is looked at only after the
        // undo, which is when it is read; the redo has left the old state as it was.
        const auto& detail = static_cast<const DimensionsChangeDetail&>(*change->changeDetails()[1]);
        EXPECT_EQ(detail.oldState().bounds, aBefore);
        EXPECT_EQ(detail.newState().bounds, offsetRect(aBefore, 5, 3));
    }
}

} // namespace
} // namespace moldra::test
