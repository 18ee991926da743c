// Fonts as the drawing code measures them: one of the standard PostScript
// fonts at a size, with the metrics and outlines of the URW face that the
// PostScript server draws it with.
//
// Everything is read with FreeType from the face's Type 1 file, with its
// metrics file attached for kerning, and every byte of a string is mapped to
// its glyph through the font's own encoding vector, exactly as `show` does.
// That is what makes a width measured here equal the advance the server
// draws. `show` itself does not kern; callers that kern emit the kerning as
// explicit moves.
//
// Units are points at the font's size, in PostScript's orientation: y grows
// upwards from the baseline, and the origin of a glyph is its left end on the
// baseline.
//
// A Font is a small value. The faces behind it are loaded once per process
// and shared by every Font of the same name; they are never unloaded, so
// fonts are cheap to make, copy and keep.
#pragma once

#include "platform/font_table.h"
#include "platform/ps_encoding.h"

#include <QByteArrayView>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

// One element of a glyph outline, as PostScript's pathforall reports them.
struct PathElement {
    enum class Type { MoveTo, LineTo, CurveTo, ClosePath };
    Type type = Type::MoveTo;
    // MoveTo and LineTo: points[0]. CurveTo: the two control points, then the
    // end point. ClosePath: none.
    std::array<QPointF, 3> points {};

    bool operator==(const PathElement&) const = default;
};
using GlyphOutline = std::vector<PathElement>;

// The outline as a QPainterPath (for hit tests and bounds), in the same
// coordinates.
QPainterPath painterPathOf(const GlyphOutline& outline);

class FontFace; // a loaded face; internal

class Font {
public:
    // No font: every measure is 0 and every outline empty.
    Font() = default;

    // The standard font of that PostScript name at `size` points. Nothing, with
    // the reason in `error` when given, when the name is none of the 35, the
    // size is not a finite number, or the face's file cannot be read.
    static std::optional<Font> fontWithNameSize(QStringView name, double size, QString* error = nullptr);

    bool isValid() const { return face_ != nullptr; }
    // The PostScript name, e.g. "Times-Roman"; empty for no font.
    QString fontName() const;
    double pointSize() const { return size_; }
    // The font's row of the font table; nullptr for no font.
    const StandardFont* standardFont() const;
    // The encoding vector the font's bytes are drawn through.
    PSEncoding encoding() const;

    bool operator==(const Font& other) const;

    // Vertical metrics: the top of the lowercase ascenders and the bottom of
    // the descenders (negative), the top of the capitals and of the lowercase
    // x; the font's bounding box.
    double ascender() const;
    double descender() const;
    double capHeight() const;
    double xHeight() const;
    QRectF boundingBox() const;

    // The glyph a byte draws: its name in the font's vector (".notdef" for an
    // empty slot, which draws the font's .notdef glyph as the server does).
    QByteArray glyphNameForCode(unsigned char code) const;
    // Advance widths: of one byte, and of a string of bytes as `show`
    // advances over it (no kerning).
    double widthOfCode(unsigned char code) const;
    double widthOfString(QByteArrayView bytes) const;
    // The width of Unicode text drawn in this font: the text is first turned
    // into the font's encoding, a character the font cannot show counting as
    // the '?' it is drawn as.
    double widthOfText(QStringView text) const;
    // The kerning of the pair of bytes, from the font's metrics file: the
    // amount to add to the left byte's advance; 0 for no pair.
    double kerningForCodes(unsigned char left, unsigned char right) const;

    // The outline of one byte's glyph, placed with its origin at `origin`.
    GlyphOutline outlineOfCode(unsigned char code, QPointF origin = {}) const;
    // The outlines of a string as `charpath` lays them out: each glyph at the
    // current point, which then moves on by the glyph's advance. The current
    // point after the last glyph goes into `endPoint` when given.
    GlyphOutline outlineOfString(QByteArrayView bytes, QPointF origin = {}, QPointF* endPoint = nullptr) const;

    // A QFont that shows the same face at the same size (for text editors).
    QFont qFont() const;

    // The name of the glyph that shows the character in this face (from its
    // glyph names), whatever the font's encoding; empty when it has none.
    QByteArray glyphNameForCharacter(char32_t character) const;
    // The same face at the same size drawn through another encoding vector,
    // as a PostScript font re-encoded with those names draws it: code k
    // shows the glyph names[k] (.notdef for an empty name or one the face
    // lacks). Widths, outlines and kerning follow the new vector.
    Font reencoded(const std::array<QByteArray, 256>& names) const;
    bool isReencoded() const { return vector_ != nullptr; }
    // The same font at another size (a re-encoded font stays re-encoded);
    // none for no font or a size that is no number.
    std::optional<Font> atSize(double size) const;

private:
    struct Vector; // a re-encoding: names, glyphs and widths per code
    Font(std::shared_ptr<const FontFace> face, double size);

    double scale() const;
    unsigned glyphOf(unsigned char code) const;
    double unitsWidthOf(unsigned char code) const;

    std::shared_ptr<const FontFace> face_;
    std::shared_ptr<const Vector> vector_;
    double size_ = 0;
};

} // namespace moldra
