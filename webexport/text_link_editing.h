// The links of the text being edited in place: reading the link under the
// selection, and the edits of the Text Link inspector and of drops — a
// link made over the selection, re-addressed in place, deleted from its
// whole run, a colour given to the selection. Each edit is one undo step of
// the document ("Text Link", "Delete Link", "Text Color").
//
// A link's characters carry the link text ("LOCAL <page>" or the address)
// and are underlined: making a link sets the underline and deleting one
// clears it, whatever the characters had before.
#pragma once

#include <QColor>
#include <QString>

class QTextDocument;
class QTextEdit;

namespace moldra {

class TextGraphic;

// Characters [start, end) carrying one link.
struct TextLinkRun {
    int start = 0;
    int end = 0;
    QString link;
    bool isEmpty() const { return end <= start; }
};

// The link text of the character at a position; empty for none (and at the
// end of the text).
QString textLinkAtPosition(const QTextDocument& text, int position);
// The longest run of characters around the position carrying the same link
// text as the character at it; empty when that character carries none.
TextLinkRun textLinkRunAt(const QTextDocument& text, int position);

// The text graphic the editor is lent to; none for any other editor.
TextGraphic* textGraphicEditedIn(const QTextEdit& editor);

// The selection becomes one underlined link with the link text. Nothing
// (false) with an empty selection, an empty link text, or an editor not
// lent to a text graphic. A text without a link record gets one, which its
// text links need to be exported.
bool makeTextLink(QTextEdit& editor, const QString& link);
// The whole run of the link at the selection's start takes the new link
// text; false when no link is there.
bool readdressTextLink(QTextEdit& editor, const QString& link);
// The link at the selection's start is removed from its whole run, which
// is no longer underlined; false when no link is there.
bool deleteTextLink(QTextEdit& editor);
// The selection takes the colour; false with an empty selection.
bool colorSelectedText(QTextEdit& editor, const QColor& color);

} // namespace moldra
