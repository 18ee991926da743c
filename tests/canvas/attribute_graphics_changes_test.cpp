// "Arrows", "Line Cap", "Line Join": one table, since they differ only in the
// attribute: undo gives back each graphic's value, redo sets the change's,
// and graphics that have the value already are not affected.
#include "change_fixture.h"

#include "canvas/arrow_graphics_change.h"
#include "canvas/line_cap_graphics_change.h"
#include "canvas/line_join_graphics_change.h"

namespace moldra::test {
namespace {

struct IntAttribute {
    const char* name; // of the test case
    const char* undoTitle;
    std::function<std::shared_ptr<Change>(GraphicView*, int)> make;
    std::function<int(const Graphic&)> get;
    std::function<void(Graphic&, int)> set;
};

// Failure messages name the attribute rather than dump the functions.
void PrintTo(const IntAttribute& attribute, std::ostream* os)
{
    *os << attribute.name;
}

class IntAttributeChangeTest : public ChangeTest, public ::testing::WithParamInterface<IntAttribute> { };

TEST_P(IntAttributeChangeTest, UndoAndRedo)
{
    const IntAttribute& attr = GetParam();
    const GraphicPtr a = add(Rect(10, 10, 30, 30));
    const GraphicPtr b = add(Rect(50, 20, 30, 30));
    const GraphicPtr c = add(Rect(20, 50, 30, 30));
    attr.set(*a, 0);
    attr.set(*b, 1);
    attr.set(*c, 2);
    select({ a, b, c });

    auto change = attr.make(view.get(), 1);
    ASSERT_TRUE(record(change, [&] { view->graphicsPerform([&](Graphic& g) { attr.set(g, 1); }); }));
    EXPECT_EQ(menuTitle("undoChange:"), attr.undoTitle);
    expectCacheMatchesFullRender("after the edit");
    undo();
    EXPECT_EQ(attr.get(*a), 0);
    EXPECT_EQ(attr.get(*b), 1);
    EXPECT_EQ(attr.get(*c), 2);
    expectCacheMatchesFullRender("after undo");
    redo();
    EXPECT_EQ(attr.get(*a), 1);
    EXPECT_EQ(attr.get(*c), 1);
    expectCacheMatchesFullRender("after redo");

    // Not merged: a second edit is a step of its own; none when nothing
    // would change.
    EXPECT_TRUE(record(attr.make(view.get(), 2), [&] { view->graphicsPerform([&](Graphic& g) { attr.set(g, 2); }); }));
    EXPECT_FALSE(record(attr.make(view.get(), 2), [] { }));
    EXPECT_EQ(doc.numberOfDoneChanges(), 2);
}

INSTANTIATE_TEST_SUITE_P(Attributes, IntAttributeChangeTest,
    ::testing::Values(
        IntAttribute { "Arrows", "Undo Arrows",
            [](GraphicView* v, int x) { return std::make_shared<ArrowGraphicsChange>(v, x); },
            [](const Graphic& g) { return g.lineArrow(); }, [](Graphic& g, int x) { g.setLineArrow(x); } },
        IntAttribute { "LineCap", "Undo Line Cap",
            [](GraphicView* v, int x) { return std::make_shared<LineCapGraphicsChange>(v, x); },
            [](const Graphic& g) { return g.lineCap(); }, [](Graphic& g, int x) { g.setLineCap(x); } },
        IntAttribute { "LineJoin", "Undo Line Join",
            [](GraphicView* v, int x) { return std::make_shared<LineJoinGraphicsChange>(v, x); },
            [](const Graphic& g) { return g.lineJoin(); }, [](Graphic& g, int x) { g.setLineJoin(x); } }),
    [](const ::testing::TestParamInfo<IntAttribute>& info) { return std::string(info.param.name); });

} // namespace
} // namespace moldra::test
