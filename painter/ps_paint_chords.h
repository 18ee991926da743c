// Curves cut into chords by the painter itself, the one way for every use:
// what is filled (fills, strokes' outlines, clips, glyph outlines) and what
// flattenpath leaves. QPainter's rasteriser cuts a curve into chords that
// lie up to a quarter of a pixel inside it, a large part of a shape a few
// pixels across (a small oval, a glyph's bowl, the two sides of a thin
// curved stroke); the painter's chords keep within a small part of a pixel.
#pragma once

#include "painter/ps_paint_path_walk.h"

#include <QPainterPath>
#include <QRectF>

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace moldra {

// How far the chords of what is filled lie from its curves at most, in
// device pixels.
inline constexpr double kFilledChordsWithin = 1.0 / 32;
// The same for a glyph's outline, made into a mask once and kept: a glyph
// a few pixels high is mostly curves.
inline constexpr double kGlyphChordsWithin = 1.0 / 64;

struct PathChords {
    // The path with lines alone, its fill rule the given path's.
    QPainterPath path;
    // Some piece of a curve missed the area and stands as its one chord.
    bool leftCoarse = false;
};

// How many pieces of equal parameter the cubic is cut into so that its
// chords keep within `within` of it (at least one, at most 1,024).
int curvePieces(const path_walk::Cubic& c, double within);
// The cubic's point at parameter t.
QPointF cubicPoint(const path_walk::Cubic& c, double t);

// `path` with each curve cut into chords of equal parameter within `within`
// device pixels of it. A curve larger than `area` is halved first; a piece
// whose control points lie outside `area` (so the piece does too) stands as
// its chord, which changes nothing inside `area`, so that a curve far
// larger than the pixels drawn costs no more than what shows of it. Nothing
// (std::nullopt) when the result would pass `maxElements` elements.
std::optional<PathChords> chordsOf(const QPainterPath& path, double within,
    const std::optional<QRectF>& area = std::nullopt,
    qsizetype maxElements = std::numeric_limits<qsizetype>::max());

// chordsOf's path as points: the positions of its elements, subpath by
// subpath (each from one moveTo to the next), for what reads the chords
// and has no use for their path (the outliner).
struct ChordPoints {
    std::vector<QPointF> points;
    std::vector<std::size_t> subpathEnds;
    bool leftCoarse = false;
};
// Into `into` the chords chordsOf makes; false (chordsOf's std::nullopt)
// past `maxElements`.
bool chordPointsOf(const QPainterPath& path, double within, const std::optional<QRectF>& area, qsizetype maxElements,
    ChordPoints* into);
// Appended to `into`: the positions of `path`'s elements, subpath by
// subpath (a path of lines alone, as chords are).
void appendElementsOf(const QPainterPath& path, ChordPoints* into);

} // namespace moldra
