// The text inspectors through the inspector panel: the controller finds
// them by the text classes' names when a text or a date marker is selected
// on the page with a real click, and a click on their controls is one undo
// step.
#include "inspectors/inspector_panel_fixture.h"

#include "graphics/date_text.h"
#include "graphics/text_graphic.h"
#include "inspectors/text_inspectors.h"

#include "platform/matrix.h"

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// A paragraph text and, below it, a date marker in the given format, put on
// the page.
class TextInspectorPanelTest : public InspectorPanelTest {
protected:
    void SetUp() override
    {
        InspectorPanelTest::SetUp();
        text = std::dynamic_pointer_cast<TextGraphic>(put("TextGraphic", Rect(100, 400, 200, 60)));
        ASSERT_TRUE(text);
        text->setTextFont(QStringLiteral("Centred by the panel"), nullptr);
        text->setBounds(Rect(100, 400, 200, 60));
        date = std::dynamic_pointer_cast<DateText>(put("DateText", Rect(100, 200, 200, 30)));
        ASSERT_TRUE(date);
        date->setDateFormat(1);
    }

    std::shared_ptr<TextGraphic> text;
    std::shared_ptr<DateText> date;
};

TEST_F(TextInspectorPanelTest, ASelectedTextOrDateShowsItsInspectorAndItsControlsChangeIt)
{
    // A graphic put on the page is selected: the panel shows the page first
    // (two clicks on the empty page), then the date marker.
    clickPage(Point(500, 700));
    clickPage(Point(500, 700));
    ASSERT_EQ(dynamic_cast<TextGraphicInspector*>(shown()), nullptr);
    select(date);
    auto* dateInspector = dynamic_cast<DateTextInspector*>(shown());
    ASSERT_TRUE(dateInspector) << "the panel shows the date marker's inspector";
    EXPECT_EQ(dateInspector->formatMatrix()->selectedTag(), 1);
    const int done = doneChanges();
    clickCell(dateInspector->formatMatrix(), 3);
    EXPECT_EQ(date->dateFormatTag(), 3);
    EXPECT_EQ(doneChanges(), done + 1);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Date Format"));
    undo();
    EXPECT_EQ(date->dateFormatTag(), 1);

    select(text);
    auto* textInspector = dynamic_cast<TextGraphicInspector*>(shown());
    ASSERT_TRUE(textInspector) << "the panel shows the paragraph text's inspector";
    EXPECT_EQ(panelTitle(), QStringLiteral("Paragraph Text"));
    clickCell(textInspector->alignmentMatrix(), 2);
    EXPECT_EQ(text->textAlignment(), 2);
    EXPECT_EQ(lastChangeName(), QStringLiteral("Text Alignment"));
    undo();
    EXPECT_EQ(text->textAlignment(), 0);
}

// A date marker is a paragraph text by class, yet the paragraph text's
// inspector, once shown, gives way to the date marker's own, and comes back
// for the next paragraph text.
TEST_F(TextInspectorPanelTest, TextAndDateMarkerSelectedInTurnEachShowTheirOwnInspector)
{
    date->setDateFormat(2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        select(text);
        ASSERT_TRUE(dynamic_cast<TextGraphicInspector*>(shown())) << "a paragraph text shows the text inspector";
        EXPECT_EQ(panelTitle(), QStringLiteral("Paragraph Text"));
        select(date);
        auto* dateInspector = dynamic_cast<DateTextInspector*>(shown());
        ASSERT_TRUE(dateInspector) << "a date marker shows the date inspector after the text inspector";
        EXPECT_EQ(dateInspector->formatMatrix()->selectedTag(), 2) << "it shows the marker's own format";
    }
}

} // namespace
} // namespace moldra::test
