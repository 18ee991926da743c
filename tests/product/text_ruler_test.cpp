// The ruler of a paragraph text edited in place, with real events: it takes
// the horizontal ruler's place while the rulers are shown, the Ruler command
// toggles it with the vertical ruler, and dragging its left margin indents
// the paragraph in the editor and then in the text's RTF; undoing the end
// of editing opens the editor and its ruler on the indented text.
#include "product/text_editing_fixture.h"

#include "framework/draw_spell_text.h"
#include "framework/tiled_scroll_view.h"
#include "graphics/text_graphic.h"
#include "platform/menu_item.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/text_ruler.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

class TextRulerTest : public TextEditingTest {
protected:
    void toggleRulers()
    {
        MenuItem item(QStringLiteral("Show Ruler"), "hideRuler:");
        ASSERT_TRUE(app->sendAction("hideRuler:", nullptr, &item));
    }
    TiledScrollView* scroll() const { return document->scrollView(); }

    // The first paragraph's left margin of the text as stored.
    static double storedLeftMargin(const TextGraphic& text)
    {
        QTextDocument stored;
        prepareRichTextDocument(stored, Font());
        readRTF(text.richTextData(), stored);
        return stored.begin().blockFormat().leftMargin();
    }
};

TEST_F(TextRulerTest, WhileATextIsEditedTheRulerCommandShowsTheVerticalAndTheTextRuler)
{
    const auto text = addText(Rect(100, 500, 200, 40), QStringLiteral("Some words"));
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());
    DrawSpellText* editor = editorOf(*text);
    const QRect pageAlone = scroll()->contentView()->geometry();

    toggleRulers();
    EXPECT_TRUE(scroll()->verticalRulerIsVisible());
    EXPECT_FALSE(scroll()->horizontalRulerIsVisible());
    TextRuler* ruler = editor->ruler();
    ASSERT_NE(ruler, nullptr);
    EXPECT_TRUE(ruler->isVisible());
    EXPECT_EQ(scroll()->textRuler(), ruler);
    // It stands along the top, where the horizontal ruler would; the page
    // begins below it.
    EXPECT_EQ(ruler->geometry().top(), pageAlone.top());
    EXPECT_EQ(scroll()->contentView()->geometry().top(), ruler->geometry().bottom() + 1);
    EXPECT_TRUE(document->acceptsMouseMovedEvents());

    // The same command again: back where it started.
    toggleRulers();
    EXPECT_FALSE(scroll()->eitherRulerIsVisible());
    EXPECT_EQ(editor->ruler(), nullptr);
    EXPECT_EQ(scroll()->textRuler(), nullptr);
    EXPECT_FALSE(ruler->isVisible());
    EXPECT_EQ(scroll()->contentView()->geometry().top(), pageAlone.top()) << "the strip is the page's again";
    EXPECT_FALSE(document->acceptsMouseMovedEvents());
    EXPECT_TRUE(text->isBeingEdited());

    // Shown again, then editing ends: the horizontal ruler comes back.
    toggleRulers();
    ASSERT_EQ(editor->ruler(), ruler);
    click(Point(500, 100));
    ASSERT_FALSE(text->isBeingEdited());
    EXPECT_TRUE(scroll()->bothRulersAreVisible());
    EXPECT_EQ(scroll()->textRuler(), nullptr);
    EXPECT_FALSE(ruler->isVisible());
}

TEST_F(TextRulerTest, DraggingTheLeftMarginIndentsTheParagraphInTheEditorAndTheRTF)
{
    const auto text = addText(Rect(100, 500, 200, 40), QStringLiteral("Some words"));
    const QByteArray before = text->richTextData();
    toggleRulers();
    ASSERT_TRUE(scroll()->bothRulersAreVisible());

    // Editing begins: the text's ruler replaces the horizontal ruler.
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());
    DrawSpellText* editor = editorOf(*text);
    EXPECT_TRUE(scroll()->verticalRulerIsVisible());
    EXPECT_FALSE(scroll()->horizontalRulerIsVisible());
    TextRuler* ruler = editor->ruler();
    ASSERT_NE(ruler, nullptr);
    ASSERT_TRUE(ruler->isVisible());

    // The markers stand at the text's left and right edges.
    const double zoom = ruler->zoom();
    const QPoint editorLeft = ruler->mapFrom(ruler->window(), editor->viewport()->mapTo(ruler->window(), QPoint(0, 0)));
    const int left = *ruler->markerX(TextRuler::Marker::LeftMargin);
    EXPECT_EQ(left, editorLeft.x());
    EXPECT_EQ(*ruler->markerX(TextRuler::Marker::FirstLine), left);
    EXPECT_NEAR(*ruler->markerX(TextRuler::Marker::RightMargin) - left, 200 * zoom, 1);

    // Half an inch to the right.
    const int y = ruler->height() - 5;
    const int half = int(std::lround(36 * zoom));
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(left, y));
    QTest::mouseMove(ruler, QPoint(left + half / 2, y));
    QTest::mouseMove(ruler, QPoint(left + half, y));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(left + half, y));
    ASSERT_TRUE(text->isBeingEdited()) << "the ruler does not end editing";
    EXPECT_DOUBLE_EQ(editor->document()->begin().blockFormat().leftMargin(), 36 * zoom);
    EXPECT_EQ(*ruler->markerX(TextRuler::Marker::LeftMargin), left + half);
    EXPECT_EQ(*ruler->markerX(TextRuler::Marker::FirstLine), left + half) << "the first line goes along";

    click(Point(500, 100));
    ASSERT_FALSE(text->isBeingEdited());
    EXPECT_DOUBLE_EQ(storedLeftMargin(*text), 36);
    EXPECT_EQ(text->stringValue(), QStringLiteral("Some words"));

    // Undoing the end opens the editor again on the text as it was before
    // the edit, without the indent, the ruler with it; undoing the beginning
    // closes it, and the horizontal ruler is back. Redo gives the indent back.
    undo();
    ASSERT_TRUE(text->isBeingEdited());
    editor = editorOf(*text);
    ASSERT_NE(editor->ruler(), nullptr);
    EXPECT_FALSE(scroll()->horizontalRulerIsVisible());
    EXPECT_DOUBLE_EQ(editor->document()->begin().blockFormat().leftMargin(), 0);
    EXPECT_EQ(*editor->ruler()->markerX(TextRuler::Marker::LeftMargin), left);
    undo();
    ASSERT_FALSE(text->isBeingEdited());
    EXPECT_TRUE(scroll()->bothRulersAreVisible());
    EXPECT_EQ(scroll()->textRuler(), nullptr);
    EXPECT_DOUBLE_EQ(storedLeftMargin(*text), 0);
    redo();
    redo();
    EXPECT_DOUBLE_EQ(storedLeftMargin(*text), 36);
    EXPECT_NE(text->richTextData(), before);
}

// At twice the size, the editor lays the text out in its zoomed pixels: an
// indent of half an inch is 72 pixels in, a tab stop at 100 points 200
// pixels from the paragraph's edge; the ruler sets lengths in the page's points, and the text's RTF
// keeps points whatever the zoom it was edited at.
TEST_F(TextRulerTest, AtTwiceTheSizeTheEditorAndTheRulerKeepTheTextsPoints)
{
    const auto text = addText(Rect(100, 500, 300, 40), QStringLiteral("a b"));
    text->setRichTextData("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}"
                          "\\pard\\tx2000\\li720\\f0\\fs24 a\\tab b\\par}");
    page->setZoom(2);
    toggleRulers();
    doubleClick(Point(150, 530));
    ASSERT_TRUE(text->isBeingEdited());
    DrawSpellText* editor = editorOf(*text);
    TextRuler* ruler = editor->ruler();
    ASSERT_NE(ruler, nullptr);
    ASSERT_DOUBLE_EQ(ruler->zoom(), 2);
    editor->document()->documentLayout()->documentSize();
    const QTextLine line = editor->document()->begin().layout()->lineAt(0);
    EXPECT_DOUBLE_EQ(line.x(), 72) << "the indent";
    EXPECT_NEAR(line.cursorToX(2), 200, 0.5) << "b at the tab stop, from the paragraph's edge";

    // The ruler shows them there; the left margin dragged another half inch
    // (72 pixels) right, a tab stop added 150 points in.
    const QPoint editorLeft = ruler->mapFrom(ruler->window(), editor->viewport()->mapTo(ruler->window(), QPoint(0, 0)));
    const int left = *ruler->markerX(TextRuler::Marker::LeftMargin);
    EXPECT_EQ(left, editorLeft.x() + 72);
    EXPECT_EQ(*ruler->markerX(TextRuler::Marker::Tab, 0), editorLeft.x() + 200);
    const int y = ruler->height() - 5;
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(left, y));
    QTest::mouseMove(ruler, QPoint(left + 36, y));
    QTest::mouseMove(ruler, QPoint(left + 72, y));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(left + 72, y));
    QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(editorLeft.x() + 300, y));
    EXPECT_DOUBLE_EQ(editor->document()->begin().layout()->lineAt(0).x(), 144);

    click(Point(500, 100));
    ASSERT_FALSE(text->isBeingEdited());
    EXPECT_DOUBLE_EQ(storedLeftMargin(*text), 72);
    const QByteArray stored = text->richTextData();
    EXPECT_TRUE(stored.contains("\\tx2000\\tx3000")) << stored.constData();
    EXPECT_TRUE(stored.contains("\\li1440 ")) << stored.constData();
}

} // namespace
} // namespace moldra::test
