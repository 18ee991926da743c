// The graphic inspector's controls, used with real clicks and typing: each
// changes the selection in one undo step with its own name, and undo and
// redo bring the controls along.
#include "inspectors/inspector_panel_fixture.h"

#include "inspectors/graphic_inspector.h"

#include "support/color_pick.h"

#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/text_field.h"

#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Each test starts with only the line selected. The rectangle is there for tests that extend the
// selection, and both have known bounds to click on.
class GraphicInspectorTest : public InspectorPanelTest {
protected:
    void SetUp() override
    {
        // The base has to run first: put, select and shown all need the document and the
        // controller it creates.
        InspectorPanelTest::SetUp();
        first = put("StraightLine", Rect(300, 300, 120, 60));
        second = put("Rectangle", Rect(100, 100, 144, 72));
        // Comes after both put calls, because put clears the selection each time. The two bounds
        // don't overlap (x 300 to 420 against 100 to 244), so this click can't pick the rectangle.
        select(first);
        // The cast gives null if the line brought up some other inspector, and the assertion then
        // stops SetUp.
        inspector = dynamic_cast<GraphicInspector*>(shown());
        ASSERT_TRUE(inspector);
    }

    GraphicPtr first;
    GraphicPtr second;
    GraphicInspector* inspector = nullptr;
};

TEST_F(GraphicInspectorTest, EachControlIsOneUndoStepThatTheControlsFollow)
{
    // read takes the value from the graphic and shows takes it from the control, so a control left
    // stale after an undo fails even when the graphic is right.
    struct Case {
        const char* name;
        std::function<void()> use;
        std::function<int(const Graphic&)> read;
        int before, after;
        std::function<int()> shows;
    };
    // The rows share one line and each ends redone, so later rows run on an already changed
    // graphic. That works because each row touches a different attribute. clickCell picks by tag
    // while shows reports a column, so the numbers agree only where tag and column match.
    const std::vector<Case> cases = {
        { "Line Cap", [&] { clickCell(inspector->lineCapButton(), 1); },
            [](const Graphic& g) { return g.lineCap(); }, 0, 1,
            [&] { return inspector->lineCapButton()->selectedColumn(); } },
        { "Line Join", [&] { clickCell(inspector->lineJoinButton(), 2); },
            [](const Graphic& g) { return g.lineJoin(); }, 0, 2,
            [&] { return inspector->lineJoinButton()->selectedColumn(); } },
        { "Arrow", [&] { clickCell(inspector->lineArrowButton(), 3); },
            [](const Graphic& g) { return g.lineArrow(); }, 0, 3,
            [&] { return inspector->lineArrowButton()->selectedColumn(); } },
        { "Fill Type", [&] { clickCell(inspector->filledButton(), 1); },
            [](const Graphic& g) { return g.fill(); }, 0, 1,
            [&] { return inspector->filledButton()->selectedColumn(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted afresh for each row, since the row before leaves its redone step on the
        // document.
        const int steps = doneChanges();
        c.use();
        EXPECT_EQ(c.read(*first), c.after);
        EXPECT_EQ(doneChanges(), steps + 1);
        EXPECT_EQ(lastChangeName(), QString::fromLatin1(c.name));
        undo();
        EXPECT_EQ(c.read(*first), c.before);
        EXPECT_EQ(c.shows(), c.before);
        redo();
        EXPECT_EQ(c.read(*first), c.after);
        EXPECT_EQ(c.shows(), c.after);
    }
}

TEST_F(GraphicInspectorTest, TheNoteAndTheFillColour)
{
    EXPECT_EQ(inspector->noteField()->stringValue(), QString());
    // type ends with Return, which commits the text as a single step.
    type("NoteField", QStringLiteral("keep this"));
    EXPECT_EQ(first->note(), QStringLiteral("keep this"));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Note"));
    undo();
    EXPECT_EQ(first->note(), QString());
    EXPECT_EQ(inspector->noteField()->stringValue(), QString());

    ColorWell* well = inspector->fillColorWell();
    QTest::mouseClick(well, Qt::LeftButton);
    // The colour is picked in the separate colour panel, so the well has to be active first to
    // receive it.
    ASSERT_TRUE(well->isActive());
    pickInPanel(QStringLiteral("#ff0000"));
    // One 8-bit colour step is 1/255, about 0.0039. A tolerance of 0.002 allows for rounding but
    // not for a neighbouring colour.
    EXPECT_NEAR(first->color().redComponent(), 1.0f, 0.002f);
    EXPECT_NEAR(first->color().greenComponent(), 0.0f, 0.002f);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Color"));
    undo();
    EXPECT_NEAR(first->color().redComponent(), 0.0f, 0.002f);
    EXPECT_NEAR(well->color().redComponent(), 0.0f, 0.002f);
    well->deactivate();
}

TEST_F(GraphicInspectorTest, WithTwoGraphicsSelectedOneStepChangesBoth)
{
    const Rect b = second->bounds();
    // Hits (110, 110), inside the rectangle. Shift adds it to the selection, where a plain click
    // would replace the line.
    clickPage(Point(b.origin.x + 10, b.origin.y + 10), Qt::ShiftModifier);
    ASSERT_EQ(page()->selectedGraphics().size(), 2u);
    clickCell(inspector->lineCapButton(), 1);
    EXPECT_EQ(first->lineCap(), 1);
    EXPECT_EQ(second->lineCap(), 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Line Cap"));
    // A single undo has to restore both graphics, which shows that the edit was not recorded once
    // for each.
    undo();
    EXPECT_EQ(first->lineCap(), 0);
    EXPECT_EQ(second->lineCap(), 0);
}

TEST_F(GraphicInspectorTest, TypedLimitsAreKeptInRange)
{
    // The second argument is the lower bound and 100 the upper one: 0.1 rises to 0.142, 250 drops
    // to 100, and a value on the bound or between the two is unchanged.
    EXPECT_FLOAT_EQ(GraphicInspector::clampField(0.1f, 0.142f), 0.142f);
    EXPECT_FLOAT_EQ(GraphicInspector::clampField(0.142f, 0.142f), 0.142f);
    EXPECT_FLOAT_EQ(GraphicInspector::clampField(250, 0.142f), 100);
    EXPECT_FLOAT_EQ(GraphicInspector::clampField(0.5f, 0.2f), 0.5f);
    // What a field refuses never reaches the selection: no step is made.
    const int steps = doneChanges();
    type("MiterField", QStringLiteral("ten"));
    // Number parsers commonly accept "inf" as infinity, so this covers text that parses but is not
    // finite, unlike "ten".
    type("FlatField", QStringLiteral("inf"));
    EXPECT_EQ(doneChanges(), steps);
}

TEST_F(GraphicInspectorTest, NewGraphicsTakeTheValuesShownOnceTheInspectorWasShown)
{
    clickCell(inspector->lineCapButton(), 2);
    clickCell(inspector->lineJoinButton(), 1);
    // SetUp left the pointer tool active, and a drag with that would draw nothing.
    clickTool(*document, QStringLiteral("StraightLine"));
    drag(*document, Point(50, 500), Point(150, 560));
    ASSERT_EQ(page()->graphics().size(), 3u);
    // The newest graphic is at the front of the list. The size check above matters here: had the
    // drag made nothing, this would be one of the two older graphics.
    const GraphicPtr made = page()->graphics().front();
    EXPECT_EQ(made->lineCap(), 2);
    EXPECT_EQ(made->lineJoin(), 1);
}

} // namespace
} // namespace moldra::test
