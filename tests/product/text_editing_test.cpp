// Paragraph texts edited in place in a product document, with real events:
// a text made with the tool bar's text tool, typed into, given a font, a
// size and an alignment through the font panel and the text inspector, and
// ended; "Begin Editing" and "End Editing" each one undo step; find and
// replace in the text being edited; the links of a text through editing;
// the date marker inserted from the menu; and a document with texts saved,
// reopened and drawn the same.
#include "product/text_editing_fixture.h"

#include "canvas/graphic_view_typhra.h"
#include "framework/draw_spell_text.h"
#include "framework/font_manager.h"
#include "framework/text_finder.h"
#include "graphics/date_text.h"
#include "graphics/text_graphic.h"
#include "inspectors/inspector_controller.h"
#include "inspectors/text_inspectors.h"
#include "platform/matrix.h"
#include "platform/menu_item.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/window.h"
#include "webexport/html_record.h"
#include "webexport/text_link_record.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

QString textOf(const TextGraphic& text)
{
    return text.stringValue();
}

TEST_F(TextEditingTest, ATextMadeWithTheToolIsTypedIntoRestyledAndEnded)
{
    clickTool(*document, QStringLiteral("TextGraphic"));
    ASSERT_TRUE(document->currentGraphic());
    EXPECT_EQ(document->currentGraphic()->name(), "TextGraphic");

    // A click places a text: the editor opens there, 5 points wide and as
    // high as the font panel's 12-point font, lowered by half of it.
    click(Point(100, 600));
    ASSERT_EQ(page->graphics().size(), 1u);
    auto text = std::dynamic_pointer_cast<TextGraphic>(page->graphics().front());
    ASSERT_TRUE(text);
    ASSERT_TRUE(page->isEditing());
    DrawSpellText* editor = editorOf(*text);
    ASSERT_TRUE(editor);
    EXPECT_EQ(document->window()->firstResponder(), static_cast<Responder*>(editor));
    EXPECT_EQ(text->bounds(), Rect(100, 594, 5, 12));
    const QRectF placed = page->widgetRectFromPage(Rect(100, 594, 5, 12));
    EXPECT_EQ(editor->geometry().topLeft(), placed.toAlignedRect().topLeft());
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo New Text"));

    // Typing grows the editor to the right.
    QTest::keyClicks(editor, QStringLiteral("Hello world"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Hello world"));
    EXPECT_GT(editor->width(), 50);

    // All of it in Times 24 from the font panel, centred from the inspector.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    FontManager* fonts = FontManager::shared();
    app->sendAction("orderFrontFontPanel:", nullptr, nullptr);
    ASSERT_TRUE(fonts->fontPanel());
    fonts->fontNameButton()->setCurrentText(QStringLiteral("Times-Roman"));
    fonts->sizeField()->setText(QStringLiteral("24"));
    QTest::mouseClick(fonts->setButton(), Qt::LeftButton);
    EXPECT_EQ(fontOfCharFormat(editor->textCursor().charFormat()).fontName(), QStringLiteral("Times-Roman"));

    TextGraphicInspector inspector;
    InspectorController controller;
    controller.setGraphicView(page);
    inspector.setController(&controller);
    QWidget* controls = inspector.view();
    ASSERT_TRUE(controls);
    controls->show();
    Matrix* alignment = inspector.alignmentMatrix();
    QTest::mouseClick(alignment, Qt::LeftButton, Qt::NoModifier, alignment->cellFrameAtRowColumn(0, 1).center());
    EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Choosing the selection tool ends editing: one "End Editing" step.
    clickTool(*document, QStringLiteral("pointer"));
    EXPECT_FALSE(page->isEditing());
    EXPECT_FALSE(text->isBeingEdited());
    EXPECT_EQ(document->window()->firstResponder(), static_cast<Responder*>(page));
    EXPECT_EQ(textOf(*text), QStringLiteral("Hello world"));
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Roman"));
    EXPECT_EQ(text->font().pointSize(), 24);
    EXPECT_EQ(text->textAlignment(), 2);
    // The text keeps its left and top edges and takes the editor's size.
    EXPECT_EQ(text->bounds().origin.x, 100);
    EXPECT_EQ(text->bounds().maxY(), 606);
    EXPECT_GT(text->bounds().size.width, 100);
    EXPECT_GE(text->bounds().size.height, 24);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo End Editing"));
    expectScreenIsFullRender("after editing");
}

TEST_F(TextEditingTest, BeginAndEndEditingAreEachOneUndoStep)
{
    const auto text = addText(Rect(100, 500, 200, 40), QStringLiteral("Some words"));
    const int done = doneChanges();

    // A double click opens the editor: "Begin Editing".
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());
    EXPECT_EQ(doneChanges(), done + 1);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Begin Editing"));
    DrawSpellText* editor = editorOf(*text);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral(" more"));

    // A click beside it ends editing: "End Editing".
    click(Point(500, 100));
    ASSERT_FALSE(text->isBeingEdited());
    EXPECT_EQ(doneChanges(), done + 2);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo End Editing"));
    EXPECT_EQ(textOf(*text), QStringLiteral("Some words more"));

    // Undoing the end opens the editor on the text as it was before the
    // edit; undoing the beginning closes it; redo goes the same way back.
    undo();
    ASSERT_TRUE(text->isBeingEdited());
    EXPECT_EQ(editorOf(*text)->toPlainText(), QStringLiteral("Some words"));
    EXPECT_EQ(document->window()->firstResponder(), static_cast<Responder*>(editorOf(*text)));
    undo();
    EXPECT_FALSE(text->isBeingEdited());
    EXPECT_FALSE(page->isEditing());
    EXPECT_EQ(menuTitle("redoChange:"), QStringLiteral("Redo Begin Editing"));
    redo();
    EXPECT_TRUE(text->isBeingEdited());
    redo();
    EXPECT_FALSE(text->isBeingEdited());
    EXPECT_EQ(textOf(*text), QStringLiteral("Some words more"));
    EXPECT_EQ(doneChanges(), done + 2);
}

TEST_F(TextEditingTest, AnEmptyTextLeavesThePageAndUndoBringsItBackBeingEdited)
{
    clickTool(*document, QStringLiteral("TextGraphic"));
    click(Point(200, 400));
    ASSERT_EQ(page->graphics().size(), 1u);
    const auto text = std::dynamic_pointer_cast<TextGraphic>(page->graphics().front());
    ASSERT_TRUE(text && text->isBeingEdited());

    clickTool(*document, QStringLiteral("pointer"));
    EXPECT_TRUE(page->graphics().empty());
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo End Editing"));

    undo();
    ASSERT_EQ(page->graphics().size(), 1u);
    EXPECT_EQ(page->graphics().front(), text);
    EXPECT_TRUE(text->isBeingEdited());
    redo();
    EXPECT_TRUE(page->graphics().empty());
    EXPECT_FALSE(page->isEditing());
}

TEST_F(TextEditingTest, ALinkedTextRefusesEditing)
{
    const auto text = addText(Rect(100, 500, 200, 40), QStringLiteral("Linked words"));
    text->setLink(std::make_shared<Object>());
    EXPECT_EQ(text->title(), QStringLiteral("Linked Text"));
    const int done = doneChanges();
    doubleClick(Point(120, 530));
    EXPECT_FALSE(text->isBeingEdited());
    EXPECT_FALSE(page->isEditing());
    EXPECT_EQ(doneChanges(), done);
}

TEST_F(TextEditingTest, FindAndReplaceInTheTextBeingEdited)
{
    const auto text = addText(Rect(100, 500, 300, 40), QStringLiteral("a cat sat on a cat mat"));
    doubleClick(Point(120, 530));
    ASSERT_TRUE(text->isBeingEdited());

    TextFinder finder;
    ASSERT_TRUE(finder.loadUI());
    ASSERT_EQ(finder.textObjectToSearchIn(), static_cast<QTextEdit*>(editorOf(*text)));
    finder.findTextField()->setText(QStringLiteral("cat"));
    QTest::mouseClick(finder.findNextButton(), Qt::LeftButton);
    EXPECT_TRUE(finder.lastFindWasSuccessful());
    EXPECT_EQ(editorOf(*text)->textCursor().selectedText(), QStringLiteral("cat"));

    finder.replaceTextField()->setText(QStringLiteral("dog"));
    auto* replaceAll = finder.findTextField()->window()->findChild<QPushButton*>(QStringLiteral("ReplaceAllButton"));
    ASSERT_TRUE(replaceAll);
    QTest::mouseClick(replaceAll, Qt::LeftButton);
    EXPECT_EQ(editorOf(*text)->toPlainText(), QStringLiteral("a dog sat on a dog mat"));

    click(Point(500, 100));
    EXPECT_EQ(textOf(*text), QStringLiteral("a dog sat on a dog mat"));
}

TEST_F(TextEditingTest, ALinkKeepsItsCharactersThroughEditing)
{
    const auto text = addText(Rect(100, 500, 300, 40), QStringLiteral("0123456789abcdef"));
    auto record = std::make_shared<HTMLRecord>();
    auto link = std::make_shared<TextLinkRecord>();
    link->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(QStringLiteral("http://a.example/"),
        QString(), QString(), 5, 5, false, 0);
    // A record from elsewhere whose range runs past the text is clamped.
    auto past = std::make_shared<TextLinkRecord>();
    past->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(QStringLiteral("http://b.example/"),
        QString(), QString(), 14, 1000, false, 0);
    record->setChapterList(std::make_shared<HTMLRecordList>(HTMLRecordList { link, past }));
    text->setHtmlRecord(record);

    doubleClick(Point(120, 530));
    DrawSpellText* editor = editorOf(*text);
    ASSERT_TRUE(editor);
    const std::vector<TextLinkRange> inEditor = textLinksInRange(*editor->document(), 0, 16);
    ASSERT_EQ(inEditor.size(), 2u);
    EXPECT_EQ(inEditor[0], (TextLinkRange { 5, 5, QStringLiteral("http://a.example/") }));
    EXPECT_EQ(inEditor[1], (TextLinkRange { 14, 2, QStringLiteral("http://b.example/") }));

    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("xy"));
    click(Point(500, 100));

    const std::shared_ptr<HTMLRecordList>& links = text->htmlRecord()->chapterList();
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 2u);
    auto first = std::dynamic_pointer_cast<TextLinkRecord>(links->front());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start(), 7);
    EXPECT_EQ(first->length(), 5u);
    EXPECT_EQ(first->HREF(), QStringLiteral("http://a.example/"));
}

TEST_F(TextEditingTest, NewTextsFromDataOrAStringAreEachOneStep)
{
    const Rect view = page->bounds();
    const int done = doneChanges();
    // RTF is read as RTF: its runs, not its source, 36 points in from the
    // page's left and top edges and as wide as the page less 72.
    ASSERT_TRUE(page->newRTFIsRTF(QByteArrayLiteral("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 Read {\\b as} RTF}"), true));
    ASSERT_EQ(page->graphics().size(), 1u);
    auto fromRTF = std::dynamic_pointer_cast<TextGraphic>(page->graphics().front());
    ASSERT_TRUE(fromRTF);
    EXPECT_EQ(fromRTF->stringValue(), QStringLiteral("Read as RTF"));
    EXPECT_EQ(fromRTF->bounds().origin.x, 36);
    EXPECT_EQ(fromRTF->bounds().maxY(), view.size.height - 36);
    EXPECT_EQ(fromRTF->bounds().size.width, view.size.width - 72);
    EXPECT_EQ(doneChanges(), done + 1);

    // Plain text, and a string in the font panel's font.
    ASSERT_TRUE(page->newRTFIsRTF(QByteArrayLiteral("plain words"), false));
    ASSERT_TRUE(page->newText(QStringLiteral("typed words")));
    ASSERT_EQ(page->graphics().size(), 3u);
    // The newest graphic stands first on the page.
    EXPECT_EQ(std::dynamic_pointer_cast<TextGraphic>(page->graphics()[1])->stringValue(), QStringLiteral("plain words"));
    const auto typed = std::dynamic_pointer_cast<TextGraphic>(page->graphics()[0]);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->stringValue(), QStringLiteral("typed words"));
    EXPECT_EQ(typed->font().fontName(), FontManager::shared()->selectedFont().fontName());
    EXPECT_EQ(doneChanges(), done + 3);

    // Data or a string holding no character makes nothing.
    EXPECT_FALSE(page->newRTFIsRTF(QByteArrayLiteral("{\\rtf1\\ansi }"), true));
    EXPECT_FALSE(page->newRTFIsRTF(QByteArray(), false));
    EXPECT_FALSE(page->newText(QString()));
    EXPECT_EQ(page->graphics().size(), 3u);
    EXPECT_EQ(doneChanges(), done + 3);

    undo();
    ASSERT_EQ(page->graphics().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<TextGraphic>(page->graphics()[0])->stringValue(), QStringLiteral("plain words"));
}

TEST_F(TextEditingTest, InsertDateAddsATodayMarkerAsOneStep)
{
    const int done = doneChanges();
    ASSERT_TRUE(app->sendAction("insertDate:", nullptr, nullptr));
    ASSERT_EQ(page->graphics().size(), 1u);
    auto marker = std::dynamic_pointer_cast<DateText>(page->graphics().front());
    ASSERT_TRUE(marker);
    const Rect b = page->bounds();
    EXPECT_EQ(marker->bounds().origin, Point(b.size.width - 224, b.size.height - 48));
    EXPECT_EQ(marker->dateFormatTag(), 5);
    EXPECT_TRUE(marker->alwaysUpdate());
    EXPECT_EQ(doneChanges(), done + 1);
    undo();
    EXPECT_TRUE(page->graphics().empty());
}

TEST_F(TextEditingTest, ADocumentWithTextsIsSavedReopenedAndDrawnTheSame)
{
    addText(Rect(72, 600, 300, 80), QStringLiteral("The first text, long enough to wrap onto a second line at this width."));
    const auto second = addText(Rect(72, 400, 200, 60), QStringLiteral("Second"));
    second->setTextColor(Color::calibratedRGB(0.8f, 0.1f, 0.1f));
    second->setTextAlignment(1);
    const QImage before = page->renderPageArea(page->bounds(), false);

    answerSavePanel(QStringLiteral("Texts"));
    ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));
    const QString folder = path(QStringLiteral("Texts.moldra"));
    std::shared_ptr<DocumentTyphra> reopened = open(folder);
    ASSERT_TRUE(reopened);
    GraphicViewKestrin* again = reopened->currentPage();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->graphics().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto a = std::dynamic_pointer_cast<TextGraphic>(page->graphics()[i]);
        auto b = std::dynamic_pointer_cast<TextGraphic>(again->graphics()[i]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->richTextData(), b->richTextData());
        EXPECT_EQ(a->bounds(), b->bounds());
    }
    const QImage after = again->renderPageArea(again->bounds(), false);
    EXPECT_EQ(before.convertToFormat(QImage::Format_RGB32), after.convertToFormat(QImage::Format_RGB32));
}

} // namespace
} // namespace moldra::test
