/*
 * Finds the link around a position in the edited text and changes links or colour over a range of
 * characters. The editing functions first settle their range and refuse when there is nothing to
 * change, so a refused call leaves no undo step. They then hand the format change to a common
 * wrapper, which records it as one step and afterwards tells the text that its selection changed.
 * The range is walked fragment by fragment, so differing formats inside it survive.
 */
#include "webexport/text_link_editing.h"

#include "canvas/graphic_view.h"
#include "graphics/text_graphic.h"
#include "webexport/html_record.h"
#include "webexport/text_link_edit_change.h"

#include "framework/draw_spell_text.h"
#include "platform/rich_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace moldra {

namespace {

// The edit as one undo step of the text's document.
bool recordLinkEdit(QTextEdit& editor, const char* name, const std::function<bool()>& edit)
{
    TextGraphic* text = textGraphicEditedIn(editor);
    // The change stores a shared pointer, which keeps the graphic alive as long as the undo step
    // exists. An editor that is not lent to a text graphic stops here, before the edit runs.
    auto held = text ? std::dynamic_pointer_cast<TextGraphic>(text->weak_from_this().lock()) : nullptr;
    if (!held)
        return false;
    auto change = std::make_shared<TextLinkEditChange>(held, name);
    change->startChangeIn(text->graphicView());
    const bool done = edit();
    // A failed edit disables the change but still ends it, so that the start above keeps its
    // matching end.
    if (!done)
        change->disable();
    change->endChange();
    if (done)
        text->selectionChanged(editor);
    return done;
}

// Each fragment of [from, to) gets its own format changed by `edit`.
void editFormatsOfRange(QTextDocument& document, int from, int to, const std::function<void(QTextCharFormat&)>& edit)
{
    QTextCursor cursor(&document);
    // The edit block makes the format changes of all fragments one operation of the document.
    cursor.beginEditBlock();
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment is clipped to the range: one over [10, 20) with the range [15, 30)
            // changes only [15, 20). Fragments wholly outside give a >= b and are skipped.
            const int a = std::max(fragment.position(), from);
            const int b = std::min(fragment.position() + fragment.length(), to);
            if (a >= b)
                continue;
            // setCharFormat replaces the whole format, so the edit starts from the fragment's own
            // one; fonts and other attributes it does not touch stay.
            QTextCharFormat format = fragment.charFormat();
            edit(format);
            cursor.setPosition(a);
            cursor.setPosition(b, QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    cursor.endEditBlock();
}

} // namespace

QString textLinkAtPosition(const QTextDocument& text, int position)
{
    const QTextBlock block = text.findBlock(position);
    // A paragraph's separator belongs to no fragment, so a position on it falls through to the
    // empty result.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return textLinkOf(fragment.charFormat());
    }
    return {};
}

TextLinkRun textLinkRunAt(const QTextDocument& text, int position)
{
    const QString link = textLinkAtPosition(text, position);
    if (link.isEmpty())
        return {};
    // Within the paragraph: a link's runs never cross a paragraph's end.
    const QTextBlock block = text.findBlock(position);
    // The block's length counts its separator, which is left out here. The ranges found count from
    // the block's start: in a block at 100, a range at 5 of length 4 becomes the run [105, 109),
    // and position 109 is already outside it.
    for (const TextLinkRange& range : textLinksInRange(text, block.position(), block.length() - 1)) {
        const int start = block.position() + range.start;
        if (position >= start && position < start + range.length)
            return { start, start + range.length, range.link };
    }
    return {};
}

TextGraphic* textGraphicEditedIn(const QTextEdit& editor)
{
    const auto* spell = dynamic_cast<const DrawSpellText*>(&editor);
    auto* text = spell ? dynamic_cast<TextGraphic*>(spell->fieldDelegate()) : nullptr;
    // Having a text graphic as delegate is not enough; the graphic must also name this very editor
    // as its own.
    return text && text->fieldEditor() == &editor ? text : nullptr;
}

bool makeTextLink(QTextEdit& editor, const QString& link)
{
    const QTextCursor selection = editor.textCursor();
    if (!selection.hasSelection() || link.isEmpty())
        return false;
    return recordLinkEdit(editor, "Text Link", [&] {
        // Not null here: the wrapper runs this function only after finding the text graphic
        // itself.
        TextGraphic* text = textGraphicEditedIn(editor);
        if (!text->htmlRecord()) {
            // The record a text needs before its links are exported.
            auto record = std::make_shared<HTMLRecord>();
            record->initForHREFAndCommentAndChapter(QStringLiteral("Drag URLS onto selected text"), QString(), nullptr);
            text->setHtmlRecord(record);
        }
        editFormatsOfRange(*editor.document(), selection.selectionStart(), selection.selectionEnd(),
            [&](QTextCharFormat& format) {
                setTextLink(format, link);
                format.setFontUnderline(true);
            });
        return true;
    });
}

bool readdressTextLink(QTextEdit& editor, const QString& link)
{
    // The link is looked up at the start of the selection, so a selection that begins just before
    // a link finds none, even if it reaches into it. With a bare cursor this is the character
    // after it.
    const TextLinkRun run = textLinkRunAt(*editor.document(), editor.textCursor().selectionStart());
    if (run.isEmpty() || link.isEmpty())
        return false;
    return recordLinkEdit(editor, "Text Link", [&] {
        editFormatsOfRange(*editor.document(), run.start, run.end, [&](QTextCharFormat& format) {
            setTextLink(format, link);
            format.setFontUnderline(true);
        });
        return true;
    });
}

bool deleteTextLink(QTextEdit& editor)
{
    const TextLinkRun run = textLinkRunAt(*editor.document(), editor.textCursor().selectionStart());
    if (run.isEmpty())
        return false;
    return recordLinkEdit(editor, "Delete Link", [&] {
        editFormatsOfRange(*editor.document(), run.start, run.end, [](QTextCharFormat& format) {
            setTextLink(format, QString());
            format.setFontUnderline(false);
        });
        return true;
    });
}

bool colorSelectedText(QTextEdit& editor, const QColor& color)
{
    const QTextCursor selection = editor.textCursor();
    // A drop whose colour data holds no colour arrives here as an invalid QColor and is refused.
    if (!selection.hasSelection() || !color.isValid())
        return false;
    return recordLinkEdit(editor, "Text Color", [&] {
        // Only the foreground changes, so links in the selection keep their address and underline.
        editFormatsOfRange(*editor.document(), selection.selectionStart(), selection.selectionEnd(),
            [&](QTextCharFormat& format) { format.setForeground(color); });
        return true;
    });
}

} // namespace moldra
