// The spelling panel: the word the last check found (empty once a pass is
// complete), the checker's guesses for it, and buttons that send
// "checkSpelling:" (Find Next), "ignoreSpelling:" (Ignore) and
// "changeSpelling:" (Correct) along the main window's responder chain with
// the panel as sender; its string value is the word shown, its correction
// the word in its field (a guess clicked in the list, or typed). Guess
// shows the guesses for the word in the field.
#pragma once

#include "platform/object.h"

#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace moldra {

class Window;

class SpellingPanel : public Object {
    MOLDRA_OBJECT(SpellingPanel)
public:
    SpellingPanel();
    ~SpellingPanel() override;

    // The program's panel, made on first use and never destroyed.
    static SpellingPanel* shared();

    void updateSpellingPanelWithMisspelledWord(const QString& word);
    // The word shown.
    const QString& stringValue() const { return word_; }
    QStringList guesses() const;
    // The word Correct puts in the misspelt word's place.
    QString correction() const;

    // Brings the panel to the front (built on first use; none without
    // widgets).
    void orderFront();
    Window* panel();
    QPushButton* findNextButton() const { return findNext_; }
    QPushButton* ignoreButton() const { return ignore_; }
    QPushButton* correctButton() const { return correct_; }
    QPushButton* guessButton() const { return guess_; }
    QListWidget* guessList() const { return guesses_; }
    QLineEdit* wordField() const { return wordField_; }

private:
    void send(const char* action);

    QString word_;
    std::unique_ptr<Window> panel_;
    QLineEdit* wordField_ = nullptr;
    QListWidget* guesses_ = nullptr;
    QPushButton* findNext_ = nullptr;
    QPushButton* ignore_ = nullptr;
    QPushButton* correct_ = nullptr;
    QPushButton* guess_ = nullptr;
};

} // namespace moldra
