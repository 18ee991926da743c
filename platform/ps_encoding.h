// 8-bit character encodings: the encoding vectors fonts are drawn with and
// the platform's 8-bit text encoding.
//
// A PostScript `show` turns each byte of a string into a glyph through the
// font's encoding vector (byte -> glyph name -> outline). Text fonts carry the
// standard encoding, where 39 is quoteright and 96 quoteleft, not the ASCII
// apostrophe and grave accent; the Symbol and ZapfDingbats fonts carry
// vectors of their own. To measure what the server draws, and to turn
// Unicode text into the bytes that draw the intended glyphs, the program uses
// these tables rather than Latin-1 or any locale encoding.
//
// NextStep is the platform's default 8-bit text encoding: ASCII in the lower
// half (39 is the apostrophe as text) and accented letters in the codes the
// standard encoding leaves free. Its glyph names are those a font re-encoded
// to it would show: the standard encoding's names where that encoding
// defines the code, the Latin-1 names elsewhere.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace moldra {

enum class PSEncoding {
    Standard,     // StandardEncoding of the text fonts
    Symbol,       // the Symbol font's built-in vector; also the platform's Symbol text encoding
    ZapfDingbats, // the ZapfDingbats font's built-in vector
    NextStep,     // the platform's default 8-bit text encoding
    // Code pages that rich text written elsewhere names for its 8-bit
    // characters: ASCII below 128, their own letters above.
    WindowsLatin1, // Windows code page 1252 (Latin-1 with the 0x80-0x9F row filled)
    MacRoman,      // the Macintosh Roman character set
};

// The glyph name of a code, or nullptr where the vector holds .notdef.
const char* glyphNameForCode(PSEncoding encoding, unsigned char code);

// The character a code stands for, or 0 when it stands for none. Control
// codes stand for themselves in NextStep (it encodes text) and for nothing in
// the font vectors.
char32_t unicodeForCode(PSEncoding encoding, unsigned char code);

// The code of a character, or -1 when the encoding cannot represent it.
// Besides the exact inverse of unicodeForCode, a character whose glyph the
// encoding holds under another code point is accepted (a no-break space is a
// space, a soft hyphen a hyphen; in Symbol, the Greek mu is the micro sign's
// glyph and a box-drawing line the arrow extension).
int codeForUnicode(PSEncoding encoding, char32_t character);

// The code whose glyph name is `name`, or -1. The first code wins when a
// vector holds a name twice.
int codeForGlyphName(PSEncoding encoding, std::string_view name);

// The text as bytes of the encoding; nothing when any character cannot be
// represented (so "can this text be stored as 8-bit text" is one call).
std::optional<QByteArray> encodeText(PSEncoding encoding, QStringView text);
// The same, writing `substitute` for each character that cannot be represented.
QByteArray encodeTextLossy(PSEncoding encoding, QStringView text, char substitute = '?');
// The bytes as text; a code that stands for no character becomes U+FFFD.
QString decodeText(PSEncoding encoding, QByteArrayView bytes);

// The name of the glyph that shows `character` in a text font (one with the
// standard glyph set), from whichever of the text encodings holds it; nullptr
// when none does.
const char* latinGlyphNameForUnicode(char32_t character);

} // namespace moldra
