// The inspectors of effects in the product's inspector panel: each mode
// button shows its inspector for a selected effect rectangle, and a control
// of that inspector, used with real events, changes the graphic in one undo
// step that undo takes back with the control reloaded.
#include "inspectors/inspector_panel_fixture.h"

#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include "support/typing.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class EffectInspectorsPanelTest : public InspectorPanelTest {
public:
    // A control of the inspector whose view has the object name.
    template <class T>
    T* inInspector(const char* view, const char* name) const
    {
        // Finds the inspector's view first and searches inside it, so a control name used in two
        // inspectors cannot pick the wrong one. The result is null when either name is not found.
        auto* content = control<QWidget>(view);
        return content ? content->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
};

TEST_F(EffectInspectorsPanelTest, EachModeButtonShowsItsInspectorWhoseControlsAreUndoable)
{
    struct Case {
        int mode;
        const char* name;
        // Called directly on the graphic before it is selected, not through the panel's switches.
        std::function<void(Graphic&)> turnOn;
        // The control used once, and whether the graphic holds its value.
        std::function<void()> use;
        std::function<bool(const Graphic&)> changed;
        const char* undoName;
        // The control shows the graphic's value again.
        std::function<bool()> reloaded;
    };
    // A failed assertion leaves just this lambda, not the test; the case then goes on and fails at
    // its `changed` check too.
    auto click = [](QWidget* widget) {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    };
    auto typeInto = [](NumberField* field, const char* text) {
        ASSERT_TRUE(field);
        typeAndReturn(field, QString::fromLatin1(text));
    };
    // The controls are looked up when a lambda runs, not while the table is built, so each search
    // happens after the case's mode button has been clicked.
    const Case cases[] = {
        { 0, "Outline", [](Graphic& g) { g.changeUseOutline(true); },
            [&] { click(inInspector<Button>("OutlineInspector", "OnlyTopOutlinedSwitch")); },
            [](const Graphic& g) { return !g.outlineTopCopy(); }, "Outline Top Copy",
            [this] {
                // This switch starts on, unlike the shadow's: the click turns outlineTopCopy()
                // off, and undo must bring state 1 back.
                return inInspector<Button>("OutlineInspector", "OnlyTopOutlinedSwitch")->state() == 1;
            } },
        { 1, "Fill", [](Graphic& g) { g.changeUseFill(true); },
            [&] { clickCell(inInspector<Matrix>("FillInspector", "FillMethodMatrix"), 2); },
            [](const Graphic& g) { return g.fillMethod() == 2; }, "Fill Method",
            [this] {
                // Tag 0 is the method shown before the click on tag 2.
                return inInspector<Matrix>("FillInspector", "FillMethodMatrix")->selectedTag() == 0;
            } },
        { 2, "Multiple", [](Graphic& g) { g.changeUseMultiple(true); },
            [&] { typeInto(inInspector<NumberField>("MultipleInspector", "ReductionField"), "3"); },
            [](const Graphic& g) { return g.multipleReduction() == 3; }, "Multiple Reduction",
            [this] {
                // The field must fall back from the typed 3 to its starting 0.
                return inInspector<NumberField>("MultipleInspector", "ReductionField")->floatValue() == 0;
            } },
        { 3, "Skew", [](Graphic& g) { g.changeUseSkew(true); },
            [&] { typeInto(inInspector<NumberField>("SkewInspector", "XOffsetText"), "0.4"); },
            [](const Graphic& g) { return g.xShear() == 0.4f; }, "Skew",
            [this] {
                return inInspector<NumberField>("SkewInspector", "XOffsetText")->floatValue() == 0;
            } },
        { 4, "Shadow", [](Graphic& g) { g.changeUseShadow(true); },
            [&] { click(inInspector<Button>("ShadowInspector", "TopCopySwitch")); },
            [](const Graphic& g) { return g.shadowTopCopy(); }, "Shadow Top Copy",
            [this] {
                return inInspector<Button>("ShadowInspector", "TopCopySwitch")->state() == 0;
            } },
    };
    // The rectangles are 80 wide and 100 apart, at 40, 140, 240, 340 and 440, so 20 stays free
    // between neighbours and their bounds do not overlap.
    double left = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphicPtr graphic = put("MRectangle", Rect(left, 100, 80, 50));
        left += 100;
        ASSERT_TRUE(graphic);
        c.turnOn(*graphic);
        select(graphic);
        // Picks the inspector explicitly, as selecting the graphic may bring up a different one.
        clickCell(controller->modeMatrix(), c.mode);
        ASSERT_EQ(shown()->inspectorName(), QString::fromLatin1(c.name));
        EXPECT_EQ(panelTitle(), QString::fromLatin1(c.name));
        EXPECT_EQ(controller->modeMatrix()->selectedTag(), c.mode);
        // The graphic must not hold the new value yet, or finding it after the control is used
        // would prove nothing.
        ASSERT_FALSE(c.changed(*graphic));

        // Taken after the effect is turned on and the mode chosen, so steps counted up to here are
        // left out.
        const int steps = doneChanges();
        c.use();
        EXPECT_TRUE(c.changed(*graphic));
        EXPECT_EQ(doneChanges(), steps + 1);
        EXPECT_EQ(lastChangeName(), QString::fromLatin1(c.undoName));
        undo();
        EXPECT_FALSE(c.changed(*graphic));
        // `reloaded` describes the control with its starting value, so it fits after undo but not
        // after redo, where the graphic alone is checked.
        EXPECT_TRUE(c.reloaded()) << "the inspector reloads after undo";
        redo();
        EXPECT_TRUE(c.changed(*graphic));
    }
}

} // namespace
} // namespace moldra::test
