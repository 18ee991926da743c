// GlyphEncoding: the font a line of text is drawn in with `show` and
// `charpath`, and the byte that draws each of its characters there.
//
// Characters the font's own encoding holds are their codes in it. For any
// other character the font has a glyph for, the text is drawn through the
// font re-encoded with those glyphs by name (defined in the PostScript
// before the font is selected): text in the platform's 8-bit encoding puts
// them at their codes of that encoding, other text at codes the font's
// encoding leaves free. A symbol font shows a character it lacks by its
// code in the platform's encoding, as typing into such a font does. A
// character no glyph of the font shows is drawn as the font's missing
// glyph (.notdef), said once in the log.
//
// Super Text and text set along a path both draw so.
#pragma once

#include "platform/font_metrics.h"
#include "platform/ps_context.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace moldra {

struct GlyphEncoding {
    QString text;                         // what it was made for
    Font font;                            // in that font
    Font drawing;                         // what draws it
    QHash<char32_t, unsigned char> codes; // each character of the text
    std::optional<PSSequence> definition; // defines `name` when re-encoded
    QByteArray name;                      // the PostScript font name to select

    // `eightBit`: the text has a form in the platform's 8-bit encoding,
    // whose codes the re-encoded characters keep.
    static std::shared_ptr<const GlyphEncoding> make(const Font& font, const QString& text, bool eightBit);
    bool isFor(const Font& f, const QString& t) const { return text == t && font == f; }

    // The bytes that draw a stretch of the text.
    QByteArray bytesOf(QStringView stretch) const;
    // The drawing font's definition, when there is one, and its selection
    // at `size`.
    PSSequence selection(float size) const;
};

} // namespace moldra
