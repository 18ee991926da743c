// The text inspectors on a real canvas with real clicks on their controls:
// the paragraph-text inspector shows the selection's common alignment and
// colour, and its swatches, well and alignment cells each make one undo
// step that gives every run of the texts back; the date marker inspector
// shows a marker's format, switch and alignment, and its format, switches
// and cells each make one undo step.
#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"
#include "framework/change_manager.h"
#include "graphics/date_text.h"
#include "graphics/text_graphic.h"
#include "inspectors/inspector_controller.h"
#include "inspectors/text_inspectors.h"
#include "platform/application.h"
#include "platform/button.h"
#include "platform/color_well.h"
#include "platform/matrix.h"
#include "platform/rich_text.h"
#include "platform/window.h"

#include <QTest>

#include <gtest/gtest.h>

namespace moldra {
namespace {

void clickCell(Matrix* matrix, int row, int column)
{
    QTest::mouseClick(matrix, Qt::LeftButton, Qt::NoModifier, matrix->cellFrameAtRowColumn(row, column).center());
}

// The column of the cell with the tag in a one-row matrix.
int columnOfTag(Matrix* matrix, int tag)
{
    for (int column = 0; column < matrix->numberOfColumns(); ++column)
        if (matrix->cellAtRowColumn(0, column)->tag() == tag)
            return column;
    return -1;
}

class TextInspectorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setDelegate(&undoList);
        app.setKeyWindow(&window);
        app.setMainWindow(&window);
        canvas = std::make_shared<GraphicViewKestrin>();
        canvas->initWithFrame(Rect(0, 0, 400, 400));
        controller.setGraphicView(canvas.get());
    }
    void TearDown() override
    {
        app.setKeyWindow(nullptr);
        app.setMainWindow(nullptr);
    }

    std::shared_ptr<TextGraphic> addText(const Rect& bounds, const QString& string, int alignment)
    {
        auto text = std::make_shared<TextGraphic>();
        text->init();
        text->setBounds(bounds);
        text->setTextFontAlignment(string, nullptr, alignment);
        text->setBounds(bounds);
        text->deselect();
        canvas->insertGraphic(text);
        return text;
    }
    void select(const std::vector<GraphicPtr>& graphics)
    {
        canvas->deselectAll(nullptr);
        for (const GraphicPtr& g : graphics)
            g->select();
        canvas->getSelection();
    }
    void undo() { app.sendAction("undoChange:", nullptr, nullptr); }

    Application app;
    Window window;
    ChangeManager undoList;
    std::shared_ptr<GraphicViewKestrin> canvas;
    InspectorController controller;
};

TEST_F(TextInspectorsTest, TheParagraphTextInspectorShowsAndChangesTheSelection)
{
    const ObjectPtr made = ClassRegistry::create("TextGraphicInspector");
    auto* inspector = dynamic_cast<TextGraphicInspector*>(made.get());
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->inspectorName(), QStringLiteral("Paragraph Text"));
    inspector->setController(&controller);
    ASSERT_TRUE(inspector->view());
    inspector->view()->show();

    const auto left = addText(Rect(20, 300, 200, 40), QStringLiteral("left text"), 0);
    const auto right = addText(Rect(20, 200, 200, 40), QStringLiteral("right text"), 1);
    select({ left, right });
    // Mixed alignments select no cell; the colour is the texts' common one.
    inspector->loadInspectorIn(canvas->selectedGraphics(), canvas.get());
    EXPECT_EQ(inspector->alignmentMatrix()->selectedCell(), nullptr);
    EXPECT_EQ(inspector->textGrayMatrix()->selectedTag(), 0);
    select({ right });
    inspector->loadInspectorIn(canvas->selectedGraphics(), canvas.get());
    EXPECT_EQ(inspector->alignmentMatrix()->selectedTag(), 1);

    // A grey swatch recolours every character: one step, undone run by run.
    select({ left, right });
    const QByteArray leftBefore = left->richTextData(), rightBefore = right->richTextData();
    const int done = undoList.numberOfDoneChanges();
    clickCell(inspector->textGrayMatrix(), 0, columnOfTag(inspector->textGrayMatrix(), 2));
    EXPECT_EQ(undoList.numberOfDoneChanges(), done + 1);
    EXPECT_NE(left->richTextData(), leftBefore);
    EXPECT_EQ(inspector->colorWell()->color(), Color::calibratedWhite(2.0f / 3));
    undo();
    EXPECT_EQ(left->richTextData(), leftBefore);
    EXPECT_EQ(right->richTextData(), rightBefore);

    // An alignment cell: one "Text Alignment" step; the selection stays.
    select({ right });
    clickCell(inspector->alignmentMatrix(), 0, columnOfTag(inspector->alignmentMatrix(), 2));
    EXPECT_EQ(right->textAlignment(), 2);
    EXPECT_EQ(canvas->selection().selectedGraphic(), right.get());
    EXPECT_EQ(undoList.numberOfDoneChanges(), done + 1);
    undo();
    EXPECT_EQ(right->textAlignment(), 1);
}

TEST_F(TextInspectorsTest, TheDateInspectorShowsAndChangesAMarker)
{
    const ObjectPtr made = ClassRegistry::create("DateTextInspector");
    auto* inspector = dynamic_cast<DateTextInspector*>(made.get());
    ASSERT_TRUE(inspector);
    inspector->setController(&controller);
    ASSERT_TRUE(inspector->view());
    inspector->view()->show();
    auto marker = std::make_shared<DateText>();
    marker->initFrameInFont(Rect(20, 300, 200, 24), canvas.get(), defaultTextFont());
    marker->deselect();
    canvas->insertGraphic(marker);
    select({ marker });

    inspector->takeValuesFromTYG(marker.get());
    EXPECT_EQ(inspector->oldFormatTag(), 5);
    EXPECT_EQ(inspector->formatMatrix()->selectedTag(), 5);
    EXPECT_EQ(inspector->isFormattedSwitch()->state(), 1);
    EXPECT_EQ(inspector->updatingFixedSwitch()->state(), 1);
    const QString five = marker->stringValue();

    // A format cell: one step; the date keeps its characters' colour.
    marker->setTextColor(Color::red());
    const int done = undoList.numberOfDoneChanges();
    clickCell(inspector->formatMatrix(), 0, 1);
    EXPECT_EQ(marker->dateFormatTag(), 2);
    EXPECT_NE(marker->stringValue(), five);
    EXPECT_EQ(marker->textColor(), Color::red());
    EXPECT_EQ(undoList.numberOfDoneChanges(), done + 1);
    undo();
    EXPECT_EQ(marker->dateFormatTag(), 5);
    EXPECT_EQ(marker->stringValue(), five);
    EXPECT_EQ(marker->textColor(), Color::red());

    // "Formatted" off: no format, shown in format 1; a format cell then
    // turns the switch on again.
    QTest::mouseClick(inspector->isFormattedSwitch(), Qt::LeftButton);
    EXPECT_EQ(marker->dateFormatTag(), DateText::unformatted);
    EXPECT_EQ(inspector->formatMatrix()->selectedCell(), nullptr);
    EXPECT_EQ(marker->stringValue(), marker->stringValueForTime(DateText::currentDay()));
    clickCell(inspector->formatMatrix(), 2, 2);
    EXPECT_EQ(inspector->isFormattedSwitch()->state(), 1);
    EXPECT_EQ(marker->dateFormatTag(), 9);
    QTest::mouseClick(inspector->isFormattedSwitch(), Qt::LeftButton);
    QTest::mouseClick(inspector->isFormattedSwitch(), Qt::LeftButton);
    EXPECT_EQ(marker->dateFormatTag(), 1) << "switched on again: the first cell's format";

    // Updating: one step each way.
    QTest::mouseClick(inspector->updatingFixedSwitch(), Qt::LeftButton);
    EXPECT_FALSE(marker->alwaysUpdate());
    undo();
    EXPECT_TRUE(marker->alwaysUpdate());
}

} // namespace
} // namespace moldra
