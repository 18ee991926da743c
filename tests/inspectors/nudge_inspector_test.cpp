// The nudge inspector with real typing and clicks: the position and size
// fields in inches, the nudge arrows and their steps, each edit undoable.
#include "inspectors/inspector_panel_fixture.h"

#include "framework/defaults_helpers.h"
#include "inspectors/size_loc_inspector.h"

#include "canvas/graphic_view_selection.h"
#include "platform/matrix.h"
#include "platform/number_field.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class NudgeInspectorTest : public InspectorPanelTest {
protected:
    void SetUp() override
    {
        InspectorPanelTest::SetUp();
        KNWriteDefaultIntValue(QStringLiteral("RulerUnits"), 0); // inches: 72 points a unit
        box = put("Rectangle", Rect(100, 100, 144, 72));
        select(box);
        page()->nudgeInspector(nullptr);
        nudge = dynamic_cast<SizeLocInspector*>(shown());
        ASSERT_TRUE(nudge);
        pageHeight = page()->bounds().size.height;
        pageWidth = page()->bounds().size.width;
    }

    GraphicPtr box;
    SizeLocInspector* nudge = nullptr;
    float pageHeight = 0;
    float pageWidth = 0;
};

TEST_F(NudgeInspectorTest, TheFieldsShowTheGraphicInInchesFromTheTopOfThePage)
{
    EXPECT_FLOAT_EQ(nudge->sizeW()->floatValue(), 2);
    EXPECT_FLOAT_EQ(nudge->sizeH()->floatValue(), 1);
    EXPECT_FLOAT_EQ(nudge->originX()->floatValue(), 100.0f / 72);
    EXPECT_FLOAT_EQ(nudge->originY()->floatValue(), (pageHeight - 172) / 72);
    // Shown with nothing selected: the fields are empty.
    clickPage(Point(500, 600));
    page()->nudgeInspector(nullptr);
    EXPECT_FALSE(nudge->sizeW()->hasValue());
    EXPECT_FALSE(nudge->originY()->hasValue());
}

TEST_F(NudgeInspectorTest, TypedSizesResizeInOneStep)
{
    const int steps = doneChanges();
    type("SizeH", QStringLiteral("0.5"));
    EXPECT_EQ(box->bounds(), Rect(100, 100, 144, 36));
    EXPECT_EQ(doneChanges(), steps + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Resize"));
    undo();
    EXPECT_EQ(box->bounds(), Rect(100, 100, 144, 72));
    redo();
    EXPECT_EQ(box->bounds(), Rect(100, 100, 144, 36));

    // 0.004 inch rounds to no point at all: nothing changes.
    type("SizeW", QStringLiteral("0.004"));
    EXPECT_EQ(box->bounds(), Rect(100, 100, 144, 36));
    EXPECT_EQ(doneChanges(), steps + 1);
    // A width of zero or less is refused by the field itself.
    type("SizeW", QStringLiteral("0"));
    type("SizeW", QStringLiteral("-2"));
    EXPECT_EQ(box->bounds(), Rect(100, 100, 144, 36));
    EXPECT_EQ(doneChanges(), steps + 1);
}

TEST_F(NudgeInspectorTest, TypedPositionsMoveInOneStepAndStayOnThePage)
{
    type("OriginX", QStringLiteral("1"));
    EXPECT_EQ(box->bounds(), Rect(72, 100, 144, 72));
    EXPECT_EQ(lastChangeName(), QStringLiteral("Move"));
    undo();
    EXPECT_EQ(box->bounds(), Rect(100, 100, 144, 72));
    redo();
    EXPECT_EQ(box->bounds(), Rect(72, 100, 144, 72));

    // A negative y: the top 20 points below the page's top edge.
    type("OriginY", QStringLiteral("-3"));
    EXPECT_FLOAT_EQ(box->bounds().origin.y + box->bounds().size.height, pageHeight - 20);
    // An x beyond the page: the corner 20 points left of the right edge.
    type("OriginX", QStringLiteral("400"));
    EXPECT_FLOAT_EQ(box->bounds().origin.x, pageWidth - 20);
}

TEST_F(NudgeInspectorTest, TheArrowsStepByThePrecisionAndTheAlternateKey)
{
    Matrix* move = control<Matrix>("NudgeLoc");
    Matrix* size = control<Matrix>("NudgeSize");
    ASSERT_TRUE(move && size);

    clickCell(move, 1, Qt::AltModifier);
    EXPECT_FLOAT_EQ(box->bounds().origin.x, 101) << "one point whatever keys are held";

    KNWriteDefaultBoolValue(QStringLiteral("Extra_Precise"), true);
    clickCell(move, 1);
    EXPECT_FLOAT_EQ(box->bounds().origin.x, 101.5f);
    clickCell(move, 1, Qt::AltModifier);
    EXPECT_FLOAT_EQ(box->bounds().origin.x, 101.75f);
    clickCell(move, 2);
    EXPECT_FLOAT_EQ(box->bounds().origin.y, 100.5f);
    EXPECT_FLOAT_EQ(nudge->originX()->floatValue(), 101.75f / 72) << "the fields follow";
    EXPECT_EQ(lastChangeName(), QStringLiteral("Move"));
    KNWriteDefaultBoolValue(QStringLiteral("Extra_Precise"), false);

    // Each click on a size arrow is a step of its own.
    const int steps = doneChanges();
    clickCell(size, 1);
    clickCell(size, 3);
    EXPECT_EQ(box->bounds().size, Size(145, 71));
    EXPECT_EQ(doneChanges(), steps + 2);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Resize"));
    undo();
    EXPECT_EQ(box->bounds().size, Size(145, 72));
    EXPECT_FLOAT_EQ(nudge->sizeH()->floatValue(), 1) << "undo reloads the fields";
    undo();
    EXPECT_EQ(box->bounds().size, Size(144, 72));
    redo();
    EXPECT_EQ(box->bounds().size, Size(145, 72));
}

TEST_F(NudgeInspectorTest, MovesWithTheArrowsMergeIntoOneStep)
{
    Matrix* move = control<Matrix>("NudgeLoc");
    const int steps = doneChanges();
    clickCell(move, 1);
    clickCell(move, 1);
    clickCell(move, 3);
    EXPECT_EQ(box->bounds().origin, Point(102, 99));
    EXPECT_EQ(doneChanges(), steps + 1);
    undo();
    EXPECT_EQ(box->bounds().origin, Point(100, 100));
}

// The arrow keys on the page move an effect rectangle the tool bar made;
// the nudge inspector's fields and the scale inspector's follow at once.
TEST_F(NudgeInspectorTest, ArrowKeysOnThePageShowTheNewPlaceInTheFields)
{
    clickTool(*document, QStringLiteral("MRectangle"));
    drag(*document, Point(200, 300), Point(290, 350));
    clickTool(*document, QStringLiteral("pointer"));
    const GraphicPtr shape = page()->graphics().front();
    ASSERT_EQ(shape->className(), "MRectangle");
    ASSERT_EQ(page()->selection().selectedGraphic(), shape.get());
    document->window()->makeFirstResponder(page());
    for (const bool scaleInspector : { false, true }) {
        if (scaleInspector)
            controller->loadInspector(controller->scaleRotInspector());
        else
            page()->nudgeInspector(nullptr);
        auto* fields = dynamic_cast<SizeLocInspector*>(shown());
        ASSERT_TRUE(fields);
        const float x = shape->bounds().minX();
        QTest::keyClick(page(), Qt::Key_Right);
        QTest::keyClick(page(), Qt::Key_Up);
        ASSERT_GT(shape->bounds().minX(), x);
        EXPECT_FLOAT_EQ(fields->originX()->floatValue(), shape->bounds().minX() / 72);
        EXPECT_FLOAT_EQ(fields->originY()->floatValue(), (pageHeight - shape->bounds().maxY()) / 72);
    }
}

} // namespace
} // namespace moldra::test
