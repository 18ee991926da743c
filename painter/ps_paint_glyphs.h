// Glyphs for the in-process painter (ps_paint_interpreter.h): the outlines
// of the standard fonts' URW faces, read with FreeType once per font and
// byte, and the coverage the PostScript server gives a glyph on screen.
//
// The server draws text through a glyph cache: each glyph is rasterised once
// for its font matrix with its origin on a whole pixel, sampled 4 x 4 per
// pixel at the sample centres (a sample is inked when its centre lies inside
// the outline), and the count of inked samples is the pixel's coverage; every
// later glyph of the same font and size is that picture again. The outline
// it samples is FreeType's, unhinted, on FreeType's grid of a 64th of a
// pixel, and scaled as the server asks FreeType to scale it: a size of
// 65/64 point at the device's resolution in whole dots per inch (FreeType
// rounds that size in pixels to a 64th), then a 16.16 transform making up
// the rest of the font matrix. The glyph's size so depends a little on the
// resolution (72 dpi times the zoom), not only on its size in pixels: a
// 12-pixel H is half a percent wider at 108 dpi than at 72, its right stem
// a sample narrower (below 35 dpi it asks for a larger size and a smaller
// transform). Glyphs are scaled here the same way through the same
// FreeType (Font::outlineOfCodeOnGrid), upright, turned, mirrored or
// skewed alike (the transform's entries rounded by the sign rule of
// ps_paint_glyphs.cpp); below 35 dpi only upright ones, the others there
// being the unscaled outline rounded to a 64th of a pixel.
// Measured on paragraphs of every standard face and style at 8-24 points,
// pixels more than 32 levels off the server's: 0.51 % at most at 100 %
// and 0.25 % at 200 % (glyphs sampled from the unscaled outline: 0.64 % and
// 1.02 %; the figures per zoom are in_process_render.cpp's, textPaintedAt).
// Glyphs filled as paths with QPainter's exact-area coverage at their exact
// origins were 40 % off; painting a cached mask also costs a small part of
// filling an outline. Glyphs too large for a cache are filled as paths (on
// page renders the server's scaled outline at the server's origin pixel,
// not widened: kMaxMaskedSize in ps_paint_glyphs.cpp).
// The server keeps 15 levels ((15 n + 8) / 16 of n samples); 16 are kept
// here, which keeps a pixel two samples off at 32 levels off rather than
// 34, within the comparison's margin.
//
// Shared by every thread; bounded in what it keeps.
#pragma once

#include "painter/ps_paint_list.h"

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

    // The outline of the byte's glyph at a size of one unit and its advance
    // (and, when asked, the outline's control point box); false when the
    // font is none of the standard ones.
    bool glyph(const QByteArray& fontName, unsigned char code, QPainterPath* outline, double* advance,
        QRectF* box = nullptr);
    bool exists(const QByteArray& fontName);
    // The name of a face whose code 0 is the standard font's glyph of that
    // name (the .notdef glyph when the font has none), as `glyphshow`
    // draws it; empty when the font is none of the standard ones or more
    // named glyphs than the bound have been asked for.
    QByteArray namedGlyphFace(const QByteArray& fontName, QByteArrayView glyphName);

    // Whether glyphs of this font matrix (glyph space to device pixels,
    // without translation) are drawn from masks: not past a thousand pixels
    // to the unit, where they are filled as paths.
    static bool drawsMasks(const QTransform& glyphToDevice);

    // The coverage of the byte's glyph under `glyphToDevice` (its linear
    // part), its origin at a pixel's top-left corner. Nothing when the font
    // is unknown.
    // `resolution` is the device's, in dots per inch (72 at 100 %).
    std::shared_ptr<const PSGlyphMask> mask(
        const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice, double resolution);

    // The byte's glyph outline as the server's charpath makes it: unhinted,
    // scaled and turned as the server has FreeType scale its glyphs, each
    // point on a 64th of a pixel from the glyph's origin (device pixels, y
    // down, the origin at 0, 0). False when the font is unknown or the
    // server scales glyphs of this matrix and resolution otherwise.
    bool serverOutline(const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice,
        double resolution, QPainterPath* outline);

    // How many masks have been made since the program started (a mask found
    // kept is not made again).
    static qint64 masksMade();

    // Masks and bytes of their coverage kept at most; past either the cache
    // starts again.
    static constexpr std::size_t kMaxMasks = 20'000;
    static constexpr qint64 kMaxMaskBytes = 64 << 20;
    // Faces of named glyphs kept at most (each holds one glyph).
    static constexpr std::size_t kMaxNamedGlyphFaces = 512;

private:
    PSPaintGlyphs();
    ~PSPaintGlyphs();
    struct Store;
    std::unique_ptr<Store> store_;
};

// The whole pixel the server's glyph cache puts a glyph's origin on
// (device pixels): the origin on its fixed point, then to the nearest whole
// pixel both ways (a half pixel down).
QPoint serverGlyphPixel(QPointF origin);

// The glyphs of one show, painted in its colour: one mark per stretch of
// glyphs (a stretch's picture is kept to a bounded size).
class PSGlyphRun {
public:
    // Adds the byte's glyph with its origin at `origin` (device pixels);
    // false when the font is unknown.
    bool add(PSPaintGlyphs& glyphs, const QByteArray& fontName, unsigned char code, const QTransform& glyphToDevice,
        double resolution, QPointF origin);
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
