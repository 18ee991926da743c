// Checking the spelling of a page's texts with real events: the texts are
// opened one after the other in reading order (tops from the top of the
// page, left to right on one level), each misspelt word is selected and
// shown in the spelling panel, Ignore goes on past the word for the rest of
// the page's life, and a text the pass opened and left unchanged leaves no
// step in the undo list.
#include "product/text_editing_fixture.h"

#include "framework/spelling_panel.h"
#include "platform/spell_checker.h"
#include "tests/platform/modal_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace moldra::test {
namespace {

TEST(SpellChecker, FindsTheFirstMisspeltWordFromAPlace)
{
    SpellChecker& checker = SpellChecker::shared();
    ASSERT_TRUE(checker.isAvailable()) << "a Hunspell dictionary is installed (deps/debian-packages.txt)";
    const int tag = checker.uniqueSpellDocumentTag();
    const QString text = QStringLiteral("Thiss is a sentance, isn't it?");
    EXPECT_EQ(checker.checkSpellingOfStringStartingAt(text, 0, tag), (SpellChecker::WordRange { 0, 5 }));
    EXPECT_EQ(checker.checkSpellingOfStringStartingAt(text, 5, tag), (SpellChecker::WordRange { 11, 8 }));
    EXPECT_EQ(checker.checkSpellingOfStringStartingAt(text, 19, tag), (SpellChecker::WordRange {}));
    EXPECT_TRUE(checker.guessesForWord(QStringLiteral("sentance")).contains(QStringLiteral("sentence")));
    // Ignored words are the document's own.
    checker.ignoreWordInSpellDocumentWithTag(QStringLiteral("Thiss"), tag);
    EXPECT_EQ(checker.checkSpellingOfStringStartingAt(text, 0, tag).location, 11);
    EXPECT_EQ(checker.checkSpellingOfStringStartingAt(text, 0, checker.uniqueSpellDocumentTag()).location, 0);
    EXPECT_EQ(checker.checkSpellingOfStringStartingAt(QString(), 0, tag), (SpellChecker::WordRange {}));
}

class TextSpellingTest : public TextEditingTest { };

TEST_F(TextSpellingTest, ThePassGoesThroughThePageInReadingOrderRecordingOnlyChanges)
{
    const auto a = addText(Rect(50, 660, 200, 40), QStringLiteral("Fine words here"));
    const auto b = addText(Rect(300, 660, 200, 40), QStringLiteral("Anotherr text"));
    const auto c = addText(Rect(50, 460, 200, 40), QStringLiteral("Speling mistake"));
    SpellingPanel* panel = SpellingPanel::shared();
    ASSERT_TRUE(panel->panel());
    const int done = doneChanges();

    // The first text is clean; the second holds the first misspelt word.
    ASSERT_TRUE(app->sendAction("checkSpelling:", nullptr, nullptr));
    ASSERT_TRUE(b->isBeingEdited());
    EXPECT_FALSE(a->isBeingEdited());
    EXPECT_EQ(editorOf(*b)->textCursor().selectedText(), QStringLiteral("Anotherr"));
    EXPECT_EQ(panel->stringValue(), QStringLiteral("Anotherr"));
    EXPECT_EQ(doneChanges(), done);

    // Ignore: the pass goes on to the third text.
    QTest::mouseClick(panel->ignoreButton(), Qt::LeftButton);
    ASSERT_TRUE(c->isBeingEdited());
    EXPECT_FALSE(b->isBeingEdited());
    EXPECT_EQ(editorOf(*c)->textCursor().selectedText(), QStringLiteral("Speling"));
    EXPECT_EQ(doneChanges(), done);

    // The word corrected, Find Next completes the pass round the page: the
    // corrected text is the only step.
    QTest::keyClicks(editorOf(*c), QStringLiteral("Spelling"));
    QTest::mouseClick(panel->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(panel->stringValue(), QString());
    EXPECT_EQ(c->stringValue(), QStringLiteral("Spelling mistake"));
    EXPECT_EQ(doneChanges(), done + 1);
    EXPECT_EQ(menuTitle("undoChange:"), QStringLiteral("Undo End Editing"));
}

TEST_F(TextSpellingTest, CorrectPutsTheGuessChosenInPlaceOfTheWordAndGuessAsksForMore)
{
    const auto text = addText(Rect(50, 460, 200, 40), QStringLiteral("Speling mistake"));
    SpellingPanel* panel = SpellingPanel::shared();
    ASSERT_TRUE(panel->panel());
    ASSERT_TRUE(app->sendAction("checkSpelling:", nullptr, nullptr));
    ASSERT_TRUE(text->isBeingEdited());
    ASSERT_EQ(panel->stringValue(), QStringLiteral("Speling"));

    // A click on a guess puts it in the word field; Correct puts it in the text.
    QListWidget* guesses = panel->guessList();
    const QList<QListWidgetItem*> found = guesses->findItems(QStringLiteral("Spelling"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    QTest::mouseClick(guesses->viewport(), Qt::LeftButton, Qt::NoModifier,
        guesses->visualItemRect(found.front()).center());
    EXPECT_EQ(panel->correction(), QStringLiteral("Spelling"));
    QTest::mouseClick(panel->correctButton(), Qt::LeftButton);
    EXPECT_EQ(editorOf(*text)->toPlainText(), QStringLiteral("Spelling mistake"));

    // Guess: the guesses for a word typed in the field.
    panel->wordField()->setText(QStringLiteral("mistaek"));
    QTest::mouseClick(panel->guessButton(), Qt::LeftButton);
    EXPECT_FALSE(guesses->findItems(QStringLiteral("mistake"), Qt::MatchExactly).isEmpty());

    click(Point(500, 100));
    EXPECT_EQ(text->stringValue(), QStringLiteral("Spelling mistake"));
    undo();
    EXPECT_EQ(text->stringValue(), QStringLiteral("Speling mistake")) << "the correction is undone";
}

TEST_F(TextSpellingTest, WithoutADictionaryThePassSaysSoAndChecksNothing)
{
    const auto text = addText(Rect(50, 460, 200, 40), QStringLiteral("Speling mistake"));
    SpellChecker& checker = SpellChecker::shared();
    const QString language = checker.language();
    checker.unloadDictionary();
    QString said;
    whenModal([&said](QWidget* alert) {
        for (const QLabel* label : alert->findChildren<QLabel*>())
            said += label->text();
        QTest::mouseClick(alert->findChild<QPushButton*>(QStringLiteral("AlertDefaultButton")), Qt::LeftButton);
    });
    app->sendAction("checkSpelling:", nullptr, nullptr);
    checker.setLanguage(language);
    EXPECT_TRUE(said.contains(QLatin1String("No spelling dictionary is installed"))) << said.toStdString();
    EXPECT_FALSE(text->isBeingEdited()) << "nothing was checked";
    EXPECT_FALSE(page->isEditing());
}

TEST_F(TextSpellingTest, APageWithoutTextsEndsAtOnce)
{
    SpellingPanel::shared()->updateSpellingPanelWithMisspelledWord(QStringLiteral("old"));
    ASSERT_TRUE(app->sendAction("checkSpelling:", nullptr, nullptr));
    EXPECT_EQ(SpellingPanel::shared()->stringValue(), QString());
    EXPECT_FALSE(page->isEditing());
}

} // namespace
} // namespace moldra::test
