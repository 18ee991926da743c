/*
 * Checks the text search function on its own and the find panel built on top of it. The first test
 * runs a table of cases through findStringInText without any window. The others share a fixture
 * that makes an application, a main window and an editor as its first responder. They type into
 * the panel's fields, press its buttons, then read the result back from the editor's text and
 * selection and from the status field. The finder also exchanges its search string with a find
 * pasteboard, and posted activation notifications drive that exchange.
 */
#include "framework/draw_spell_text.h"
#include "framework/text_finder.h"

#include "platform/application.h"
#include "platform/qt_application.h"
#include "platform/notification_center.h"
#include "platform/window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace moldra {
namespace {

TEST(FindStringTest, SearchesOutsideTheSelectionWithWrapAround)
{
    struct Case {
        const char* text;
        const char* string;
        // Location and length, not start and end: { 2, 5 } in "xx cat xx" covers indexes 2 to 6,
        // which is " cat " with both spaces.
        TextRange selection;
        bool ignoreCase, backwards, wrap;
        TextRange expected;
    };
    // An expected { 0, 0 } means not found. It cannot be mistaken for a match at the start,
    // because a match is as long as its string and an empty string finds nothing. In "a b a b a"
    // the matches lie at 0, 4 and 8: backwards from { 0, 1 } nothing comes before, so the wrap
    // gives 8, while forwards gives 4. The last row has a selection that starts beyond the end of
    // the text.
    const Case cases[] = {
        // Only before the selection: found through the wrap.
        { "cat dog", "cat", { 4, 0 }, false, false, true, { 0, 3 } },
        { "cat dog", "cat", { 4, 0 }, false, false, false, { 0, 0 } },
        // Inside the selection: not found.
        { "xx cat xx", "cat", { 2, 5 }, false, false, true, { 0, 0 } },
        // Straddling the selection's start is neither before nor after it.
        { "abcdef", "cd", { 3, 0 }, false, true, false, { 0, 0 } },
        { "Cat cat", "CAT", { 0, 0 }, true, false, true, { 0, 3 } },
        { "Cat cat", "CAT", { 0, 0 }, false, false, true, { 0, 0 } },
        { "a b a b a", "a", { 4, 1 }, false, true, false, { 0, 1 } },
        { "a b a b a", "a", { 0, 1 }, false, true, true, { 8, 1 } },
        { "a b a b a", "a", { 0, 1 }, false, false, true, { 4, 1 } },
        { "anything", "", { 0, 0 }, false, false, true, { 0, 0 } },
        { "", "a", { 0, 0 }, false, false, true, { 0, 0 } },
        { "short", "a", { 40, 9 }, false, false, true, { 0, 0 } },
    };
    for (const Case& c : cases) {
        const TextRange found = findStringInText(QString::fromUtf8(c.text), QString::fromUtf8(c.string), c.selection,
            c.ignoreCase, c.backwards, c.wrap);
        // A mismatch does not stop the loop, so the remaining cases still run.
        EXPECT_EQ(found, c.expected) << c.text << " / " << c.string << " at " << c.selection.location;
    }
}

// The finder searches the text editor that is the main window's first
// responder; its panel is driven by real clicks.
class TextFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put it back; app_ dies with the fixture and must not stay the
        // shared application.
        previous_ = Application::shared();
        Application::setShared(&app_);
        window_ = std::make_unique<Window>(Rect(0, 0, 300, 200), TitledWindowMask);
        editor_ = new DrawSpellText(window_->widget());
        window_->setContentView(editor_);
        window_->makeFirstResponder(editor_);
        app_.setMainWindow(window_.get());
        finder_.loadUI();
        // Tests start from a known state, the entire text and case respected, whatever the panel's
        // own defaults are.
        finder_.replaceAllScopeMatrix()->button(TextFinder::entireTextTag)->setChecked(true);
        finder_.ignoreCaseButton()->setChecked(false);
    }
    void TearDown() override
    {
        // Cleared before the window is destroyed, so that app_ is not left pointing at a dead main
        // window.
        app_.setMainWindow(nullptr);
        window_.reset();
        Application::setShared(previous_);
    }

    // Selects from selectionStart up to, but not including, selectionEnd; equal values give a bare
    // insertion point. The text goes in first because the positions refer to it.
    void setText(const QString& text, int selectionStart, int selectionEnd)
    {
        editor_->setPlainText(text);
        QTextCursor cursor(editor_->document());
        cursor.setPosition(selectionStart);
        cursor.setPosition(selectionEnd, QTextCursor::KeepAnchor);
        editor_->setTextCursor(cursor);
    }
    QString selected() const { return editor_->textCursor().selectedText(); }
    void typeInto(QLineEdit* field, const QString& text)
    {
        field->clear();
        // Key events make the field report an edit by the user (textEdited), which setting its
        // text from code does not.
        QTest::keyClicks(field, text);
    }
    void click(const char* name)
    {
        auto* button = finder_.findPanel()->widget()->findChild<QPushButton*>(QString::fromLatin1(name));
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    Application app_;
    Application* previous_ = nullptr;
    TextFinder finder_;
    std::unique_ptr<Window> window_;
    // Made as a child of the window's widget and never deleted here; do not use it once window_ is
    // reset.
    DrawSpellText* editor_ = nullptr;
};

TEST_F(TextFinderTest, NextAndPreviousSelectWhatTheyFind)
{
    setText(QStringLiteral("One fish, two Fish, red fish"), 0, 0);
    typeInto(finder_.findTextField(), QStringLiteral("fish"));
    click("FindNextButton");
    EXPECT_EQ(editor_->textCursor().selectionStart(), 4);
    click("FindNextButton");
    // Case counts here, so the "Fish" at 14 is passed over in both directions.
    EXPECT_EQ(editor_->textCursor().selectionStart(), 24);
    click("FindPreviousButton");
    EXPECT_EQ(editor_->textCursor().selectionStart(), 4);
    EXPECT_TRUE(finder_.statusField()->text().isEmpty());

    QTest::mouseClick(finder_.ignoreCaseButton(), Qt::LeftButton);
    click("FindNextButton");
    // Searching on from the match at 4, the finder now stops at 14, since case is ignored.
    EXPECT_EQ(editor_->textCursor().selectionStart(), 14);
    EXPECT_EQ(selected(), QStringLiteral("Fish"));

    typeInto(finder_.findTextField(), QStringLiteral("whale"));
    click("FindNextButton");
    EXPECT_FALSE(finder_.lastFindWasSuccessful());
    EXPECT_EQ(finder_.statusField()->text(), QStringLiteral("Not found"));
}

TEST_F(TextFinderTest, ReplaceAllWorksFromTheEndAndCounts)
{
    setText(QStringLiteral("aaa"), 0, 0);
    typeInto(finder_.findTextField(), QStringLiteral("a"));
    typeInto(finder_.replaceTextField(), QStringLiteral("ba"));
    click("ReplaceAllButton");
    // The replacement contains the search string, so searching inserted text again would find the
    // "a" of each "ba" and never finish.
    EXPECT_EQ(editor_->toPlainText(), QStringLiteral("bababa"));
    EXPECT_EQ(finder_.statusField()->text(), QStringLiteral("3 replaced"));

    // Within the selection only: occurrences wholly inside it.
    setText(QStringLiteral("ab ab ab ab"), 1, 7); // "b ab a": one whole "ab"
    typeInto(finder_.findTextField(), QStringLiteral("ab"));
    typeInto(finder_.replaceTextField(), QStringLiteral("X"));
    // Moves the scope away from the entire text that SetUp chose.
    QTest::mouseClick(finder_.findPanel()->widget()->findChild<QRadioButton*>(QStringLiteral("SelectionScope")),
        Qt::LeftButton);
    click("ReplaceAllButton");
    EXPECT_EQ(editor_->toPlainText(), QStringLiteral("ab X ab ab"));
    EXPECT_EQ(finder_.statusField()->text(), QStringLiteral("1 replaced"));
}

// An empty search string would be found everywhere, and Replace All would
// never end: it finds nothing and changes nothing.
TEST_F(TextFinderTest, AnEmptySearchStringIsRefused)
{
    setText(QStringLiteral("some text"), 0, 0);
    finder_.findTextField()->clear();
    typeInto(finder_.replaceTextField(), QStringLiteral("x"));
    click("ReplaceAllButton");
    EXPECT_EQ(editor_->toPlainText(), QStringLiteral("some text"));
    EXPECT_EQ(finder_.statusField()->text(), QStringLiteral("Not found"));
    click("FindNextButton");
    EXPECT_FALSE(finder_.lastFindWasSuccessful());
}

TEST_F(TextFinderTest, ReplaceChangesTheSelectionAndReplaceAndFindMovesOn)
{
    setText(QStringLiteral("red, red, red"), 0, 3);
    typeInto(finder_.findTextField(), QStringLiteral("red"));
    typeInto(finder_.replaceTextField(), QStringLiteral("blue"));
    click("ReplaceAndFindButton");
    EXPECT_EQ(editor_->toPlainText(), QStringLiteral("blue, red, red"));
    // "blue, " takes six characters, so the next "red" starts at 6 and is now selected, ready for
    // the plain Replace below.
    EXPECT_EQ(editor_->textCursor().selectionStart(), 6);
    click("ReplaceButton");
    EXPECT_EQ(editor_->toPlainText(), QStringLiteral("blue, blue, red"));
}

TEST_F(TextFinderTest, WithoutATextBeingEditedNothingIsFound)
{
    // The window itself becomes first responder, so the finder has no editor to search although
    // one is still on show.
    window_->makeFirstResponder(window_.get());
    typeInto(finder_.findTextField(), QStringLiteral("x"));
    EXPECT_FALSE(finder_.find(true));
    EXPECT_EQ(finder_.statusField()->text(), QStringLiteral("Not found"));
}

TEST_F(TextFinderTest, TheSearchStringFollowsTheFindPasteboard)
{
    TextFinder::setFindPasteboardString(QStringLiteral("from elsewhere"));
    // Becoming active is what makes the finder take over the pasteboard's string, both as its
    // search string and in its field.
    NotificationCenter::defaultCenter().post(applicationDidBecomeActiveNotification(), nullptr);
    EXPECT_EQ(finder_.findString(), QStringLiteral("from elsewhere"));
    EXPECT_EQ(finder_.findTextField()->text(), QStringLiteral("from elsewhere"));

    // An empty string there changes nothing.
    TextFinder::setFindPasteboardString(QString());
    NotificationCenter::defaultCenter().post(applicationDidBecomeActiveNotification(), nullptr);
    EXPECT_EQ(finder_.findString(), QStringLiteral("from elsewhere"));

    // A string changed here goes there when the application resigns.
    typeInto(finder_.findTextField(), QStringLiteral("mine"));
    setText(QStringLiteral("mine"), 0, 0);
    click("FindNextButton");
    NotificationCenter::defaultCenter().post(applicationDidResignActiveNotification(), nullptr);
    EXPECT_EQ(TextFinder::findPasteboardString(), QStringLiteral("mine"));
}

} // namespace
} // namespace moldra
