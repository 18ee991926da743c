// A small find panel for text views: finds the search string in the whole
// text of the main window's text editor (never from the selection on), the
// first occurrence forwards and the last backwards, and selects it. The
// Text menu's find items go to the framework's panel (framework/text_finder.h);
// this one is for views that want a panel of their own.
#pragma once

#include "platform/object.h"

#include <QString>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace moldra {

class Window;

class FindPanel : public Object {
    MOLDRA_OBJECT(FindPanel)
public:
    static constexpr bool neverMadeByName = true;

    FindPanel();
    ~FindPanel() override;

    // The one panel, built on first use; none without widgets (logged, and
    // tried again on the next call).
    static FindPanel* sharedInstance();
    static FindPanel* new_() { return sharedInstance(); }

    // The window keeps its place under the name "Find".
    void rememberLocation();

    QString findString() const;
    void setFindString(const QString& string);

    // The main window's first responder when it is a text editor.
    QTextEdit* firstResponderText() const;
    // Selects the first (direction 0) or last (1) occurrence in `text`;
    // beeps when there is no text or no occurrence.
    void findInDirection(QTextEdit* text, int direction);
    void findDirection(int direction);
    void findNext(Object* sender);
    void findPrevious(Object* sender);
    // Return in the search field: Find Next pressed, and the panel goes.
    void findNextReturn(Object* sender);
    // The selected text becomes the search string; beeps without a text.
    void enterSelection(Object* sender);
    void makeKeyAndOrderFront(Object* sender);
    void orderOut(Object* sender);

    Window* window() const { return window_.get(); }
    QLineEdit* findText() const { return findText_; }
    QCheckBox* ignoreCaseButton() const { return ignoreCaseButton_; }
    QPushButton* findNextButton() const { return findNextButton_; }

private:
    bool loadNib();

    std::unique_ptr<Window> window_;
    QLineEdit* findText_ = nullptr;
    QCheckBox* ignoreCaseButton_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
};

} // namespace moldra
