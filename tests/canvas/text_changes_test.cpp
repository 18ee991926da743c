// The undo records of whole-text changes: a font change, a text colour and
// an alignment over a selection of paragraph texts give every run back as
// it was on undo (a text of several fonts and colours stays one); a colour
// dropped on a text likewise; the date markers' format and updating are
// undoable; and an operation replayed through the hidden text view
// (PerformTextGraphicsChange) is done, undone and redone on the graphic's
// text.
#include "change_fixture.h"

#include "canvas/graphic_view_typhra.h"
#include "canvas/perform_text_graphics_change.h"
#include "canvas/text_attribute_changes.h"

#include "graphics/date_text.h"
#include "graphics/text_graphic.h"

#include "platform/rich_text.h"
#include "platform/rtf.h"

#include "support/text_graphic_of.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace moldra::test {
namespace {

// "Red" in Times 18, red, then " plain" in Helvetica 12, black; two
// paragraphs, the second centred.
std::shared_ptr<TextGraphic> mixedText(const Rect& bounds)
{
    QTextDocument document;
    prepareRichTextDocument(document);
    QTextCursor cursor(&document);
    QTextCharFormat red = charFormatForFont(*Font::fontWithNameSize(u"Times-Roman", 18));
    red.setForeground(QColor(255, 0, 0));
    // Two inserts with different character formats make two runs in one paragraph. An undo that
    // put a single font or colour back over the whole text would not restore them.
    cursor.insertText(QStringLiteral("Red"), red);
    cursor.insertText(QStringLiteral(" plain"), charFormatForFont(defaultTextFont()));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Only the second paragraph gets the centred format, so an undo that spread one alignment over
    // the whole text would also show up.
    cursor.insertBlock(centred);
    cursor.insertText(QStringLiteral("second"), charFormatForFont(defaultTextFont()));
    return textGraphicOf(document, bounds);
}

// Keeps the font's name and adds 10 points, so Times 18 becomes Times 28. A text converted with it
// must differ from its earlier state.
struct Bigger : Object, FontConversionRole {
    Font convertFont(const Font& font) const override
    {
        return *Font::fontWithNameSize(font.fontName(), font.pointSize() + 10);
    }
};

class TextChangesTest : public ChangeTest {
protected:
    // Puts the mixed text on the page and returns it; tests that need a selection make it
    // themselves.
    std::shared_ptr<TextGraphic> addText(const Rect& bounds)
    {
        auto text = mixedText(bounds);
        view->insertGraphic(text);
        return text;
    }
};

TEST_F(TextChangesTest, FontColorAndAlignmentChangesGiveEveryRunBack)
{
    // The title is what must follow "Undo " in the menu, and the command has to get its own change
    // recorded.
    struct Case {
        const char* title;
        std::function<void(GraphicViewKestrin&)> command;
    };
    // Declared before the table because the font case captures it by reference and runs later, in
    // the loop.
    Bigger bigger;
    const Case cases[] = {
        { "Font Change",
            [&bigger](GraphicViewKestrin& v) {
                // The fonts are converted between startChange and endChange, so the conversion
                // belongs to this change. The other two cases call a setter on the view and build
                // no change here.
                const auto change = std::make_shared<TextFontGraphicsChange>(&v);
                change->startChange();
                v.graphicsPerformAndDraw([&bigger](Graphic& g) { g.changeFont(&bigger); }, true);
                change->endChange();
            } },
        { "Text Color", [](GraphicViewKestrin& v) { v.setTextColor(Color::calibratedRGB(0, 0, 1)); } },
        { "Text Alignment", [](GraphicViewKestrin& v) { v.setTextAlignment(3); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from an emptied page, so the texts of the previous case cannot take
        // part in it.
        view->graphics().clear();
        const auto one = addText(Rect(20, 300, 200, 60));
        const auto two = addText(Rect(20, 100, 200, 60));
        // The serialized text covers fonts, colours and alignment together, so one comparison
        // checks every run.
        const QByteArray before1 = one->richTextData(), before2 = two->richTextData();
        select({ one, two });

        ASSERT_TRUE(recordedBy([&] { c.command(*view); }));
        EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo ") + QString::fromLatin1(c.title));
        const QByteArray after1 = one->richTextData();
        // Without this check, a command that did nothing would pass the undo comparisons below.
        EXPECT_NE(after1, before1);

        undo();
        EXPECT_EQ(one->richTextData(), before1);
        EXPECT_EQ(two->richTextData(), before2);
        // The runs are back: Times 18 red, then Helvetica.
        EXPECT_EQ(one->font().fontName(), QStringLiteral("Times-Roman"));
        EXPECT_EQ(one->textAlignment(), 0);
        expectCacheMatchesFullRender("after undo");

        redo();
        EXPECT_EQ(one->richTextData(), after1);
    }
}

TEST_F(TextChangesTest, AColourDroppedOnATextIsUndoneRunByRun)
{
    const auto text = addText(Rect(20, 300, 200, 60));
    const QByteArray before = text->richTextData();
    const Color green = Color::calibratedRGB(0, 1, 0);
    // The point lies inside the text's frame, which spans x 20 to 220 and y 300 to 360. The text
    // is not selected first; the drop finds it by position.
    ASSERT_TRUE(recordedBy([&] { view->acceptsColorAtPoint(&green, Point(30, 350)); }));
    EXPECT_NE(text->richTextData(), before);
    undo();
    EXPECT_EQ(text->richTextData(), before);
}

TEST_F(TextChangesTest, DateFormatAndUpdatingAreUndoable)
{
    auto marker = std::make_shared<DateText>();
    marker->initFrameInFont(Rect(20, 300, 200, 24), view.get(), defaultTextFont());
    marker->deselect();
    view->insertGraphic(marker);
    select({ marker });
    const QString shown = marker->stringValue();

    // The tag 2 goes to the change and to the marker's setter, and the two must agree.
    ASSERT_TRUE(record(std::make_shared<DateFormatGraphicsChange>(view.get(), 2), [&] { marker->setDateFormat(2); }));
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Date Format"));
    EXPECT_NE(marker->stringValue(), shown);
    undo();
    // 5 is the tag the marker had before the change, as this test never set another one.
    EXPECT_EQ(marker->dateFormatTag(), 5);
    EXPECT_EQ(marker->stringValue(), shown);
    redo();
    EXPECT_EQ(marker->dateFormatTag(), 2);

    // The change takes the flag as a number: 0 goes with setAlwaysUpdate(false), and 1 below
    // stands for true.
    ASSERT_TRUE(record(std::make_shared<DateUpdateGraphicsChange>(view.get(), 0), [&] { marker->setAlwaysUpdate(false); }));
    undo();
    // The undo above turned updating on again, so 1 is already the marker's value and the empty
    // body has nothing to do.
    EXPECT_TRUE(marker->alwaysUpdate());
    // Asking for the value it has records nothing.
    EXPECT_FALSE(record(std::make_shared<DateUpdateGraphicsChange>(view.get(), 1), [] { }));
}

TEST_F(TextChangesTest, AWholeTextOperationIsReplayedThroughTheHiddenView)
{
    const auto text = addText(Rect(20, 300, 200, 60));
    const QByteArray before = text->richTextData();
    // Counted beforehand, so that the whole operation can be shown to add exactly one change.
    const int done = doc.done;
    performTextGraphicsChange(view.get(), text, QStringLiteral("Upper Case"), [](QTextEdit& edit) {
        // Nothing here selects the text, so the hidden view must hand it over fully selected. Qt
        // returns the paragraph break in selectedText as U+2029, and insertText turns it into a
        // new paragraph, which keeps "SECOND" on its own line.
        QTextCursor all = edit.textCursor();
        all.insertText(all.selectedText().toUpper());
    });
    EXPECT_EQ(doc.done, done + 1);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo Upper Case"));
    EXPECT_EQ(text->stringValue(), QStringLiteral("RED PLAIN\nSECOND"));
    const QByteArray after = text->richTextData();

    undo();
    // insertText gives the replacement one character format, so undo must bring back the separate
    // runs as well as the lower case.
    EXPECT_EQ(text->richTextData(), before);
    EXPECT_EQ(text->font().fontName(), QStringLiteral("Times-Roman"));
    redo();
    EXPECT_EQ(text->richTextData(), after);
    expectCacheMatchesFullRender("after redo");

    // Only the first change started inside is adopted.
    auto change = std::make_shared<PerformTextGraphicsChange>(text, view.get());
    // These changes are only offered, never performed, so they need no text view. The first is
    // accepted and lends its name; the second is refused and the name stays "a".
    EXPECT_TRUE(change->incorporateChange(std::make_shared<TextViewChange>(nullptr, QStringLiteral("a"))));
    EXPECT_FALSE(change->incorporateChange(std::make_shared<TextViewChange>(nullptr, QStringLiteral("b"))));
    EXPECT_EQ(change->changeName(), QStringLiteral("a"));
}

} // namespace
} // namespace moldra::test
