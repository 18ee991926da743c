// Coverage of the union of one or several outlines, each pixel taking the
// exact share of its area the union covers. QPainter's anti-aliased fill
// adds every edge's area in the cells it crosses, so where parts of a path
// overlap (a narrow stroke's joins and turns, a star's crossings), or
// pieces laid as one meet, the cells along their edges take their areas
// added where the union covers them once. Here each outline's edges are
// joined into chains that run one way down, each pixel row is walked down
// once with the chains across it kept in their order (joining and leaving
// where they begin and end, swapped where they cross) and each outline's
// winding known before each chain, and only those where the union begins
// or ends add their edges' area to the row's cells. The same
// walk shows marks of several colours laid one over another by the area
// each shows (layShown): there the chains where the topmost outline
// covering changes add the change of colour times their edges' area.
#pragma once

#include "painter/ps_paint_direct_target.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QRgb>

#include <optional>
#include <span>

namespace moldra {

// The union of `outlines` (lines alone; each filled by its own fill rule
// and counted on its own, so that outlines of opposite orientation do not
// cancel) in `color`, premultiplied, over `area` (device pixels; pixel
// (x, y) of the image is pixel area.topLeft() + (x, y)). Each pixel's alpha
// is the exact area of the union within the pixel, the only approximations
// being the outlines' chords (curves were cut within a small part of a
// pixel before), arithmetic in doubles, and the area's rounding to 8 bits.
// Nothing where an outline holds a curve.
std::optional<QImage> unionCoverage(std::span<const QPainterPath* const> outlines, const QRect& area, const QColor& color);

// The same coverage alone, an 8-bit alpha picture of `area`: a quarter of
// the bytes, for a picture kept to be laid later in the outlines' colour.
std::optional<QImage> unionAlpha(std::span<const QPainterPath* const> outlines, const QRect& area);

// The same laid in the opaque `color` straight on `target`'s pixels of
// `area` (the painter's pixels), as QPainter lays a solid fill's spans;
// false, laying nothing, where an outline holds a curve.
bool layUnion(
    const DirectTarget& target, std::span<const QPainterPath* const> outlines, const QRect& area, const QColor& color);

// A mark among several of different colours that share pixels: an outline
// (lines alone, filled by its fill rule), or where that is null a
// rectangle along the axes, in an opaque colour.
struct ShownMark {
    const QPainterPath* outline = nullptr;
    QRectF rectangle;
    QRgb color = 0;
};

// `marks`, each over those before it, laid straight on `target`'s pixels
// of `area` by the area each shows within all of `clips` (outlines of lines
// alone, each by its fill rule): each pixel takes the sum of each mark's
// colour times the share of the pixel where it is the topmost mark
// covering, within the clips, and what lay beneath times the rest. The
// geometry of marks laid one over another, where laying each over the
// pixels by its coverage would dim the one beneath in the pixels along the
// later one's edge (strips side by side, a fill's lines finer than the
// pixels), or let it show through where the later one hides it. Marks of
// one colour are covered as their union (fills abutting leave no seam).
// The clips cut the marks' shapes, not their coverage: where a mark's edge
// and a clip's cross one pixel, the pixel takes the area of their
// intersection, not the product of their coverages. False, laying nothing,
// where an outline or a clip holds a curve.
bool layShown(const DirectTarget& target, std::span<const ShownMark> marks, std::span<const QPainterPath* const> clips,
    const QRect& area);

// The same as a picture of `area` (premultiplied) to be laid over what
// lies beneath; nothing where an outline holds a curve.
std::optional<QImage> shownCoverage(
    std::span<const ShownMark> marks, std::span<const QPainterPath* const> clips, const QRect& area);

// A picture made by shownCoverage, whose pixel (0, 0) is the device's pixel
// `at`, laid over `area` (within the picture) straight on `target`'s
// pixels: the values layShown gives.
void layShownPicture(const DirectTarget& target, const QImage& picture, QPoint at, const QRect& area);

// A coverage picture made by unionAlpha, whose pixel (0, 0) is the device's
// pixel `at`, over `area` (within the picture) in `color`, premultiplied:
// the picture unionCoverage makes of that area.
QImage coverageInColor(const QImage& alpha, QPoint at, const QRect& area, const QColor& color);

// The same laid in the opaque `color` straight on `target`'s pixels of
// `area`: the values layUnion gives.
void layCoverage(const DirectTarget& target, const QImage& alpha, QPoint at, const QRect& area, const QColor& color);

} // namespace moldra
