// The PostScript of laid-out rich text: every glyph drawn where the
// document's layout (platform/rich_text.h) placed it.
//
// Runs of glyphs in one font and colour on one line go out as one `xshow`
// whose displacements are the layout's distances between the characters, so
// line breaks, alignment, justification and tab stops are the layout's and
// not the interpreter's. A character of a text font that its standard
// encoding lacks (accented letters, the euro) is drawn by name with
// `glyphshow`; one the fonts cannot show at all is drawn as '?' in text
// fonts and left out in the symbol fonts. Underlines are stroked at the
// font's underline position.
#pragma once

#include <QPointF>

class QTextDocument;

namespace moldra {

class PSContext;

// Draws the document, laid out at its text width, with the top-left corner
// of its layout at `topLeft` in the current user space (y going up): a line's
// baseline lies its layout distance below `topLeft`. Writes nothing for an
// empty document. Leaves the graphics state as it found it.
void drawTextDocument(PSContext& context, const QTextDocument& document, QPointF topLeft);

} // namespace moldra
