// Every named attribute change, one table: its class (registry name,
// superclass, version) and its details' class, its undo title, the edit
// done, undone and redone on three graphics of which one may have the value
// already, whether a second edit right after is a step of its own, and that
// a change which would alter nothing records nothing.
#include "change_fixture.h"

#include "canvas/align_graphics_change.h"
#include "canvas/attribute_changes.h"
#include "canvas/distribute_graphics_change.h"

#include "platform/object.h"

#include <sstream>

namespace moldra::test {
namespace {

struct AttributeCase {
    const char* className;
    const char* detailClassName;
    const char* undoTitle;
    // Gives the i-th graphic (0 to 2) a state of its own.
    std::function<void(Graphic&, int i)> prepare;
    // The change and its edit: `step` 0 and 1 give different values.
    std::function<std::shared_ptr<Change>(GraphicView*, int step)> make;
    // Runs on each selected graphic between the start and the end of the change. For rows that
    // carry a value it must set that value outright, not step towards it, since the test also
    // applies step 0 beforehand to bring all three graphics to the value.
    std::function<void(Graphic&, int step)> edit;
    // What the change keeps of a graphic, written out.
    std::function<std::string(const Graphic&)> state;
    // A second edit right after the first is part of its step.
    bool mergesRuns = false;
    // The change carries a value: graphics that have it are not affected.
    bool carriesValue = true;
    // The same edit again changes nothing (it sets a fixed state), so it is
    // no undo step.
    bool repeatChangesNothing = false;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the class name for a
// failing row; without it the parameter would be shown as raw bytes.
void PrintTo(const AttributeCase& c, std::ostream* os)
{
    *os << c.className;
}

// Components go through a default stream, so two colours count as equal here when they agree to
// six significant digits.
std::string colorText(const Color& color)
{
    std::ostringstream out;
    for (float c : color.components())
        out << c << ' ';
    return out.str();
}

std::string rectText(const Rect& r)
{
    std::ostringstream out;
    out << r.origin.x << ',' << r.origin.y << ' ' << r.size.width << 'x' << r.size.height;
    return out.str();
}

class AttributeChangeTest : public ChangeTest, public ::testing::WithParamInterface<AttributeCase> {
protected:
    // Writes the states in the order of the list, one string per graphic, so a single vector
    // comparison checks all three graphics and shows which one differs.
    std::vector<std::string> states(const GraphicList& graphics) const
    {
        std::vector<std::string> out;
        for (const GraphicPtr& g : graphics)
            out.push_back(GetParam().state(*g));
        return out;
    }
    // Builds the change while the selection is already in place, then lets graphicsPerform apply
    // the row's edit inside it. The answer is that of endChange: true when a new undo step was
    // recorded, false when the edit was merged or altered nothing.
    bool edit(int step)
    {
        const AttributeCase& c = GetParam();
        return record(c.make(view.get(), step),
            [&] { view->graphicsPerform([&](Graphic& g) { c.edit(g, step); }); });
    }
};

TEST_P(AttributeChangeTest, DoUndoRedo)
{
    const AttributeCase& c = GetParam();
    const GraphicList graphics { add(Rect(10, 10, 30, 30)), add(Rect(50, 20, 30, 30)), add(Rect(20, 50, 30, 30)) };

    // All three graphics get the value of step 0 directly, outside any change, and then a change
    // to that same value must be refused. The edit passed is empty because nothing is left to do.
    // The list has to stay empty here, since the counts of 1 or 2 at the end of the test start
    // from zero.
    if (c.carriesValue) {
        // Every graphic has the value already: no step.
        for (const GraphicPtr& g : graphics)
            c.edit(*g, 0);
        select(graphics);
        EXPECT_FALSE(record(c.make(view.get(), 0), [] { }));
        EXPECT_EQ(doc.numberOfDoneChanges(), 0);
    }

    // Overwrites the equal values the block above left behind, again without recording. Selecting
    // comes after it because select also redraws the page; otherwise the cache would still show
    // the earlier look when it is compared.
    for (int i = 0; i < 3; ++i)
        c.prepare(*graphics[i], i);
    select(graphics);
    const std::vector<std::string> before = states(graphics);

    ASSERT_TRUE(edit(0));
    const std::vector<std::string> after = states(graphics);
    // It is enough that one graphic differs. With line widths the states go from 1, 2, 3 to 2, 2,
    // 2, so graphic 1 stays as it was.
    EXPECT_NE(after, before);
    EXPECT_EQ(menuTitle("undoChange:"), QString("Undo ") + c.undoTitle);
    expectCacheMatchesFullRender("after the edit");

    // A null result has to stop the test here, because the lines below read through the pointer.
    // The same holds for the class info and for the list of details before its front element is
    // taken.
    const auto* change = dynamic_cast<const GraphicsChange*>(doc.lastChange());
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->className(), c.className);
    const ClassInfo* info = ClassRegistry::find(c.className);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->superclass()->name(), "SimpleGraphicsChange");
    EXPECT_EQ(info->version(), 0);
    ASSERT_FALSE(change->changeDetails().empty());
    EXPECT_EQ(change->changeDetails().front()->className(), c.detailClassName);
    EXPECT_EQ(ClassRegistry::find(c.detailClassName)->superclass()->name(), "ChangeDetail");

    // Undo must bring back each graphic's own former value, not one common value: widths 2, 2, 2
    // become 1, 2, 3 again. Redo must then give exactly the states noted after the first edit.
    undo();
    EXPECT_EQ(states(graphics), before);
    expectCacheMatchesFullRender("after undo");
    redo();
    EXPECT_EQ(states(graphics), after);
    expectCacheMatchesFullRender("after redo");

    // A second edit adds a step unless it is merged into the first or sets the same fixed state
    // again. Align gives true and two steps; line width merges, so false and one step; natural
    // size repeats itself, so also false and one step.
    const bool newStep = !c.mergesRuns && !c.repeatChangesNothing;
    EXPECT_EQ(edit(1), newStep) << "a second edit right after";
    EXPECT_EQ(doc.numberOfDoneChanges(), newStep ? 2 : 1);
}

// Streams the float instead of calling std::to_string, so 1.5 reads "1.5" and not "1.500000".
std::string number(float x)
{
    std::ostringstream out;
    out << x;
    return out.str();
}

// Makes the `make` function of a row whose change carries a value. T is named by the caller and V
// deduced, so both values must have the same type. They are captured by copy, as the function
// outlives this call.
template <class T, class V>
std::function<std::shared_ptr<Change>(GraphicView*, int)> changeTo(V first, V second)
{
    return [=](GraphicView* v, int step) { return std::make_shared<T>(v, step == 0 ? first : second); };
}

// For changes built from the view alone. The step is ignored, so the difference between two edits
// comes from `edit`, and such rows set carriesValue to false.
template <class T>
std::function<std::shared_ptr<Change>(GraphicView*, int)> changeOfSelection()
{
    return [](GraphicView* v, int) { return std::make_shared<T>(v); };
}

// The i-th graphic's own value; the first edit's value is 1 (graphic 1 has
// it already), the second's 2.
const auto intCase = [](const char* cls, const char* detail, const char* title, auto change, int (Graphic::*get)() const,
                         void (Graphic::*set)(int)) {
    // The graphics start at 0, 1 and 2, and the edits set step + 1. The change is told its value
    // separately, so the pair given to changeTo has to be the same 1 and 2. The three flags keep
    // their defaults: no merging, a value carried, a repeat that counts.
    return AttributeCase { cls, detail, title, [set](Graphic& g, int i) { (g.*set)(i); }, change,
        [set](Graphic& g, int step) { (g.*set)(step + 1); },
        [get](const Graphic& g) { return std::to_string((g.*get)()); } };
};

// Indexed by graphic. Red in the middle is also the first edit's colour, so graphic 1 has it
// already.
const std::vector<Color> lineColors { Color::blue(), Color::red(), Color::black() };

// Each row becomes one test, named by the lambda at the end after its class; the names must
// therefore be unique and valid as test names. The bare booleans closing a row are mergesRuns,
// carriesValue and repeatChangesNothing, in that order.
INSTANTIATE_TEST_SUITE_P(Attributes, AttributeChangeTest,
    ::testing::Values(
        intCase("ArrowGraphicsChange", "ArrowChangeDetail", "Arrows", changeTo<ArrowGraphicsChange>(1, 2),
            &Graphic::lineArrow, &Graphic::setLineArrow),
        intCase("LineCapGraphicsChange", "LineCapChangeDetail", "Line Cap", changeTo<LineCapGraphicsChange>(1, 2),
            &Graphic::lineCap, &Graphic::setLineCap),
        intCase("LineJoinGraphicsChange", "LineJoinChangeDetail", "Line Join", changeTo<LineJoinGraphicsChange>(1, 2),
            &Graphic::lineJoin, &Graphic::setLineJoin),
        AttributeCase { "LineWidthGraphicsChange", "LineWidthChangeDetail", "Line Width",
            [](Graphic& g, int i) {
                // The setter takes a pointer, so the width needs a variable of its own. The
                // graphics get 1, 2 and 3.
                const float w = float(i + 1);
                g.setLineWidth(&w);
            },
            changeTo<LineWidthGraphicsChange>(2.0f, 5.0f),
            [](Graphic& g, int step) {
                const float w = step == 0 ? 2.0f : 5.0f;
                g.setLineWidth(&w);
            },
            [](const Graphic& g) { return number(g.lineWidth()); }, true },
        AttributeCase { "LineColorGraphicsChange", "LineColorChangeDetail", "Line Color",
            [](Graphic& g, int i) {
                g.changeBorderColor(lineColors[size_t(i)]);
                if (i == 2) {
                    // Not outlined: turning the outline on is a change too.
                    g.changeUseFill(true);
                    g.changeUseOutline(false);
                }
            },
            changeTo<LineColorGraphicsChange>(Color::red(), Color::cyan()),
            [](Graphic& g, int step) {
                // Turning the outline on belongs to the edit: graphic 2 starts without one, and
                // its state text must go from "not outlined" to "outlined" and back on undo.
                g.changeBorderColor(step == 0 ? Color::red() : Color::cyan());
                g.changeUseOutline(true);
            },
            [](const Graphic& g) { return colorText(g.lineColor()) + (g.useOutline() ? "outlined" : "not outlined"); },
            true },
        AttributeCase { "FillGraphicsChange", "FillChangeDetail", "Fill",
            [](Graphic& g, int i) { g.setFill(i % 2); }, changeTo<FillGraphicsChange>(2, 1),
            [](Graphic& g, int step) { g.setFill(step == 0 ? 2 : 1); },
            [](const Graphic& g) { return std::to_string(g.fill()); }, true },
        AttributeCase { "DimensionsGraphicsChange", "DimensionsChangeDetail", "Dimensions", [](Graphic&, int) { },
            changeOfSelection<DimensionsGraphicsChange>(),
            [](Graphic& g, int step) { g.setBounds(offsetRect(g.bounds(), 5, float(3 + step))); },
            [](const Graphic& g) { return rectText(g.bounds()); }, false, false },
        AttributeCase { "AlignGraphicsChange", "DimensionsChangeDetail", "Align", [](Graphic&, int) { },
            changeOfSelection<AlignGraphicsChange>(),
            [](Graphic& g, int step) { g.setBounds(offsetRect(g.bounds(), float(2 + step), 0)); },
            [](const Graphic& g) { return rectText(g.bounds()); }, false, false },
        AttributeCase { "DistributeGraphicsChange", "DimensionsChangeDetail", "Distribute", [](Graphic&, int) { },
            changeOfSelection<DistributeGraphicsChange>(),
            [](Graphic& g, int step) { g.setBounds(offsetRect(g.bounds(), 0, float(4 + step))); },
            [](const Graphic& g) { return rectText(g.bounds()); }, false, false },
        AttributeCase { "AspectRatioGraphicsChange", "DimensionsChangeDetail", "Natural Size", [](Graphic&, int) { },
            changeOfSelection<AspectRatioGraphicsChange>(),
            [](Graphic& g, int) { g.setBounds(Rect(g.bounds().origin, Size(20, 10))); },
            [](const Graphic& g) { return rectText(g.bounds()); }, false, false, true },
        AttributeCase { "Reset100Change", "Reset100Detail", "Reset All",
            [](Graphic& g, int i) { g.setXScaleYScaleRotationHFlipVFlip(1 + 0.5f * float(i), 1, 10.0f * float(i), i % 2, 0); },
            changeOfSelection<Reset100Change>(), [](Graphic& g, int) { g.revertToDefaultMatrix(); },
            [](const Graphic& g) {
                // The bounds are written out next to scale, rotation and flips, so an undo that
                // restored the matrix values but not the frame would fail. Graphic 0 is prepared
                // with scale 1, rotation 0 and no flips; graphic 1 with scale 1.5, rotation 10 and
                // a horizontal flip.
                float xs, ys, rot;
                int h, v;
                g.getXScaleYScaleRotationHFlipVFlip(&xs, &ys, &rot, &h, &v);
                return number(xs) + ' ' + number(ys) + ' ' + number(rot) + ' ' + std::to_string(h) + std::to_string(v)
                    + ' ' + rectText(g.bounds());
            },
            false, false, true }),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return std::string(info.param.className); });

} // namespace
} // namespace moldra::test
