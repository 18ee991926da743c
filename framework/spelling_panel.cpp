/*
 * Shows a misspelt word with suggestions for it and turns button clicks into spelling actions for
 * the application to dispatch. The word is kept apart from the widgets, so it can be set before
 * the window exists; panel() builds the window on the first request and then fills it from the
 * kept word. Receivers of the actions get the panel as sender and can read the word and its
 * correction from it.
 */
#include "framework/spelling_panel.h"

#include "platform/application.h"
#include "platform/panel.h"
#include "platform/spell_checker.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(SpellingPanel, Object, 0)

SpellingPanel::SpellingPanel() = default;
SpellingPanel::~SpellingPanel() = default;

SpellingPanel* SpellingPanel::shared()
{
    // The shared pointer is itself allocated and left alone, so no destructor runs during static
    // teardown, when the Qt application may already be gone.
    static auto* panel = new std::shared_ptr<SpellingPanel>(std::make_shared<SpellingPanel>());
    return panel->get();
}

// Before the window is built only the word is stored; panel() calls this again to fill the
// widgets.
void SpellingPanel::updateSpellingPanelWithMisspelledWord(const QString& word)
{
    word_ = word;
    if (!wordField_)
        return;
    wordField_->setText(word);
    guesses_->clear();
    guesses_->addItems(SpellChecker::shared().guessesForWord(word));
}

// Looks up the stored word afresh, so the result can differ from the list after Guess was clicked
// on an edited field.
QStringList SpellingPanel::guesses() const
{
    return SpellChecker::shared().guessesForWord(word_);
}

// Empty until the window has been built.
QString SpellingPanel::correction() const
{
    return wordField_ ? wordField_->text().trimmed() : QString();
}

void SpellingPanel::orderFront()
{
    if (Window* window = panel())
        window->orderFront();
}

Window* SpellingPanel::panel()
{
    if (panel_)
        return panel_.get();
    // Widgets need a QApplication; with a plain QCoreApplication or none, nothing is built and a
    // later call tries again.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 260, 220), TitledWindowMask | ClosableWindowMask);
    panel->widget()->setObjectName(QStringLiteral("SpellingPanel"));
    panel->setTitle(QStringLiteral("Spelling"));
    auto* content = new QWidget;
    wordField_ = new QLineEdit(content);
    wordField_->setObjectName(QStringLiteral("SpellingWordField"));
    // The correction is typed here, or a guess clicked in the list.
    guesses_ = new QListWidget(content);
    guesses_->setObjectName(QStringLiteral("SpellingGuesses"));
    findNext_ = new QPushButton(QStringLiteral("Find Next"), content);
    findNext_->setObjectName(QStringLiteral("SpellingFindNextButton"));
    ignore_ = new QPushButton(QStringLiteral("Ignore"), content);
    ignore_->setObjectName(QStringLiteral("SpellingIgnoreButton"));
    correct_ = new QPushButton(QStringLiteral("Correct"), content);
    correct_->setObjectName(QStringLiteral("SpellingCorrectButton"));
    guess_ = new QPushButton(QStringLiteral("Guess"), content);
    guess_->setObjectName(QStringLiteral("SpellingGuessButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ignore_);
    buttons->addWidget(guess_);
    buttons->addWidget(correct_);
    buttons->addStretch();
    buttons->addWidget(findNext_);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(wordField_);
    layout->addWidget(guesses_, 1);
    layout->addLayout(buttons);
    // With content as context, these connections end when it is destroyed, and the lambdas no
    // longer reach its widgets.
    QObject::connect(findNext_, &QPushButton::clicked, content, [this] { send("checkSpelling:"); });
    QObject::connect(ignore_, &QPushButton::clicked, content, [this] {
        // Ignoring comes first, while stringValue() still gives the word to ignore; the check that
        // follows may replace it.
        send("ignoreSpelling:");
        send("checkSpelling:");
    });
    QObject::connect(correct_, &QPushButton::clicked, content, [this] { send("changeSpelling:"); });
    QObject::connect(guess_, &QPushButton::clicked, content, [this] {
        guesses_->clear();
        // Uses the field's text, so an edited word can be looked up; the stored word stays
        // unchanged.
        guesses_->addItems(SpellChecker::shared().guessesForWord(correction()));
    });
    QObject::connect(guesses_, &QListWidget::currentTextChanged, content, [this](const QString& guess) {
        // The text is empty when the list has no current row, and the field then keeps its word.
        if (!guess.isEmpty())
            wordField_->setText(guess);
    });
    panel->setContentView(content);
    panel->setFloatingPanel(true);
    panel->setBecomesKeyOnlyIfNeeded(true);
    panel_ = std::move(panel);
    updateSpellingPanelWithMisspelledWord(word_);
    return panel_.get();
}

void SpellingPanel::send(const char* action)
{
    // The null target leaves it to the application to find a receiver; without an application the
    // click does nothing.
    if (Application* app = Application::shared())
        app->sendAction(action, nullptr, this);
}

} // namespace moldra
