/*
 * Edits rich text in place on a page, in a Qt text editor that also answers the program's
 * responder messages. Changes to the text resize the editor to its content, and each resize or
 * move is reported to a delegate, which also hears of the selection, the end of editing and links
 * pasted or dropped. Checking and ignoring spelling go on to the canvas behind the editor, and
 * searching goes to a shared finder. Since resizing and resigning can call out and come back, two
 * flags stop them from running inside themselves.
 */
#include "framework/draw_spell_text.h"

#include "framework/app_roles.h"
#include "framework/ruler_view.h"
#include "framework/spelling_panel.h"
#include "framework/text_finder.h"
#include "framework/tiled_scroll_view.h"
#include "platform/pasteboard.h"
#include "platform/rtf_mime_data.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/text_ruler.h"
#include "platform/window.h"
#include "platform/url_pasteboard.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

namespace moldra {

// Cut, copy and paste are Qt slots without a sender, so lambdas fit them to the form of an action.
MOLDRA_DEFINE_CLASS(DrawSpellText, Responder, 0,
    info.addAction("checkSpelling:", actionOf(&DrawSpellText::checkSpelling));
    info.addAction("ignoreSpelling:", actionOf(&DrawSpellText::ignoreSpelling));
    info.addAction("changeSpelling:", actionOf(&DrawSpellText::changeSpelling));
    info.addAction("toggleRuler:", actionOf(&DrawSpellText::toggleRuler));
    info.addAction("updateRuler", actionOf(&DrawSpellText::updateRuler));
    info.addAction("changeFont:", actionOf(&DrawSpellText::changeFont));
    info.addAction("orderFrontFindPanel:", actionOf(&DrawSpellText::orderFrontFindPanel));
    info.addAction("findNext:", actionOf(&DrawSpellText::findNext));
    info.addAction("findPrevious:", actionOf(&DrawSpellText::findPrevious));
    info.addAction("enterSelection:", actionOf(&DrawSpellText::enterSelection));
    info.addAction("doFindSelection:", actionOf(&DrawSpellText::doFindSelection));
    info.addAction("jumpToSelection:", actionOf(&DrawSpellText::jumpToSelection));
    // The Edit menu's items reach the text view's own commands; the links
    // of the text travel with it (createMimeDataFromSelection,
    // insertFromMimeData).
    info.addAction("cut:", [](Object& editor, Object*) { static_cast<DrawSpellText&>(editor).cut(); });
    info.addAction("copy:", [](Object& editor, Object*) { static_cast<DrawSpellText&>(editor).copy(); });
    info.addAction("paste:", [](Object& editor, Object*) { static_cast<DrawSpellText&>(editor).paste(); });)

namespace {

// The name under which links are both written and looked for; copy and paste must use the same
// one.
QString linkMimeType()
{
    return pasteboardMimeType(QString::fromLatin1(kTextLinkPboardType));
}

} // namespace

// Looks at the formats offered, not at their content. Colours count here too; whether the data is
// really taken is left to the delegate.
bool isLinkDrag(const QMimeData& data)
{
    for (const QString& type : urlDropTypes())
        if (data.hasFormat(pasteboardMimeType(type)))
            return true;
    return data.hasColor() || data.hasUrls();
}

DrawSpellText::DrawSpellText(QWidget* parent)
    : QTextEdit(parent)
{
    // Typing and pasting reach sizeToFit through this signal.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { sizeToFit(); });
    // Both signals are needed: the caret can move with nothing selected, and a selection can be
    // dropped while the caret stays put.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { updateInspector(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { updateInspector(); });
}

DrawSpellText::~DrawSpellText()
{
    // A ruler left in the scroll view would keep its strip with no text.
    placeRuler(false);
    // The window must not keep a first responder that is gone.
    if (Window* shownIn = window(); shownIn && shownIn->firstResponder() == this)
        shownIn->makeFirstResponder(nullptr);
}

// Hides QWidget::window, so code here that wants the Qt top-level widget must name the base class.
Window* DrawSpellText::window() const
{
    return WindowWidget::windowOf(this);
}

// Goes from the window to its delegate and, if that is a document, to the document's view. A
// missing step gives null, which callers must expect.
Object* DrawSpellText::canvas() const
{
    const Window* shownIn = window();
    auto* document = shownIn ? dynamic_cast<DocumentRole*>(shownIn->delegate()) : nullptr;
    return document ? document->view() : nullptr;
}

// The canvas does the checking; an editor outside a document window does nothing.
void DrawSpellText::checkSpelling(Object* sender)
{
    if (Object* view = canvas())
        view->performAction("checkSpelling:", sender);
}

void DrawSpellText::ignoreSpelling(Object* sender)
{
    if (Object* view = canvas())
        view->performAction("ignoreSpelling:", sender);
}

// Puts the panel's correction in place of the selected word. Another sender, an empty selection or
// an empty correction changes nothing.
void DrawSpellText::changeSpelling(Object* sender)
{
    const auto* panel = dynamic_cast<SpellingPanel*>(sender);
    QTextCursor cursor = textCursor();
    if (!panel || !cursor.hasSelection() || panel->correction().isEmpty())
        return;
    cursor.insertText(panel->correction());
    // textCursor() gives a copy, so the editor's own caret moves only when the copy is set back.
    setTextCursor(cursor);
}

void DrawSpellText::changeFont(Object* sender)
{
    const auto* converter = dynamic_cast<const FontConversionRole*>(sender);
    if (!converter)
        return;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        // The converter is applied font by font, so a selection of mixed fonts keeps what the
        // conversion does not touch.
        convertFonts(cursor, [converter](const Font& font) { return converter->convertFont(font); });
    } else {
        // Without a selection there is no text to change; the converted font applies to what is
        // typed next.
        QTextCharFormat typing = currentCharFormat();
        setCharFormatFont(typing, converter->convertFont(fontOfCharFormat(typing)));
        setCurrentCharFormat(typing);
    }
    sizeToFit();
}

// --- The find panel -----------------------------------------------------------------

void DrawSpellText::orderFrontFindPanel(Object* sender)
{
    // The find commands go to one finder shared by the program, so its search string is not tied
    // to this editor.
    TextFinder::sharedInstance()->orderFrontFindPanel(sender);
}

void DrawSpellText::findNext(Object* sender)
{
    TextFinder::sharedInstance()->findNext(sender);
}

void DrawSpellText::findPrevious(Object* sender)
{
    TextFinder::sharedInstance()->findPrevious(sender);
}

void DrawSpellText::enterSelection(Object*)
{
    const QTextCursor cursor = textCursor();
    // An empty selection leaves the earlier search string in place and just beeps.
    if (!cursor.hasSelection()) {
        QApplication::beep();
        return;
    }
    // Paragraph breaks inside the selection come as U+2029.
    QString selected = cursor.selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    TextFinder* finder = TextFinder::sharedInstance();
    finder->setFindString(selected);
    if (QLineEdit* field = finder->findTextField())
        field->setText(selected);
}

void DrawSpellText::jumpToSelection(Object*)
{
    ensureCursorVisible();
}

// Runs for each caret or selection change; without a delegate nobody is told.
void DrawSpellText::updateInspector()
{
    if (FieldEditorDelegate* delegate = fieldDelegate())
        delegate->selectionChanged(*this);
}

// --- In place ----------------------------------------------------------------------

void DrawSpellText::setFieldDelegate(const std::shared_ptr<Object>& delegate)
{
    // Held weakly: the editor does not keep its delegate alive, and a delegate that is gone counts
    // as none.
    delegate_ = delegate;
}

FieldEditorDelegate* DrawSpellText::fieldDelegate() const
{
    // The lock ends with this call, so the pointer is meant for immediate use and must not be
    // stored.
    return dynamic_cast<FieldEditorDelegate*>(delegate_.lock().get());
}

// Tells the delegate that editing ended and always agrees to resign. The delegate may make the
// editor resign again while it cleans up; that inner call is answered at once and does not report
// the end twice.
bool DrawSpellText::resignFirstResponder()
{
    if (resigning_)
        return true;
    // Held for the whole call, so the delegate cannot disappear while it ends the editing.
    const std::shared_ptr<Object> held = delegate_.lock();
    auto* delegate = dynamic_cast<FieldEditorDelegate*>(held.get());
    if (!delegate)
        return true;
    resigning_ = true;
    // Clears the flag on leaving the function, even through an exception; a flag left set would
    // silence later ends of editing.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { resigning_ };
    delegate->textDidEndEditing(*this);
    return true;
}

void DrawSpellText::setContainerWidth(double width)
{
    // At least 1, because 0 stands for no width set.
    containerWidth_ = std::max(1.0, width);
    applyContainerWidth();
}

void DrawSpellText::clearContainerWidth()
{
    containerWidth_ = 0;
    setLineWrapMode(QTextEdit::WidgetWidth);
}

// Qt's fixed wrap width is a whole number, so the exact width is set on the document afterwards. A
// width of 100.4 gives Qt 101 and the document 100.4. Values already right are not set again,
// which avoids needless layouts.
void DrawSpellText::applyContainerWidth()
{
    // No width set: the editor wraps as Qt's editor does.
    if (containerWidth_ <= 0)
        return;
    if (lineWrapMode() != QTextEdit::FixedPixelWidth)
        setLineWrapMode(QTextEdit::FixedPixelWidth);
    const int whole = std::max(1, int(std::ceil(containerWidth_)));
    if (lineWrapColumnOrWidth() != whole)
        setLineWrapColumnOrWidth(whole);
    if (document()->textWidth() != containerWidth_)
        document()->setTextWidth(containerWidth_);
}

// Fits the widget to its laid-out text within the minimum and maximum sizes. A direction that is
// not resizable keeps its present size, and an editor without a parent is left alone.
void DrawSpellText::sizeToFit()
{
    if (sizing_ || !parentWidget())
        return;
    // The resize below reaches the delegate through resizeEvent, and a call that comes back from
    // there must end at once.
    sizing_ = true;
    applyContainerWidth();
    const QTextDocument* text = document();
    double w = width();
    if (horizontallyResizable_) {
        // As wide as the longest line, which wraps at the container width.
        w = std::ceil(text->idealWidth()) + 1;
        // The upper limit is raised to the minimum if it is smaller, since std::clamp is undefined
        // for crossed limits: with a minimum of 50 and a maximum of 0 the width is 50.
        w = std::clamp(w, double(minSize_.width), std::max(double(minSize_.width), double(maxSize_.width)));
    }
    double h = height();
    if (verticallyResizable_) {
        h = std::ceil(text->size().height());
        h = std::clamp(h, double(minSize_.height), std::max(double(minSize_.height), double(maxSize_.height)));
    }
    const QSize size(int(std::lround(w)), int(std::lround(h)));
    if (size != this->size())
        resize(size);
    sizing_ = false;
}

// Removes frame, margins, scroll bars and background, so that the text lies on the page and the
// page shows through.
void DrawSpellText::setUpForEditingInPlace()
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette transparent = palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    transparent.setColor(QPalette::Window, Qt::transparent);
    setPalette(transparent);
    // With its own undo off, the editor also passes the undo and redo keys on; see event.
    setUndoRedoEnabled(false);
    setAcceptRichText(true);
}

void DrawSpellText::toggleRuler(Object*)
{
    // The wish is kept even where no scroll view is found to show the ruler.
    rulerVisible_ = !rulerVisible_;
    placeRuler(rulerVisible_);
}

void DrawSpellText::updateRuler(Object*)
{
    if (ruler_)
        ruler_->update();
}

TextRuler* DrawSpellText::ruler() const
{
    return rulerVisible_ ? ruler_.data() : nullptr;
}

void DrawSpellText::placeRuler(bool show)
{
    if (!show) {
        // The ruler is taken out only while the scroll view still shows this one; another editor
        // may have put its own there.
        if (ruler_)
            if (auto* scroll = dynamic_cast<TiledScrollView*>(ruler_->parentWidget()); scroll && scroll->textRuler() == ruler_)
                scroll->setTextRuler(nullptr);
        return;
    }
    TiledScrollView* scroll = nullptr;
    // Takes the nearest enclosing scroll view of the right kind, however deep the editor lies in
    // it.
    for (QWidget* up = parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = dynamic_cast<TiledScrollView*>(up);
    // Not placed in a scroll view: nowhere to show it.
    if (!scroll)
        return;
    // Made on first showing and used again while it exists; the scroll view is its parent.
    if (!ruler_)
        ruler_ = new TextRuler(scroll);
    ruler_->setEditor(this);
    // The ruler follows the canvas's units; without a canvas that has units it keeps those it has.
    if (const auto* client = dynamic_cast<const RulerClientRole*>(canvas()))
        ruler_->setUnits(client->units());
    scroll->setTextRuler(ruler_);
}

void DrawSpellText::frameChanged()
{
    if (!parentWidget())
        return;
    if (FieldEditorDelegate* delegate = fieldDelegate())
        delegate->editorFrameChanged(*this);
}

bool DrawSpellText::event(QEvent* event)
{
    // Qt asks the focused widget first whether it wants a shortcut key. Ignoring the question,
    // while reporting it handled, keeps QTextEdit from claiming undo and redo, so the program's
    // own shortcuts can get them.
    if (event->type() == QEvent::ShortcutOverride && !isUndoRedoEnabled()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void DrawSpellText::resizeEvent(QResizeEvent* event)
{
    // Qt's handling goes first; then the exact wrap width is made sure of, and the delegate is
    // told last, when the layout is settled.
    QTextEdit::resizeEvent(event);
    applyContainerWidth();
    updateRuler(nullptr);
    frameChanged();
}

void DrawSpellText::moveEvent(QMoveEvent* event)
{
    QTextEdit::moveEvent(event);
    updateRuler(nullptr);
    frameChanged();
}

// --- The pasteboard ------------------------------------------------------------------

bool DrawSpellText::canInsertFromMimeData(const QMimeData* source) const
{
    // Data with neither RTF nor text, such as a lone picture, is refused.
    return source && (!rtfOfMimeData(source).isEmpty() || source->hasText());
}

// Replaces the selection with the RTF if there is any and rich text is allowed, else with the
// plain text in the current typing format.
void DrawSpellText::insertFromMimeData(const QMimeData* source)
{
    if (!source)
        return;
    QTextCursor cursor = textCursor();
    // Taken before the insertion, because the new text begins where the replaced selection began.
    const int from = cursor.selectionStart();
    const QByteArray rtf = rtfOfMimeData(source);
    if (acceptRichText() && isRTFData(rtf)) {
        // Groups removing and inserting into one change, so the document does not report the state
        // between them.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertRTF(rtf, cursor);
        cursor.endEditBlock();
    } else if (source->hasText()) {
        cursor.insertText(source->text(), currentCharFormat());
    }
    // The links copied with the text come back over the characters pasted;
    // text copied without links brings none (the copy replaced them all).
    FieldEditorDelegate* delegate = fieldDelegate();
    // The range is counted from the start noted above: text pasted at 10 that leaves the cursor at
    // 15 gives position 10 and length 5.
    if (delegate && source->hasFormat(linkMimeType()))
        delegate->insertPastedLinks(*this, source->data(linkMimeType()), from, cursor.position() - from);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Offers the selection as plain text, as RTF for its fonts and, if the delegate has any, with its
// links. An empty selection gives an empty object rather than null.
QMimeData* DrawSpellText::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return data;
    // Taken from a fragment, because its plain text has ordinary line breaks where selectedText
    // has U+2029.
    data->setText(cursor.selection().toPlainText());
    data->setData(QStringLiteral("text/rtf"), writeRTF(*document(), cursor.selectionStart(), cursor.selectionEnd()));
    if (const FieldEditorDelegate* delegate = fieldDelegate()) {
        const QByteArray links = delegate->linkDataForRange(*this, cursor.selectionStart(), cursor.selectionEnd());
        if (!links.isEmpty())
            data->setData(linkMimeType(), links);
    }
    return data;
}

// Tells whether the drag is the delegate's concern. The answer in accepted is set only when this
// returns true; on false the caller leaves the event to QTextEdit.
bool DrawSpellText::isDelegatesDrag(const QMimeData* data, bool* accepted) const
{
    const FieldEditorDelegate* delegate = fieldDelegate();
    if (!data || !delegate || !isLinkDrag(*data))
        return false;
    *accepted = delegate->acceptsLinkDrop(*this, *data);
    return true;
}

namespace {

// A link dragged over the text being edited is the editor's to take or
// refuse: a refusal is an accepted event without an action, so that the
// drag does not go on to the page behind the editor (which would link the
// whole text graphic instead).
void answerLinkDrag(QDropEvent& event, bool taken)
{
    event.setDropAction(taken ? Qt::CopyAction : Qt::IgnoreAction);
    event.accept();
}

} // namespace

void DrawSpellText::dragEnterEvent(QDragEnterEvent* event)
{
    bool accepted = false;
    if (!isDelegatesDrag(event->mimeData(), &accepted))
        return QTextEdit::dragEnterEvent(event);
    // Followed by the editor even where it would refuse the drop: the move
    // events say where it may land.
    answerLinkDrag(*event, accepted);
}

void DrawSpellText::dragMoveEvent(QDragMoveEvent* event)
{
    // Asked again at each move, so the cursor shown follows the delegate's current answer.
    bool accepted = false;
    if (!isDelegatesDrag(event->mimeData(), &accepted))
        return QTextEdit::dragMoveEvent(event);
    answerLinkDrag(*event, accepted);
}

void DrawSpellText::dropEvent(QDropEvent* event)
{
    bool accepted = false;
    if (!isDelegatesDrag(event->mimeData(), &accepted))
        return QTextEdit::dropEvent(event);
    // Not null here, since isDelegatesDrag has just found a delegate.
    FieldEditorDelegate* delegate = fieldDelegate();
    // A drop the delegate does not accept is not offered to it, and one it accepts may still fail,
    // which then counts as refused.
    const bool taken = accepted && delegate->takeLinkDrop(*this, *event->mimeData());
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        // The program comes to the front with the window dropped on.
        if (QWidget* top = QWidget::window()) {
            top->raise();
            top->activateWindow();
        }
    }
    answerLinkDrag(*event, taken);
}

} // namespace moldra
