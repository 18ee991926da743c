// Links over the words of a paragraph text being edited, with real events:
// addresses, files and colours dropped on the selection, the Text Link
// inspector showing, re-addressing and removing the link under the
// selection (each one undo step), a link to a page of the document, the
// editor's find commands from the Text menu, and links travelling with
// copied text through the Edit menu — and never with damaged pasteboard
// data; the links a text kept given back by undo and redo of the end of
// its editing.
#include "product/text_editing_fixture.h"

#include "support/page_drop.h"
#include "support/typing.h"

#include "framework/defaults_helpers.h"
#include "framework/text_finder.h"
#include "inspectors/text_url_inspector.h"
#include "inspectors/typhra_controller.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/button.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "platform/pasteboard.h"
#include "platform/rich_text.h"
#include "platform/text_field.h"
#include "platform/url_pasteboard.h"
#include "product/app_typhra.h"
#include "webexport/html_record.h"
#include "webexport/text_link_pasteboard.h"
#include "webexport/text_link_record.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

// Drives a paragraph text's editor through key presses, drops, menu commands and the link
// inspector, and compares the links found with expected ranges of start, length and address. Two
// readings are compared: linksOf reads the ranges out of the editor's live document, while
// keptLinks reads the records the graphic holds outside the editor. Clicking away from the text or
// choosing the pointer tool ends the editing and carries links from the first to the second;
// undoing that step opens an editor again. An editor pointer therefore belongs to one editing
// session and is fetched anew for the next.
class TextLinksTest : public TextEditingTest {
protected:
    // Replaces the document and page the base fixture set up with those of a three-page document.
    // A fatal failure here keeps the test body from running, so the tests use both pointers
    // without checking them again.
    void SetUp() override
    {
        TextEditingTest::SetUp();
        // Three pages, the first in front.
        documentHeld = shownDocument(3);
        // documentHeld owns the document and `document` is only a plain pointer into it, so the
        // holder has to stay alive as long as the test uses either.
        document = documentHeld.get();
        ASSERT_TRUE(document);
        page = dynamic_cast<GraphicViewTyphra*>(document->currentPage());
        ASSERT_TRUE(page);
    }

    // Opens the text for editing with a double click; answers its editor.
    DrawSpellText* edit(const std::shared_ptr<TextGraphic>& text)
    {
        // For the rectangle (200, 500, 300, 40) the click lands at (210, 532): 10 in from the left
        // edge and 8 from the edge at maxY, where the first line stands.
        doubleClick(Point(text->bounds().origin.x + 10, text->bounds().maxY() - 8));
        DrawSpellText* editor = editorOf(*text);
        // A fatal assertion needs a function returning void, so this one only records the failure;
        // callers assert on the returned pointer before they use it.
        EXPECT_TRUE(editor);
        return editor;
    }

    // Characters [from, to) selected with the keyboard: Ctrl+Home, the
    // arrow to `from`, then Shift+arrow to `to`.
    static void select(DrawSpellText* editor, int from, int to) { selectWithShiftArrows(editor, from, to); }

    // A drop on the editor at its first line.
    static bool dropOnEditor(DrawSpellText* editor, const QMimeData& data)
    {
        // The drop goes to the viewport, the child widget through which a Qt scroll area gets its
        // drag events, and the point is in the viewport's coordinates. The result tells whether
        // the drop was taken.
        return dropOn(editor->viewport(), data, QPoint(4, 4));
    }

    // Qt counts the closing paragraph separator as a character, so the 18 letters and spaces of
    // "one two three four" give 19 and the range reaches past the last letter.
    static std::vector<TextLinkRange> linksOf(const DrawSpellText* editor)
    {
        return textLinksInRange(*editor->document(), 0, editor->document()->characterCount());
    }

    // Whether each of the characters [from, to) is underlined.
    static std::vector<bool> underlines(const DrawSpellText* editor, int from, int to)
    {
        std::vector<bool> result;
        for (int i = from; i < to; ++i) {
            QTextCursor at(editor->document());
            // A cursor's charFormat is that of the character before it, so character i is read
            // from position i + 1.
            at.setPosition(i + 1);
            result.push_back(at.charFormat().fontUnderline());
        }
        return result;
    }

    // Null when the controller is of another class or bay 0 holds another inspector, so callers
    // choose "Inspector..." and start editing before they ask. The pointer is not owned.
    TextUrlInspector* linkInspector()
    {
        auto* controller = dynamic_cast<TyphraController*>(typhra->typhraController());
        return controller ? dynamic_cast<TextUrlInspector*>(controller->inspectorInBay(0)) : nullptr;
    }
};

TEST_F(TextLinksTest, ThreeWordsDroppedOnBecomeOneLinkTheInspectorShowsReaddressesAndRemoves)
{
    // The words stand at [0, 3), [4, 7), [8, 13) and [14, 18); the positions below count on that.
    const auto text = addText(Rect(200, 500, 300, 40), QStringLiteral("one two three four"));
    choose("Tools", "Inspector...");
    DrawSpellText* editor = edit(text);
    ASSERT_TRUE(editor);
    // "four" is underlined already: a link keeps it underlined.
    QTextCursor four(editor->document());
    four.setPosition(14);
    // The first call moved the anchor and the position to 14; keeping the anchor here selects the
    // four characters up to 18.
    four.setPosition(18, QTextCursor::KeepAnchor);
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    // Merging changes the underline alone and leaves the word's font and other attributes as they
    // were.
    four.mergeCharFormat(underlined);
    const std::unique_ptr<QMimeData> address(addressData(QStringLiteral("http://a.example/")));

    // Nothing selected: refused.
    const int before = doneChanges();
    // Ctrl+Home leaves a bare insertion point, so the drop has no characters to link. It must
    // answer false and leave no undo step behind.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_FALSE(dropOnEditor(editor, *address));
    EXPECT_TRUE(linksOf(editor).empty());
    EXPECT_EQ(doneChanges(), before);

    // Covers "one two three" and stops before the space at 13, which the underline check below
    // uses to show that the link's look does not spill over.
    select(editor, 0, 13);
    ASSERT_TRUE(dropOnEditor(editor, *address));
    ASSERT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 0, 13, QStringLiteral("http://a.example/") } }));
    EXPECT_EQ(underlines(editor, 0, 13), std::vector<bool>(13, true));
    EXPECT_EQ(underlines(editor, 13, 14), std::vector<bool> { false });
    // The link and its underline together count as one change.
    EXPECT_EQ(doneChanges(), before + 1);
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Text Link"));
    ASSERT_TRUE(text->htmlRecord()) << "the record a text's links need";

    // The inspector shows the link under the insertion point.
    select(editor, 5, 5);
    TextUrlInspector* inspector = linkInspector();
    ASSERT_TRUE(inspector);
    EXPECT_EQ(inspector->inspectorName(), QStringLiteral("Text Link"));
    // Tag 1 stands for an address and tag 0 for a page of this document, as the checks after the
    // page link show.
    EXPECT_EQ(inspector->thisDocOrURLMatrix()->selectedTag(), 1);
    EXPECT_EQ(inspector->urlField()->stringValue(), QStringLiteral("http://a.example/"));
    // The run covers characters 0 to 12, so an insertion point at 13 touches its last character
    // but is already outside it.
    select(editor, 13, 13);
    EXPECT_EQ(inspector->urlField()->stringValue(), QString()) << "no link after the run";

    // Re-addressed in place from inside the run: the whole run, one step.
    select(editor, 5, 5);
    typeAndReturn(inspector->urlField(), QStringLiteral("http://b.example/"));
    EXPECT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 0, 13, QStringLiteral("http://b.example/") } }));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Text Link"));
    undo();
    EXPECT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 0, 13, QStringLiteral("http://a.example/") } }));
    // Undoing a link change steps back within the editing session and does not end it.
    EXPECT_TRUE(text->isBeingEdited());
    redo();
    EXPECT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 0, 13, QStringLiteral("http://b.example/") } }));

    // To page 3 of the document, stored as "LOCAL 3"; no page 0 or 4.
    select(editor, 2, 2);
    // Clicks the cell with tag 0. The link keeps its old address until a page number is accepted,
    // which the refused numbers below rely on.
    QTest::mouseClick(inspector->thisDocOrURLMatrix(), Qt::LeftButton, Qt::NoModifier,
        inspector->thisDocOrURLMatrix()->cellFrameAtRowColumn(0, 0).center());
    // With three pages the valid numbers are 1 to 3, so these are the nearest ones outside on
    // either side.
    for (const char* refused : { "0", "4" }) {
        SCOPED_TRACE(refused);
        // Counted anew in each round, after the cell was clicked, so that only the typed number is
        // measured.
        const int was = doneChanges();
        typeAndReturn(inspector->pageNumField(), QString::fromLatin1(refused));
        EXPECT_EQ(doneChanges(), was);
        EXPECT_EQ(linksOf(editor).front().link, QStringLiteral("http://b.example/"));
    }
    typeAndReturn(inspector->pageNumField(), QStringLiteral("3"));
    EXPECT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 0, 13, QStringLiteral("LOCAL 3") } }));
    // Leaving the run for the unlinked "four" brings the address cell back. Returning to 9 then
    // shows that the inspector reads the page from the link and does not merely keep its last
    // state.
    select(editor, 14, 14);
    EXPECT_EQ(inspector->thisDocOrURLMatrix()->selectedTag(), 1);
    select(editor, 9, 9);
    EXPECT_EQ(inspector->thisDocOrURLMatrix()->selectedTag(), 0);
    EXPECT_EQ(inspector->pageNumField()->intValue(), 3);

    // Removed from the whole run with the insertion point inside it.
    select(editor, 9, 9);
    QTest::mouseClick(inspector->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(linksOf(editor).empty());
    // The underline the link brought goes with it, over the whole run and not just at the
    // insertion point.
    EXPECT_EQ(underlines(editor, 0, 13), std::vector<bool>(13, false));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Delete Link"));
    undo();
    EXPECT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 0, 13, QStringLiteral("LOCAL 3") } }));
    EXPECT_EQ(underlines(editor, 0, 13), std::vector<bool>(13, true));
    // Takes the first link away again, so that the one put on "four" next is the only one left
    // when the editing ends.
    redo();

    // A link made over the underlined word keeps it underlined.
    select(editor, 14, 18);
    ASSERT_TRUE(dropOnEditor(editor, *address));
    EXPECT_EQ(underlines(editor, 14, 18), std::vector<bool>(4, true));

    // The links reach the graphic when editing ends.
    click(Point(600, 100));
    // The click at (600, 100) is outside the text's rectangle and ends the editing; only then are
    // the records read from the graphic.
    ASSERT_TRUE(text->htmlRecord() && text->htmlRecord()->chapterList());
    ASSERT_EQ(text->htmlRecord()->chapterList()->size(), 1u);
    // The list holds plain HTMLRecord pointers, so the cast also checks that a text link was
    // stored.
    auto kept = std::dynamic_pointer_cast<TextLinkRecord>(text->htmlRecord()->chapterList()->front());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->start(), 14);
    EXPECT_EQ(kept->HREF(), QStringLiteral("http://a.example/"));
}

TEST_F(TextLinksTest, FilesAndColoursDroppedOnTheSelection)
{
    const auto text = addText(Rect(200, 500, 300, 40), QStringLiteral("the report in red"));
    DrawSpellText* editor = edit(text);
    ASSERT_TRUE(editor);
    const QString site = path(QStringLiteral("web/site"));
    const QString report = path(QStringLiteral("web/docs/report.htm"));
    // mkpath also makes missing parent folders. Only folders are created here; the report itself
    // is not written.
    ASSERT_TRUE(QDir().mkpath(site) && QDir().mkpath(QFileInfo(report).path()));
    const std::unique_ptr<QMimeData> files(filesData({ report }));

    // Never saved, no folder in the defaults: linked by the file's own
    // address all the same; each export writes it relative to its pages.
    document->noLongerHaveSaved();
    document->setNameAndDirectory(QString(), QString());
    KNWriteDefaultStringValue(QStringLiteral("HTMLDestinationDirectory"), QString());
    select(editor, 4, 10);
    ASSERT_TRUE(dropOnEditor(editor, *files));
    // "report" is [4, 10), hence start 4 and length 6. The address is compared percent-encoded, so
    // that a space or accent in the test folder's path does not matter.
    EXPECT_EQ(linksOf(editor),
        (std::vector<TextLinkRange> { { 4, 6, QUrl::fromLocalFile(report).toString(QUrl::FullyEncoded) } }));

    // A colour: the selection only, one step.
    QMimeData red;
    red.setColorData(QColor(Qt::red));
    select(editor, 14, 17);
    ASSERT_TRUE(dropOnEditor(editor, red));
    EXPECT_EQ(undoTitle(), QStringLiteral("Undo Text Color"));
    QTextCursor at(editor->document());
    // Position 15 reads character 14, the "r" of "red"; position 13 reads character 12, the "n" of
    // "in", which was outside the selection.
    at.setPosition(15);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::red));
    at.setPosition(13);
    EXPECT_NE(at.charFormat().foreground().color(), QColor(Qt::red));
    undo();
    // The cursor was left at 13, so it is put back into the word before the colour is read again.
    at.setPosition(15);
    EXPECT_NE(at.charFormat().foreground().color(), QColor(Qt::red));
}

TEST_F(TextLinksTest, TheFindCommandsOfTheTextMenuWorkOnTheEditor)
{
    // "dog" stands at 4 and at 12, so each find command below has exactly one other match to go
    // to.
    const auto text = addText(Rect(200, 500, 300, 40), QStringLiteral("cat dog cat dog"));
    DrawSpellText* editor = edit(text);
    ASSERT_TRUE(editor);
    TextFinder* finder = TextFinder::sharedInstance();
    // The finder is one shared object, so its string is set to a known value here and does not
    // depend on what ran earlier.
    finder->setFindString(QStringLiteral("before"));

    // Nothing selected: the find string stays.
    select(editor, 2, 2);
    ASSERT_TRUE(enabled("Text", "Use Selection for Find"));
    choose("Text", "Use Selection for Find");
    EXPECT_EQ(finder->findString(), QStringLiteral("before"));

    select(editor, 4, 7);
    choose("Text", "Use Selection for Find");
    EXPECT_EQ(finder->findString(), QStringLiteral("dog"));
    // The search starts from the selected "dog" at 4 and must pass over it to the one at 12; Find
    // Previous then goes back the same way.
    choose("Text", "Find Next");
    EXPECT_EQ(editor->textCursor().selectionStart(), 12);
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("dog"));
    choose("Text", "Find Previous");
    EXPECT_EQ(editor->textCursor().selectionStart(), 4);
    ASSERT_TRUE(enabled("Text", "Jump to Selection"));
    choose("Text", "Jump to Selection");
    EXPECT_EQ(editor->textCursor().selectionStart(), 4);
}

TEST_F(TextLinksTest, LinksTravelWithCopiedTextAndOnlyWithIt)
{
    const auto first = addText(Rect(200, 500, 300, 40), QStringLiteral("see the shop now"));
    const auto second = addText(Rect(200, 300, 300, 40), QStringLiteral("Go: "));
    DrawSpellText* editor = edit(first);
    ASSERT_TRUE(editor);
    select(editor, 4, 12);
    // The temporary drop data lives until the end of this full expression, so it outlasts the
    // drop.
    ASSERT_TRUE(dropOnEditor(editor, *std::unique_ptr<QMimeData>(addressData(QStringLiteral("http://shop.example/")))));

    // Part of the run ("e sh") copied from the Edit menu.
    select(editor, 6, 10);
    choose("Edit", "Copy");
    click(Point(600, 100));

    editor = edit(second);
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    choose("Edit", "Paste");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Go: e sh"));
    // "Go: " is four characters long, so the pasted piece and its link both start at 4.
    EXPECT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 4, 4, QStringLiteral("http://shop.example/") } }));

    // Text copied without links pastes none, though the earlier copy had.
    select(editor, 0, 2);
    choose("Edit", "Copy");
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    choose("Edit", "Paste");
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Go: e shGo"));
    EXPECT_EQ(linksOf(editor), (std::vector<TextLinkRange> { { 4, 4, QStringLiteral("http://shop.example/") } }));
}

// The links a text keeps outside the editor, as ranges of its characters.
std::vector<TextLinkRange> keptLinks(const TextGraphic& text)
{
    std::vector<TextLinkRange> links;
    const std::shared_ptr<HTMLRecord> record = text.htmlRecord();
    // A text that never had links may have no record at all, and a record may have no list; both
    // count as no links.
    if (!record || !record->chapterList())
        return links;
    for (const std::shared_ptr<HTMLRecord>& kept : *record->chapterList()) {
        // The list can hold records of other classes; those are passed over.
        const auto* link = dynamic_cast<const TextLinkRecord*>(kept.get());
        // The address, the this-document flag and the page number are joined into the one link
        // string a range holds, so the result compares directly with that of linksOf.
        if (link)
            links.push_back({ link->start(), int(link->length()),
                TextLinkRecord::HREFLinksToDocPageNumber(link->HREF(), link->linksToThisDoc(), link->pageNumber()) });
    }
    return links;
}

TEST_F(TextLinksTest, UndoOfEndEditingGivesBackTheLinksTheTextHadAndRedoThoseTheEditLeft)
{
    const auto text = addText(Rect(200, 500, 300, 40), QStringLiteral("one two three four"));
    choose("Tools", "Inspector...");
    DrawSpellText* editor = edit(text);
    ASSERT_TRUE(editor);
    select(editor, 4, 7);
    ASSERT_TRUE(dropOnEditor(editor, *std::unique_ptr<QMimeData>(addressData(QStringLiteral("http://a.example/")))));
    select(editor, 14, 18);
    ASSERT_TRUE(dropOnEditor(editor, *std::unique_ptr<QMimeData>(addressData(QStringLiteral("http://b.example/")))));
    click(Point(600, 100));
    const std::vector<TextLinkRange> linked { { 4, 3, QStringLiteral("http://a.example/") },
        { 14, 4, QStringLiteral("http://b.example/") } };
    ASSERT_EQ(keptLinks(*text), linked);

    // A second edit re-addresses "two", unlinks "four" and deletes "one ".
    editor = edit(text);
    ASSERT_TRUE(editor);
    TextUrlInspector* inspector = linkInspector();
    ASSERT_TRUE(inspector);
    // Position 5 is inside "two", [4, 7), and position 15 below is inside "four", [14, 18);
    // neither needs a selection for the inspector to act on the whole link.
    select(editor, 5, 5);
    typeAndReturn(inspector->urlField(), QStringLiteral("http://c.example/"));
    select(editor, 15, 15);
    QTest::mouseClick(inspector->deleteButton(), Qt::LeftButton);
    select(editor, 0, 4);
    QTest::keyClick(editor, Qt::Key_Backspace);
    click(Point(600, 100));
    // Deleting the four characters "one " moves the link on "two" from 4 to 0; its length stays 3.
    const std::vector<TextLinkRange> edited { { 0, 3, QStringLiteral("http://c.example/") } };
    ASSERT_EQ(text->stringValue(), QStringLiteral("two three four"));
    ASSERT_EQ(keptLinks(*text), edited);
    ASSERT_EQ(undoTitle(), QStringLiteral("Undo End Editing"));

    undo();
    ASSERT_TRUE(text->isBeingEdited());
    // The undo opened an editor again, so the pointer from the finished session must not be used
    // any more.
    editor = editorOf(*text);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("one two three four"));
    EXPECT_EQ(linksOf(editor), linked);
    // The graphic's own records go back along with the editor's text, even though the editing is
    // still open.
    EXPECT_EQ(keptLinks(*text), linked);
    redo();
    EXPECT_FALSE(text->isBeingEdited());
    EXPECT_EQ(text->stringValue(), QStringLiteral("two three four"));
    EXPECT_EQ(keptLinks(*text), edited);

    // Saved after the undo (the save ends the editing again): the links the
    // text had come back from the file.
    undo();
    // The answer is laid ready before "save:" is sent, because the save panel comes up while that
    // action runs.
    answerSavePanel(QStringLiteral("Linked"));
    ASSERT_TRUE(app->sendAction("save:", nullptr, nullptr));
    const std::shared_ptr<DocumentTyphra> reopened = open(path(QStringLiteral("Linked.moldra")));
    ASSERT_TRUE(reopened && reopened->currentPage());
    std::shared_ptr<TextGraphic> read;
    // The page holds a single text, so keeping the last one found is enough.
    for (const GraphicPtr& graphic : reopened->currentPage()->graphics())
        if (auto found = std::dynamic_pointer_cast<TextGraphic>(graphic))
            read = found;
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stringValue(), QStringLiteral("one two three four"));
    EXPECT_EQ(keptLinks(*read), linked);
}

TEST_F(TextLinksTest, UndoOfEndEditingANewTextLinkedWhileTypedTakesItsLinkRecordAway)
{
    clickTool(*document, QStringLiteral("TextGraphic"));
    // A click with the text tool makes a new text and starts editing it; the loop below then finds
    // it among the page's graphics.
    click(Point(100, 300));
    std::shared_ptr<TextGraphic> text;
    for (const GraphicPtr& graphic : page->graphics())
        if (auto found = std::dynamic_pointer_cast<TextGraphic>(graphic))
            text = found;
    ASSERT_TRUE(text && text->isBeingEdited());
    DrawSpellText* editor = editorOf(*text);
    typeAsKeyboard(editor, QStringLiteral("Go Home"));
    ASSERT_EQ(editor->toPlainText(), QStringLiteral("Go Home"));
    // "Home" is [3, 7) of "Go Home", hence the expected start 3 and length 4.
    select(editor, 3, 7);
    ASSERT_TRUE(dropOnEditor(editor, *std::unique_ptr<QMimeData>(addressData(QStringLiteral("http://h.example/")))));
    clickTool(*document, QStringLiteral("pointer"));
    const std::vector<TextLinkRange> linked { { 3, 4, QStringLiteral("http://h.example/") } };
    ASSERT_EQ(keptLinks(*text), linked);

    // As the editor was put in place: no text, no link record.
    undo();
    ASSERT_TRUE(text->isBeingEdited());
    EXPECT_TRUE(editorOf(*text)->toPlainText().isEmpty());
    // The record itself must be gone, not just emptied, since the text had none before the link
    // was dropped.
    EXPECT_FALSE(text->htmlRecord());
    redo();
    EXPECT_EQ(text->stringValue(), QStringLiteral("Go Home"));
    EXPECT_EQ(keptLinks(*text), linked);
}

// Archives the elements as an array, the root that the sound link data has. Elements of any class
// are taken, which lets the cases below put wrong ones in.
QByteArray linkArchive(std::vector<ObjectPtr> elements)
{
    return Archiver::archivedDataWithRootObject(std::make_shared<ArrayObject>(std::move(elements)));
}

// Makes a record for an address, not for a page of the document. The range is passed on as given,
// so a start below zero or a length past the text can be put into an archive.
ObjectPtr link(const QString& href, int start, unsigned length)
{
    auto record = std::make_shared<TextLinkRecord>();
    record->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(href, QString(), QString(), start, length,
        false, 1);
    return record;
}

TEST_F(TextLinksTest, DamagedOrHostileLinkDataPastesTheTextWithoutLinks)
{
    const auto text = addText(Rect(200, 500, 300, 40), QStringLiteral("x"));
    DrawSpellText* editor = edit(text);
    ASSERT_TRUE(editor);
    const QByteArray good = linkArchive({ link(QStringLiteral("http://a.example/"), 1, 2) });
    // A record of the base class, not a text link; it serves both as a wrong element and as a
    // wrong root.
    auto plainRecord = std::make_shared<HTMLRecord>();
    plainRecord->initForHREFAndCommentAndChapter(QStringLiteral("http://h.example/"), QString(), nullptr);
    std::vector<ObjectPtr> many;
    // Each record would be fine alone, but 40 of them cannot belong to a text of five characters.
    for (int i = 0; i < 40; ++i)
        many.push_back(link(QStringLiteral("http://m.example/"), 0, 1));
    // The array's count (a values record of one int) far larger than the
    // data holds.
    QByteArray hugeCount = good;
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    const QByteArray countOfOne("V\x01i\x01\x00\x00\x00", 7);
    const qsizetype countAt = hugeCount.indexOf(countOfOne);
    // Without a match indexOf gives -1 and the replacement would hit the wrong bytes, so the test
    // stops here instead.
    ASSERT_GE(countAt, 0);
    // Skips the three leading bytes and overwrites the four of the int, low byte first, with
    // 2147483647, the largest value a signed 32-bit int holds.
    hugeCount.replace(countAt + 3, 4, QByteArray("\xff\xff\xff\x7f", 4));

    struct Case {
        const char* name;
        QByteArray data;
        std::vector<TextLinkRange> links; // over "abcde" pasted after "x"
    };
    // Expected starts are one higher than the stored ones, because "x" comes first. Start 3 with
    // length 1000 is cut to the two characters left of five, giving { 4, 2 }. Start -3 with length
    // 4 reaches only character 0, giving { 1, 1 }. From the wrong class on, no link may come
    // through.
    const Case cases[] = {
        { "sound", good, { { 2, 2, QStringLiteral("http://a.example/") } } },
        { "range past the end, clamped", linkArchive({ link(QStringLiteral("http://c.example/"), 3, 1000) }),
            { { 4, 2, QStringLiteral("http://c.example/") } } },
        { "range before the start, clamped", linkArchive({ link(QStringLiteral("http://d.example/"), -3, 4) }),
            { { 1, 1, QStringLiteral("http://d.example/") } } },
        { "wrong class in the array", linkArchive({ plainRecord }), {} },
        { "wrong root", Archiver::archivedDataWithRootObject(plainRecord), {} },
        { "a string for a link", linkArchive({ std::make_shared<StringObject>(QStringLiteral("http://s/")) }), {} },
        { "truncated", good.left(good.size() - 9), {} },
        { "huge count", hugeCount, {} },
        { "more links than characters", linkArchive(many), {} },
        { "no archive", QByteArrayLiteral("KestrinLinkPBoard"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "x" with no link, nor one in the typing attributes.
        editor->setPlainText(QStringLiteral("x"));
        editor->selectAll();
        const QTextCharFormat plain = charFormatForFont(defaultTextFont());
        // Setting the format replaces it whole, where merging would leave a link from the previous
        // case in place.
        editor->textCursor().setCharFormat(plain);
        // Drops the selection and goes behind the "x", so that the paste adds to it and does not
        // replace it. The typing format is set after this, for the place where the paste will
        // happen.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        editor->setCurrentCharFormat(plain);
        auto* data = new QMimeData;
        data->setText(QStringLiteral("abcde"));
        data->setData(pasteboardMimeType(QString::fromLatin1(kTextLinkPboardType)), c.data);
        // The clipboard takes ownership of the data, which is why each round makes a new object
        // and does not delete it.
        QGuiApplication::clipboard()->setMimeData(data);
        choose("Edit", "Paste");
        // The text must arrive whole in each case, whatever becomes of the links.
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("xabcde"));
        EXPECT_EQ(linksOf(editor), c.links);
    }
    QString why;
    // Asks the reader directly, with the five characters of "abcde" as the length, to see that it
    // reports a reason as well as a refusal; the paste above shows only the missing links.
    EXPECT_FALSE(readPastedTextLinks(hugeCount, 5, &why));
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
} // namespace moldra::test
