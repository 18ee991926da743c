// "Fill": undo gives back each graphic's fill mode, redo the mode read at
// that undo; a run of fill edits is one step.
#include "change_fixture.h"

#include "canvas/attribute_changes.h"

namespace moldra::test {
namespace {

// Runs fill edits through the change recorder and checks what undo and redo put back. setFill
// hands a FillGraphicsChange to record together with the edit itself, and the result tells whether
// a new step was made: false means the edit was merged into the last step or dropped. The tests
// compare the graphics' modes and the cached picture after each move through the history.
class FillGraphicsChangeTest : public ChangeTest {
protected:
    bool setFill(const std::shared_ptr<FillGraphicsChange>& change, int mode)
    {
        return record(change, [&] { view->graphicsPerform([mode](Graphic& g) { g.setFill(mode); }); });
    }
};

TEST_F(FillGraphicsChangeTest, UndoAndRedoTheFillOfARun)
{
    const GraphicPtr a = add(Rect(10, 10, 30, 30));
    const GraphicPtr b = add(Rect(50, 20, 30, 30));
    b->setFill(1);
    select({ a, b });
    // The two graphics start at 0 and 1, so one undo has to restore two different modes.
    EXPECT_TRUE(setFill(std::make_shared<FillGraphicsChange>(view.get(), 2), 2));
    EXPECT_FALSE(setFill(std::make_shared<FillGraphicsChange>(view.get(), 1), 1)) << "merged";
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Fill");
    EXPECT_EQ(dynamic_cast<FillGraphicsChange*>(doc.lastChange())->value(), 2) << "keeps its own mode";
    expectCacheMatchesFullRender("after the edits");

    undo();
    EXPECT_EQ(a->fill(), 0);
    EXPECT_EQ(b->fill(), 1);
    expectCacheMatchesFullRender("after undo");
    redo();
    EXPECT_EQ(a->fill(), 1) << "the mode read at undo, the latest of the run";
    EXPECT_EQ(b->fill(), 1);
    expectCacheMatchesFullRender("after redo");
}

TEST_F(FillGraphicsChangeTest, AChangeWithoutAModeAlwaysRecords)
{
    const GraphicPtr a = add(Rect(10, 10, 30, 30));
    select({ a });
    EXPECT_FALSE(setFill(std::make_shared<FillGraphicsChange>(view.get(), 0), 0)) << "a has mode 0";
    // Unlike mode 0 above, which the graphic already has, a change built with no mode is recorded.
    EXPECT_TRUE(setFill(std::make_shared<FillGraphicsChange>(view.get()), 2));
    undo();
    EXPECT_EQ(a->fill(), 0);
    redo();
    EXPECT_EQ(a->fill(), 2);
}

} // namespace
} // namespace moldra::test
