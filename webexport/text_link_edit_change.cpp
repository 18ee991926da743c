/*
 * Takes a snapshot of the text editor before and after a link edit and puts one of the two back on
 * undo or redo. Both snapshots come from the same capture and both go back through the same
 * restore, so the two directions differ only in which state they use. When no editor is lent to
 * the text, capturing yields no state and restoring changes nothing.
 */
#include "webexport/text_link_edit_change.h"

#include "canvas/change_support.h"
#include "graphics/text_graphic.h"
#include "webexport/html_record.h"

#include "platform/rtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace moldra {

MOLDRA_DEFINE_CLASS(TextLinkEditChange, Change, 0)

TextLinkEditChange::TextLinkEditChange(std::shared_ptr<TextGraphic> text, const char* name)
    : text_(std::move(text))
    , name_(name)
{
}

QString TextLinkEditChange::changeName() const
{
    return operationName(name_);
}

std::optional<TextLinkEditChange::State> TextLinkEditChange::capture() const
{
    QTextEdit* editor = text_ ? text_->fieldEditor() : nullptr;
    if (!editor)
        return std::nullopt;
    const QTextDocument& document = *editor->document();
    State state;
    state.rtf = writeRTF(document);
    state.links = textLinksInRange(document, 0, document.characterCount());
    state.anchor = editor->textCursor().anchor();
    state.position = editor->textCursor().position();
    // The pointer is kept, not a copy. A text that had no record before the edit gets null back on
    // undo.
    state.record = text_->htmlRecord();
    return state;
}

void TextLinkEditChange::restore(const std::optional<State>& state)
{
    QTextEdit* editor = text_ ? text_->fieldEditor() : nullptr;
    if (!state || !editor)
        return;
    QTextDocument& document = *editor->document();
    document.clear();
    readRTF(state->rtf, document);
    // The link ranges are positions in the text, so they can be applied only once the RTF has been
    // read back.
    for (const TextLinkRange& link : state->links)
        applyTextLink(document, link.start, link.length, link.link);
    QTextCursor cursor(&document);
    // The character count includes the closing paragraph separator, so the last valid position is
    // one less: "abc" counts 4 and the cursor stops at 3. Setting the anchor first and then moving
    // with KeepAnchor also restores the direction of the selection.
    cursor.setPosition(std::min(state->anchor, document.characterCount() - 1));
    cursor.setPosition(std::min(state->position, document.characterCount() - 1), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    text_->setHtmlRecord(state->record);
    text_->selectionChanged(*editor);
}

void TextLinkEditChange::saveBeforeChange()
{
    before_ = capture();
}

void TextLinkEditChange::saveAfterChange()
{
    after_ = capture();
}

void TextLinkEditChange::undoChange()
{
    restore(before_);
    Change::undoChange();
}

void TextLinkEditChange::redoChange()
{
    restore(after_);
    Change::redoChange();
}

} // namespace moldra
