// Glyphs for the in-process painter (ps_paint_interpreter.h): the outlines
// of the standard fonts' URW faces, read with FreeType once per font and
// byte, and the coverage the PostScript server gives a glyph on screen.
//
// The server draws text through a glyph cache: each glyph is rasterised once
// for its font matrix with its origin on a whole pixel across and a quarter
// pixel up and down, its outline's points on its fixed point of a 64th of a
// pixel, sampled 4 x 4 per pixel at the sample centres (a sample is inked
// when its centre lies inside the outline), and the count of inked samples
// is the pixel's coverage; every later glyph of the same font, size and
// position within its pixel is that picture again. Glyphs filled as paths
// with QPainter's exact-area coverage at their exact origins were 40 % of a
// 12-point paragraph's pixels more than 32 levels off the server's; made
// this way, paragraphs of every standard face and style at 8-24 points are
// 0.14-0.64 % off at 100 % (the rest: edges the server's hinting fits
// otherwise, each within about a tenth of a sample of a half), and painting
// a cached mask costs a small part of filling an outline. Glyphs too large
// for a cache are filled as paths. Outlines are not hinted: FreeType's
// hinting at the sample grid made it 4.3 %. The server keeps 15 levels
// ((15 n + 8) / 16 of n samples); 16 are kept here, which keeps a pixel two
// samples off at 32 levels off rather than 34, within the comparison's
// margin.
//
// Shared by every thread; bounded in what it keeps.
#pragma once

#include "platform/ps_paint_list.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QTransform>

#include <memory>
#include <vector>

namespace moldra {

// A glyph's coverage: 0-16 samples of 16, scaled to 0-255, in an 8-bit
// image whose top-left pixel lies at `offset` from the pixel that holds the
// glyph's origin.
struct PSGlyphMask {
    QImage coverage; // Format_Alpha8; null for a glyph that inks nothing
    QPoint offset;
};

class PSPaintGlyphs {
public:
    static PSPaintGlyphs& shared();

    // The outline of the byte's glyph at a size of one unit and its advance;
    // false when the font is none of the standard ones.
    bool glyph(const QByteArray& fontName, unsigned char code, QPainterPath* outline, double* advance);
    bool exists(const QByteArray& fontName);
    // The name of a face whose code 0 is the standard font's glyph of that
    // name (the .notdef glyph when the font has none), as `glyphshow`
    // draws it; empty when the font is none of the standard ones or more
    // named glyphs than the bound have been asked for.
    QByteArray namedGlyphFace(const QByteArray& fontName, QByteArrayView glyphName);

    // Whether glyphs of this font matrix (glyph space to device pixels,
    // without translation) are drawn from masks: not when the server would
    // fill them as paths, too large for its cache.
    static bool drawsMasks(const QTransform& glyphToDevice);

    // The coverage of the byte's glyph under `glyphToDevice` (its linear
    // part), its origin at the quarter pixel (`phaseX`, `phaseY`), 0-3,
    // within its pixel. Nothing when the font is unknown.
    std::shared_ptr<const PSGlyphMask> mask(
        const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice, int phaseX, int phaseY);

    // Masks kept at most; past it the cache starts again.
    static constexpr std::size_t kMaxMasks = 20'000;
    // Faces of named glyphs kept at most (each holds one glyph).
    static constexpr std::size_t kMaxNamedGlyphFaces = 512;

private:
    PSPaintGlyphs();
    ~PSPaintGlyphs();
    struct Store;
    std::unique_ptr<Store> store_;
};

// The glyphs of one show, painted in its colour: one mark per stretch of
// glyphs (a stretch's picture is kept to a bounded size).
class PSGlyphRun {
public:
    // Adds the byte's glyph with its origin at `origin` (device pixels);
    // false when the font is unknown.
    bool add(PSPaintGlyphs& glyphs, const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice,
        QPointF origin);
    // The run's marks: `style`'s colour and clip, a picture each.
    std::vector<PSPaintMark> marks(const PSPaintMark& style) const;

    // Pixels of one mark's picture at most.
    static constexpr qint64 kMaxPicturePixels = 1 << 20;

private:
    struct Placed {
        std::shared_ptr<const PSGlyphMask> mask;
        QPoint at; // the mask's top-left pixel
    };
    std::vector<Placed> placed_;
};

} // namespace moldra
