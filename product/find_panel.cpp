/*
 * Runs a shared find panel, built in code on first use, that searches the text view holding the
 * focus in the main window. The buttons, the Return key and the registered actions end in the same
 * few methods, which pass a direction down to findInDirection(). That method reads the search
 * string and the case option straight from the panel's controls, then selects the match or beeps.
 * The target text is looked up afresh for each search, so the panel keeps no pointer to it.
 */
#include "product/find_panel.h"

#include "framework/text_finder.h"
#include "platform/application.h"
#include "platform/logging.h"
#include "platform/panel.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace moldra {

MOLDRA_DEFINE_CLASS(FindPanel, Object, 0,
    info.addAction("findNext:", actionOf(&FindPanel::findNext));
    info.addAction("findPrevious:", actionOf(&FindPanel::findPrevious));
    info.addAction("findNextReturn:", actionOf(&FindPanel::findNextReturn));
    info.addAction("enterSelection:", actionOf(&FindPanel::enterSelection));
    info.addAction("makeKeyAndOrderFront:", actionOf(&FindPanel::makeKeyAndOrderFront));
    info.addAction("orderOut:", actionOf(&FindPanel::orderOut));)

FindPanel::FindPanel() = default;

FindPanel::~FindPanel() = default;

// Returns null when the panel can't be built. The static pointer is set only after loadNib()
// succeeds, so a failed call leaves it null and the next call tries again.
FindPanel* FindPanel::sharedInstance()
{
    // Never freed: the one panel lives as long as the program.
    static FindPanel* shared = nullptr;
    if (!shared) {
        auto* made = new FindPanel;
        if (!made->loadNib()) {
            qCWarning(lcApp, "Can't find FindPanel.nib!");
            delete made;
            return nullptr;
        }
        shared = made;
        shared->rememberLocation();
    }
    return shared;
}

// Builds the window and its controls. The member pointers are set only at the end, so an early
// return leaves the panel without a window, a state the other methods check for.
bool FindPanel::loadNib()
{
    // Widgets need a QApplication; a plain QCoreApplication, as in a program without a user
    // interface, fails the cast.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    auto panel = std::make_unique<Panel>(Rect(0, 0, 320, 90), TitledWindowMask | ClosableWindowMask);
    panel->setTitle(localizedString(QStringLiteral("FindPanel"), QStringLiteral("Find")));
    panel->widget()->setObjectName(QStringLiteral("FindPanel"));
    auto* content = new QWidget;
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("FindText"));
    auto* ignoreCase = new QCheckBox(localizedString(QStringLiteral("FindPanel"), QStringLiteral("Ignore Case")), content);
    ignoreCase->setObjectName(QStringLiteral("IgnoreCaseButton"));
    auto* previous = new QPushButton(localizedString(QStringLiteral("FindPanel"), QStringLiteral("Previous")), content);
    previous->setObjectName(QStringLiteral("FindPreviousButton"));
    auto* next = new QPushButton(localizedString(QStringLiteral("FindPanel"), QStringLiteral("Next")), content);
    next->setObjectName(QStringLiteral("FindNextButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ignoreCase);
    buttons->addStretch();
    buttons->addWidget(previous);
    buttons->addWidget(next);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(field);
    layout->addLayout(buttons);
    // With content as the context object, these connections end when content is destroyed.
    QObject::connect(next, &QPushButton::clicked, content, [this] { findNext(nullptr); });
    QObject::connect(previous, &QPushButton::clicked, content, [this] { findPrevious(nullptr); });
    QObject::connect(field, &QLineEdit::returnPressed, content, [this] { findNextReturn(nullptr); });
    panel->setContentView(content);
    findText_ = field;
    ignoreCaseButton_ = ignoreCase;
    findNextButton_ = next;
    window_ = std::move(panel);
    return true;
}

void FindPanel::rememberLocation()
{
    if (!window_)
        return;
    // The frame saved under this name is applied first, and only then is the name set for
    // autosaving.
    window_->setFrameUsingName(QStringLiteral("Find"));
    window_->setFrameAutosaveName(QStringLiteral("Find"));
}

QString FindPanel::findString() const
{
    return findText_ ? findText_->text() : QString();
}

void FindPanel::setFindString(const QString& string)
{
    if (!findText_)
        return;
    // The new string is left selected, so typing replaces it.
    findText_->setText(string);
    findText_->selectAll();
}

// Asks the main window, not the find panel, for its first responder. Null when there is no
// application or main window, or when the focus is on something other than a QTextEdit.
QTextEdit* FindPanel::firstResponderText() const
{
    Application* app = Application::shared();
    Window* main = app ? app->mainWindow() : nullptr;
    return main ? dynamic_cast<QTextEdit*>(main->firstResponder()) : nullptr;
}

void FindPanel::findInDirection(QTextEdit* text, int direction)
{
    if (!text) {
        QApplication::beep();
        return;
    }
    const QString whole = text->toPlainText();
    // Only 1 means backwards; any other value searches forwards. For a text of 12 characters the
    // start range is {12, 0} backwards and {0, 0} forwards.
    const bool backwards = direction == 1;
    // The whole text is searched, from its start forwards or its end
    // backwards, whatever is selected.
    const TextRange from = backwards ? TextRange {whole.size(), 0} : TextRange {0, 0};
    const bool ignoreCase = ignoreCaseButton_ && ignoreCaseButton_->isChecked();
    const TextRange found = findStringInText(whole, findString(), from, ignoreCase, backwards, false);
    // A zero length stands for no match, and the text's selection is left as it was.
    if (found.length == 0) {
        QApplication::beep();
        return;
    }
    // textCursor() returns a copy, so the selection changes only at setTextCursor(). A match at 5
    // of length 3 puts the anchor at 5 and the position at 8.
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(int(found.location));
    cursor.setPosition(int(found.location + found.length), QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
}

void FindPanel::findDirection(int direction)
{
    findInDirection(firstResponderText(), direction);
}

void FindPanel::findNext(Object*)
{
    findDirection(0);
}

void FindPanel::findPrevious(Object*)
{
    findDirection(1);
}

// Clicking the button runs findNext() through its clicked connection before click() returns, so
// the search is done by the time the panel is ordered out. The panel goes away whether or not
// there was a match.
void FindPanel::findNextReturn(Object*)
{
    if (findNextButton_)
        findNextButton_->click();
    orderOut(nullptr);
}

void FindPanel::enterSelection(Object*)
{
    QTextEdit* text = firstResponderText();
    if (!text) {
        QApplication::beep();
        return;
    }
    // With nothing selected in the text, this empties the find field.
    setFindString(text->textCursor().selectedText());
}

void FindPanel::makeKeyAndOrderFront(Object*)
{
    if (!window_)
        return;
    window_->makeKeyAndOrderFront();
    if (findText_)
        findText_->selectAll();
}

void FindPanel::orderOut(Object*)
{
    if (window_)
        window_->orderOut();
}

} // namespace moldra
