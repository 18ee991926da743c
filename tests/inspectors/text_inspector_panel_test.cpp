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

class TextInspectorPanelTest : public InspectorPanelTest { };

TEST_F(TextInspectorPanelTest, ASelectedTextOrDateShowsItsInspectorAndItsControlsChangeIt)
{
    const auto text = std::dynamic_pointer_cast<TextGraphic>(put("TextGraphic", Rect(100, 400, 200, 60)));
    ASSERT_TRUE(text);
    text->setTextFont(QStringLiteral("Centred by the panel"), nullptr);
    text->setBounds(Rect(100, 400, 200, 60));
    const auto date = std::dynamic_pointer_cast<DateText>(put("DateText", Rect(100, 200, 200, 30)));
    ASSERT_TRUE(date);
    date->setDateFormat(1);

    // A graphic put on the page is selected, and the paragraph text's
    // inspector, once shown, stays for a date marker (a paragraph text too):
    // the panel shows the page first (two clicks on the empty page), then
    // the date marker.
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

} // namespace
} // namespace moldra::test
