// Glyphs for the in-process painter (ps_paint_interpreter.h): the outlines
// of the standard fonts' URW faces, read with FreeType once per font and
// byte (unhinted, as the font metrics give them), and a cache of their
// coverage.
//
// A glyph is painted by the painter's one anti-aliasing rule, the area of
// each pixel its outline covers. Painting a kept picture of that coverage
// costs a small part of filling the outline, so each glyph is kept once per
// font matrix and per quarter-pixel place of its origin within a pixel: a
// glyph stands within an eighth of a pixel of the position its advance
// widths give it. Glyphs too large for the cache are filled as paths, by
// the same rule.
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
#include <span>
#include <vector>

namespace moldra {

// A glyph's coverage, 0-255, in an 8-bit image whose top-left pixel lies at
// `offset` from the pixel that holds the glyph's origin.
struct PSGlyphMask {
    QImage coverage; // Format_Alpha8; null for a glyph that inks nothing
    QPoint offset;
};

class PSPaintGlyphs {
public:
    static PSPaintGlyphs& shared();

    // A glyph at a size of one unit: its outline, the box of the outline's
    // control points and its advance. Read once, then kept unchanged for
    // the program's life.
    struct Glyph {
        QPainterPath outline;
        QRectF box;
        double advance = 0;
    };
    // The byte's glyph, read on first use; nullptr when the font is none of
    // the standard ones. Found without copying its outline.
    const Glyph* glyphOf(const QByteArray& fontName, unsigned char code);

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

    // The coverage of a glyph glyphOf found under `glyphToDevice` (its
    // linear part), its origin `phase` quarters of a pixel right of and
    // below a pixel's top-left corner (0-3 each way).
    std::shared_ptr<const PSGlyphMask> mask(const Glyph& glyph, const QTransform& glyphToDevice, QPoint phase);
    // The masks of several glyphs at once, in `found` in their order: the
    // same masks mask() gives, found side by side.
    struct MaskAsked {
        const Glyph* glyph = nullptr;
        QTransform glyphToDevice;
        QPoint phase;
    };
    void masks(std::span<const MaskAsked> asked, std::vector<std::shared_ptr<const PSGlyphMask>>* found);

    // How many masks have been made since the program started (a mask found
    // kept is not made again).
    static qint64 masksMade();

    // Masks and bytes of their coverage kept at most; the cache keeps them
    // in shards, each with its share of both, and a shard past either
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

// Glyphs shown one after another in one colour (one show, or several under
// one clip), painted in that colour: one mark per stretch of glyphs (a
// stretch's picture is kept to a bounded size).
class PSGlyphRun {
public:
    // Adds the glyph with its origin at `origin` (device pixels, put on the
    // nearest quarter pixel). Its mask is found with the others' when the
    // marks are made.
    void add(PSPaintGlyphs& glyphs, const PSPaintGlyphs::Glyph& glyph, const QTransform& glyphToDevice, QPointF origin);
    // Room for `more` glyphs added after those added so far (a show's
    // bytes), so that a string's glyphs do not grow the run glyph by glyph.
    void reserve(std::size_t more);
    // The run's marks: `style`'s colour and clip, a picture each.
    std::vector<PSPaintMark> marks(const PSPaintMark& style);

    // Pixels of one mark's picture at most.
    static constexpr qint64 kMaxPicturePixels = 1 << 20;

private:
    // The glyphs added since their masks were last found placed.
    void place();

    struct Placed {
        std::shared_ptr<const PSGlyphMask> mask;
        QPoint at; // the mask's top-left pixel
    };
    std::vector<Placed> placed_;
    // Glyphs added and their masks not yet found: each glyph's mask asked
    // for, and the pixel its origin lies in.
    PSPaintGlyphs* glyphs_ = nullptr;
    std::vector<PSPaintGlyphs::MaskAsked> asked_;
    std::vector<QPoint> pixels_;
};

// A run's picture (PSGlyphRun::marks) as painted without anti-aliasing:
// each pixel the glyphs cover at least half of takes `color` whole, the
// others nothing, as an aliased fill inks only the pixels its shape holds.
QImage aliasedGlyphPicture(const QImage& picture, const QColor& color);

} // namespace moldra
