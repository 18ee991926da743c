// The Find panel: finds the next or previous occurrence of a string in the
// text being edited (the main window's first responder, when that is a text
// editor), replaces the selection, and replaces every occurrence in the whole
// text or in the selection.
//
// The search string follows the find pasteboard, which is kept in this
// process (the desktop has no shared one): it is read when the application
// becomes active and written back when it resigns active and the string
// was changed here.
//
// An empty search string finds nothing: every text contains it everywhere,
// and Replace All would replace it without end.
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace moldra {

class Window;

// A range of characters: location and length.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const TextRange&) const = default;
};

// Searches `text` for `string` outside the selection: forwards from the
// selection's end (then, with wrap, before the selection), or backwards from
// its start (then, with wrap, after it). The occurrence lies wholly within
// the part searched; length 0 when none is found or the string is empty.
TextRange findStringInText(QStringView text, QStringView string, TextRange selection, bool ignoreCase,
    bool backwards, bool wrap);

class TextFinder : public Object {
    MOLDRA_OBJECT(TextFinder)
public:
    // The scope tag of Replace All that means the entire text.
    static constexpr int entireTextTag = 42;
    static constexpr int selectionTag = 43;

    TextFinder();
    ~TextFinder() override;

    // The one finder of the program, made on first use and never destroyed.
    static TextFinder* sharedInstance();

    // The in-process find pasteboard.
    static QString findPasteboardString();
    static void setFindPasteboardString(const QString& string);

    void appDidActivate();
    void appWillDeactivate();
    void loadFindStringFromPasteboard();
    void loadFindStringToPasteboard();

    const QString& findString() const { return findString_; }
    void setFindString(const QString& string);

    // Builds the panel on first use (false without widgets).
    bool loadUI();
    Window* findPanel();

    // The main window's first responder when it is a text editor.
    QTextEdit* textObjectToSearchIn() const;

    // Actions.
    void orderFrontFindPanel(Object* sender);
    void findNext(Object* sender);
    void findPrevious(Object* sender);
    void findNextAndOrderFindPanelOut(Object* sender);
    void replace(Object* sender);
    void replaceAndFind(Object* sender);
    void replaceAll(Object* sender);
    // Searches forwards or backwards; answers whether an occurrence was
    // found and selected.
    bool find(bool forwards);

    bool lastFindWasSuccessful() const { return lastFindWasSuccessful_; }
    // The panel's controls, for the product's menus and the tests; none
    // before the panel is built. Not owned.
    QLineEdit* findTextField() const { return findTextField_; }
    QLineEdit* replaceTextField() const { return replaceTextField_; }
    QCheckBox* ignoreCaseButton() const { return ignoreCaseButton_; }
    QPushButton* findNextButton() const { return findNextButton_; }
    QButtonGroup* replaceAllScopeMatrix() const { return replaceAllScopeMatrix_; }
    QLabel* statusField() const { return statusField_; }

private:
    void takeSearchStringFromField();
    void setStatus(const QString& text);
    void notFound();

    QString findString_;
    QLineEdit* findTextField_ = nullptr;
    QLineEdit* replaceTextField_ = nullptr;
    QCheckBox* ignoreCaseButton_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
    QButtonGroup* replaceAllScopeMatrix_ = nullptr;
    QLabel* statusField_ = nullptr;
    bool findStringChangedSinceLastPasteboardUpdate_ = false;
    bool lastFindWasSuccessful_ = false;
    std::unique_ptr<Window> panel_;
};

} // namespace moldra
