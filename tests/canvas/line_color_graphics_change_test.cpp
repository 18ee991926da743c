// "Line Color": undo gives back each graphic's line colour and whether it
// was outlined; redo sets the latest colour of a merged run.
#include "change_fixture.h"

#include "canvas/attribute_changes.h"

namespace moldra::test {
namespace {

class LineColorGraphicsChangeTest : public ChangeTest {
protected:
    // What the line inspector's colour well does.
    bool setColor(const Color& color)
    {
        return record(std::make_shared<LineColorGraphicsChange>(view.get(), color), [&] {
            view->graphicsPerform([color](Graphic& g) {
                g.changeBorderColor(color);
                g.changeUseOutline(true);
            });
        });
    }
};

TEST_F(LineColorGraphicsChangeTest, UndoRestoresTheColourAndTheOutline)
{
    const GraphicPtr a = add(Rect(10, 10, 30, 30));
    const GraphicPtr b = add(Rect(50, 20, 30, 30));
    a->changeBorderColor(Color::blue());
    b->changeBorderColor(Color::black());
    b->changeUseFill(true);
    b->changeUseOutline(false);
    select({ a, b });

    EXPECT_TRUE(setColor(Color::red()));
    EXPECT_FALSE(setColor(Color::cyan())) << "merged";
    EXPECT_EQ(menuTitle("undoChange:"), "Undo Line Color");
    expectCacheMatchesFullRender("after the edits");

    undo();
    EXPECT_EQ(a->lineColor(), Color::blue());
    EXPECT_EQ(b->lineColor(), Color::black());
    EXPECT_FALSE(b->useOutline());
    expectCacheMatchesFullRender("after undo");

    redo();
    EXPECT_EQ(a->lineColor(), Color::cyan());
    EXPECT_EQ(b->lineColor(), Color::cyan());
    EXPECT_TRUE(b->useOutline());
    expectCacheMatchesFullRender("after redo");
}

TEST_F(LineColorGraphicsChangeTest, TheSameColourOutlinedAlreadyRecordsNothing)
{
    const GraphicPtr a = add(Rect(10, 10, 30, 30));
    a->changeBorderColor(Color::red());
    select({ a });
    EXPECT_FALSE(setColor(Color::red()));

    // Outline off: turning it on is a change.
    a->changeUseFill(true);
    a->changeUseOutline(false);
    EXPECT_TRUE(setColor(Color::red()));
    undo();
    EXPECT_FALSE(a->useOutline());
}

} // namespace
} // namespace moldra::test
