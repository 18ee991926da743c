/*
 * Searches and replaces in the QTextEdit that is first responder of the main window, driven by a
 * find panel built on first use. The find actions first take the string from the panel's field,
 * then find calls findStringInText and selects the hit, leaving its outcome in
 * lastFindWasSuccessful_. replaceAll uses the same search, backwards, to collect positions before
 * it edits. The find string is exchanged with a process-wide pasteboard string when the
 * application becomes active or inactive, and a changed flag decides whether it is written back.
 */
#include "framework/text_finder.h"

#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/panel.h"
#include "platform/qt_application.h"
#include "platform/responder.h"
#include "platform/string_table.h"
#include "platform/window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <vector>

namespace moldra {

MOLDRA_DEFINE_CLASS(TextFinder, Object, 0,
    info.addAction("orderFrontFindPanel:", actionOf(&TextFinder::orderFrontFindPanel));
    info.addAction("findNext:", actionOf(&TextFinder::findNext));
    info.addAction("findPrevious:", actionOf(&TextFinder::findPrevious));
    info.addAction("findNextAndOrderFindPanelOut:", actionOf(&TextFinder::findNextAndOrderFindPanelOut));
    info.addAction("replace:", actionOf(&TextFinder::replace));
    info.addAction("replaceAndFind:", actionOf(&TextFinder::replaceAndFind));
    info.addAction("replaceAll:", actionOf(&TextFinder::replaceAll));)

Q_LOGGING_CATEGORY(lcTextFinder, "moldra.find")

namespace {

// Shared by the finders of the process; a function-local static is built on the first call,
// whatever order files are initialised in.
QString& findPasteboard()
{
    static QString string;
    return string;
}

// Set by sharedInstance and compared in loadUI, where only this finder's panel gets a frame
// autosave name.
TextFinder* sharedFinder = nullptr;

QString findPanelString(const char* key)
{
    return localizedString(QStringLiteral("FindPanel"), QString::fromLatin1(key));
}

} // namespace

// Searches outward from the selection: forwards from its end, backwards from its start, then with
// wrap in the part on its other side. Text overlapping the selection is not a hit. In "one two
// one" with {0, 3} selected, the search for "one" starts at 3 and finds 8; from {8, 3} it finds
// nothing after 11 and wraps round to 0.
TextRange findStringInText(QStringView text, QStringView string, TextRange selection, bool ignoreCase,
    bool backwards, bool wrap)
{
    const qsizetype n = string.size();
    const qsizetype length = text.size();
    if (n == 0)
        return {};
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Brings a selection outside the text into 0 <= p <= after <= length: {12, 5} in a text of 10
    // gives 10 and 10.
    const qsizetype p = std::clamp<qsizetype>(selection.location, 0, length);
    const qsizetype after = std::clamp<qsizetype>(selection.location + selection.length, p, length);
    // The first or last occurrence lying wholly within [from, to).
    auto first = [&](qsizetype from, qsizetype to) -> qsizetype {
        // Cutting the text at `to` keeps out a hit that would run past it.
        const qsizetype at = text.left(to).indexOf(string, from, cs);
        return at;
    };
    auto last = [&](qsizetype from, qsizetype to) -> qsizetype {
        // Without this test to - n could be negative, which lastIndexOf counts from the end of the
        // text.
        if (to - from < n)
            return -1;
        const qsizetype at = text.left(to).lastIndexOf(string, to - n, cs);
        // lastIndexOf goes on to the text's start, so a hit before `from` must be refused.
        return at >= from ? at : -1;
    };
    qsizetype at = backwards ? last(0, p) : first(after, length);
    if (at < 0 && wrap)
        at = backwards ? last(after, length) : first(0, p);
    if (at < 0)
        return {};
    return { at, n };
}

TextFinder::TextFinder()
{
    // The handlers capture this, so the destructor has to remove them.
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, [this](const auto&) { appDidActivate(); }, applicationDidBecomeActiveNotification());
    center.addObserver(this, [this](const auto&) { appWillDeactivate(); }, applicationDidResignActiveNotification());
    loadFindStringFromPasteboard();
}

TextFinder::~TextFinder()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

TextFinder* TextFinder::sharedInstance()
{
    // Held by a pointer that is never deleted, so the shared finder lives until the process ends.
    static auto* finder = new std::shared_ptr<TextFinder>(std::make_shared<TextFinder>());
    sharedFinder = finder->get();
    return sharedFinder;
}

QString TextFinder::findPasteboardString()
{
    return findPasteboard();
}

void TextFinder::setFindPasteboardString(const QString& string)
{
    findPasteboard() = string;
}

void TextFinder::appDidActivate()
{
    loadFindStringFromPasteboard();
}

void TextFinder::appWillDeactivate()
{
    loadFindStringToPasteboard();
}

void TextFinder::loadFindStringFromPasteboard()
{
    const QString string = findPasteboard();
    if (string.isEmpty())
        return;
    setFindString(string);
    // Must follow setFindString, which sets the flag on a change: the two strings are equal now,
    // so there is nothing to write back.
    findStringChangedSinceLastPasteboardUpdate_ = false;
}

void TextFinder::loadFindStringToPasteboard()
{
    // Without a change of its own, the finder must not overwrite a string that was put there
    // through setFindPasteboardString.
    if (!findStringChangedSinceLastPasteboardUpdate_)
        return;
    findPasteboard() = findString_;
    findStringChangedSinceLastPasteboardUpdate_ = false;
}

void TextFinder::setFindString(const QString& string)
{
    if (string == findString_)
        return;
    findString_ = string;
    if (findTextField_) {
        findTextField_->setText(string);
        findTextField_->selectAll();
    }
    findStringChangedSinceLastPasteboardUpdate_ = true;
}

bool TextFinder::loadUI()
{
    if (panel_)
        return true;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCWarning(lcTextFinder) << "Failed to load FindPanel.nib";
        QApplication::beep();
        return false;
    }
    auto panel = std::make_unique<Panel>(Rect(0, 0, 380, 150), TitledWindowMask | ClosableWindowMask);
    panel->widget()->setObjectName(QStringLiteral("FindPanel"));
    panel->setTitle(QStringLiteral("Find"));

    auto* content = new QWidget;
    auto* findField = new QLineEdit(content);
    findField->setObjectName(QStringLiteral("FindTextField"));
    auto* replaceField = new QLineEdit(content);
    replaceField->setObjectName(QStringLiteral("ReplaceTextField"));
    auto* ignoreCase = new QCheckBox(QStringLiteral("Ignore Case"), content);
    ignoreCase->setObjectName(QStringLiteral("IgnoreCaseButton"));
    auto* entire = new QRadioButton(QStringLiteral("Entire File"), content);
    entire->setObjectName(QStringLiteral("EntireFileScope"));
    entire->setChecked(true);
    auto* inSelection = new QRadioButton(QStringLiteral("Selection"), content);
    inSelection->setObjectName(QStringLiteral("SelectionScope"));
    // replaceAll reads these ids through checkedId. "Entire File" is checked above, so there is a
    // choice from the start.
    auto* scope = new QButtonGroup(content);
    scope->addButton(entire, entireTextTag);
    scope->addButton(inSelection, selectionTag);
    auto* status = new QLabel(content);
    status->setObjectName(QStringLiteral("StatusField"));

    auto button = [content](const char* title, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(title), content);
        b->setObjectName(QString::fromLatin1(name));
        // Return in the find field is handled by the connection below; in a QDialog an
        // auto-default button would answer it too.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* replaceAllButton = button("Replace All", "ReplaceAllButton");
    QPushButton* replaceButton = button("Replace", "ReplaceButton");
    // "&&": Qt reads a single "&" as the mark of a mnemonic.
    QPushButton* replaceAndFindButton = button("Replace && Find", "ReplaceAndFindButton");
    QPushButton* previousButton = button("Previous", "FindPreviousButton");
    QPushButton* nextButton = button("Next", "FindNextButton");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Find:"), content), 0, 0);
    grid->addWidget(findField, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Replace with:"), content), 1, 0);
    grid->addWidget(replaceField, 1, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(ignoreCase);
    options->addStretch();
    options->addWidget(entire);
    options->addWidget(inSelection);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { replaceAllButton, replaceButton, replaceAndFindButton, previousButton, nextButton })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addWidget(status);
    layout->addLayout(buttons);

    QObject::connect(nextButton, &QPushButton::clicked, content, [this] { findNext(nullptr); });
    QObject::connect(previousButton, &QPushButton::clicked, content, [this] { findPrevious(nullptr); });
    QObject::connect(replaceButton, &QPushButton::clicked, content, [this] { replace(nullptr); });
    QObject::connect(replaceAndFindButton, &QPushButton::clicked, content, [this] { replaceAndFind(nullptr); });
    QObject::connect(replaceAllButton, &QPushButton::clicked, content, [this] { replaceAll(nullptr); });
    QObject::connect(findField, &QLineEdit::returnPressed, content, [this] { findNextAndOrderFindPanelOut(nullptr); });
    panel->setContentView(content);

    findTextField_ = findField;
    replaceTextField_ = replaceField;
    ignoreCaseButton_ = ignoreCase;
    findNextButton_ = nextButton;
    replaceAllScopeMatrix_ = scope;
    statusField_ = status;
    // Only the shared finder uses the name, so that other finders do not compete for the frame
    // saved as "Find".
    if (this == sharedFinder)
        panel->setFrameAutosaveName(QStringLiteral("Find"));
    panel_ = std::move(panel);
    // setFindString could not reach the field before it existed, so the string is copied in now.
    findTextField_->setText(findString_);
    return true;
}

Window* TextFinder::findPanel()
{
    loadUI();
    return panel_.get();
}

QTextEdit* TextFinder::textObjectToSearchIn() const
{
    // The main window is asked, not the key one, because orderFrontFindPanel makes the find panel
    // key. The answer is null when the first responder is something other than a QTextEdit.
    Application* app = Application::shared();
    Window* main = app ? app->mainWindow() : nullptr;
    return main ? dynamic_cast<QTextEdit*>(main->firstResponder()) : nullptr;
}

void TextFinder::orderFrontFindPanel(Object*)
{
    Window* panel = findPanel();
    if (!panel)
        return;
    findTextField_->selectAll();
    panel->makeKeyAndOrderFront();
}

void TextFinder::takeSearchStringFromField()
{
    // The field wins once the panel exists; before that, the string already held, such as one from
    // the pasteboard, is searched for.
    if (findTextField_)
        setFindString(findTextField_->text());
}

void TextFinder::setStatus(const QString& text)
{
    if (statusField_)
        statusField_->setText(text);
}

void TextFinder::notFound()
{
    QApplication::beep();
    setStatus(findPanelString("Not found"));
}

void TextFinder::findNext(Object*)
{
    takeSearchStringFromField();
    find(true);
}

void TextFinder::findPrevious(Object*)
{
    takeSearchStringFromField();
    find(false);
}

bool TextFinder::find(bool forwards)
{
    // Reset first, so that a miss does not leave the outcome of the previous search.
    lastFindWasSuccessful_ = false;
    QTextEdit* text = textObjectToSearchIn();
    if (text && !text->document()->isEmpty() && !findString_.isEmpty()) {
        const QTextCursor cursor = text->textCursor();
        const TextRange selection { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
        const bool ignoreCase = ignoreCaseButton_ && ignoreCaseButton_->isChecked();
        // Offsets in the plain text serve as cursor positions, because toPlainText turns each
        // paragraph separator into one line break.
        const TextRange found = findStringInText(text->document()->toPlainText(), findString_, selection, ignoreCase,
            !forwards, true);
        if (found.length > 0) {
            QTextCursor select(text->document());
            select.setPosition(int(found.location));
            select.setPosition(int(found.location + found.length), QTextCursor::KeepAnchor);
            text->setTextCursor(select);
            text->ensureCursorVisible();
            lastFindWasSuccessful_ = true;
        }
    }
    if (lastFindWasSuccessful_)
        setStatus(QString());
    else
        notFound();
    return lastFindWasSuccessful_;
}

void TextFinder::findNextAndOrderFindPanelOut(Object*)
{
    // click() runs the connected findNext before it returns, so the result can be read next. A
    // miss keeps the panel open with the string selected for retyping.
    if (findNextButton_)
        findNextButton_->click();
    else
        findNext(nullptr);
    if (lastFindWasSuccessful_) {
        if (panel_)
            panel_->orderOut();
    } else if (findTextField_) {
        findTextField_->selectAll();
    }
}

void TextFinder::replace(Object*)
{
    QTextEdit* text = textObjectToSearchIn();
    if (!text) {
        QApplication::beep();
    } else {
        QTextCursor cursor = text->textCursor();
        // insertText replaces the selection, or inserts at the cursor when there is none. The
        // cursor then stands behind the new text, which is where replaceAndFind searches on.
        cursor.insertText(replaceTextField_ ? replaceTextField_->text() : QString());
        text->setTextCursor(cursor);
    }
    setStatus(QString());
}

void TextFinder::replaceAndFind(Object* sender)
{
    replace(sender);
    findNext(sender);
}

void TextFinder::replaceAll(Object*)
{
    QTextEdit* text = textObjectToSearchIn();
    if (!text) {
        QApplication::beep();
        return;
    }
    const bool entire = !replaceAllScopeMatrix_ || replaceAllScopeMatrix_->checkedId() == entireTextTag;
    const QTextCursor selection = text->textCursor();
    const QString all = text->document()->toPlainText();
    qsizetype start = entire ? 0 : selection.selectionStart();
    qsizetype end = entire ? all.size() : selection.selectionEnd();
    takeSearchStringFromField();
    const bool ignoreCase = ignoreCaseButton_ && ignoreCaseButton_->isChecked();
    const QString replacement = replaceTextField_ ? replaceTextField_->text() : QString();

    // The occurrences from the last backwards, each wholly within the range
    // and before the one after it, so a replacement is never searched again.
    std::vector<qsizetype> found;
    // Read after takeSearchStringFromField, which may change the string.
    const qsizetype n = findString_.size();
    while (n > 0) {
        // The text is cut at `end`, so hits do not overlap. For "aa" in "aaaa" the hits are 2,
        // then 0 with `end` at 2; with `end` at 0 nothing fits and the loop stops.
        const TextRange at = findStringInText(QStringView(all).left(end), findString_, { end, 0 }, ignoreCase, true,
            false);
        if (at.length == 0 || at.location < start)
            break;
        found.push_back(at.location);
        end = at.location;
    }
    if (!found.empty()) {
        QTextCursor cursor(text->document());
        // The edit block makes all replacements one undo step. They run from the last hit to the
        // first, so an edit moves only text behind it and the positions still to come stay valid.
        cursor.beginEditBlock();
        for (const qsizetype at : found) {
            cursor.setPosition(int(at));
            cursor.setPosition(int(at + n), QTextCursor::KeepAnchor);
            cursor.insertText(replacement);
        }
        cursor.endEditBlock();
    }
    // The count is put in for %d after the text is looked up, so three hits give "3 replaced" when
    // it is not translated.
    if (found.empty())
        notFound();
    else
        setStatus(findPanelString("%d replaced").replace(QStringLiteral("%d"), QString::number(found.size())));
}

} // namespace moldra
