// RTF: our own reader and writer, between RTF bytes and a rich-text
// document (platform/rich_text.h).
//
// What round-trips: fonts (one of the 35 standard PostScript fonts each),
// sizes, bold and italic (as the font's face and as \b and \i), underline,
// text colours, paragraphs with their alignment, indents, spacing and tab
// stops, tabs and line breaks, and text links, which are written as
// HYPERLINK fields. Characters a font's code page lacks are written as
// \u escapes.
//
// The reader takes RTF from anywhere: it reads the text and the attributes
// above, maps the fonts other programs name onto the standard fonts, turns
// HYPERLINK fields into text links, and skips what it does not know (pictures,
// objects, style sheets, document information, headers and footers, other
// fields' instructions). It never opens, reads or follows a file the RTF
// names. It reads any input in time linear in its length and bounded memory:
// nesting, counts and numbers are bounded, and damaged or truncated input
// keeps what was read up to the damage.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QTextCursor;
class QTextDocument;

namespace moldra {

// True when the data starts as RTF does ("{\rtf", exactly so).
bool isRTFData(QByteArrayView data);

// The most characters one text holds (paragraph breaks included): reading
// stops there, so that no text is too long to lay out and draw at once.
constexpr int kTextCharacterLimit = 100'000;

struct RTFReadResult {
    bool ok = false;  // the whole input was read as RTF (or up to the limit)
    bool cut = false; // the text reached kTextCharacterLimit: the rest is left out
    bool rest = false; // reading stopped where `shown` said: more characters follow
    QString error;    // what was wrong otherwise; what was read before it is kept
};

// Answers, for the smallest point size of a text, how many of its first
// characters can show at most; what follows them cannot.
using RTFCharactersShown = std::function<double(double smallestPointSize)>;

// Replaces all the characters of the document by the RTF's. With `shown`,
// reading stops (with `ok` and `rest`, no cut) once the text holds as many
// characters as `shown` answers for the smallest size read so far: a text
// drawn in a box needs nothing after them.
RTFReadResult readRTF(QByteArrayView rtf, QTextDocument& document, const RTFCharactersShown& shown = {});
// Inserts the RTF's text at the cursor (which moves past it).
RTFReadResult insertRTF(QByteArrayView rtf, QTextCursor& cursor);

// The RTF of the whole document, or of the characters from `from` up to
// `to` (a negative `to` is the end).
QByteArray writeRTF(const QTextDocument& document, int from = 0, int to = -1);

} // namespace moldra
