// A polyline stroked into its outline, of lines alone. Each chord's two
// sides are offset by half the width; on the outer side of a turn they are
// joined by the pen's join (a mitre past its limit bevelled, as PostScript
// bevels it; round within a curve), on the inner side where they cross,
// or, where they would cross outside the two chords or cut off a corner
// the other chord does not cover (a turn sharper than the chords are
// long), through the chords' common point, so that the outline there
// overlaps itself. Where it overlaps itself it winds the same way twice:
// filled by the nonzero rule it covers the union of the chords'
// rectangles, joins and caps, and the union coverage and QPainter's
// winding fill both fill it whole. Round joins and caps are cut into
// chords within the tolerance given.
//
// Closed subpaths, zero-length pieces and lone points are read as
// QPainterPathStroker reads them: a subpath whose last point meets its first
// is closed (joined there, no caps), coincident points are one, and a
// subpath of one point, or of pieces of no length, leaves nothing.
#pragma once

#include <QPainterPath>

#include <cstddef>
#include <span>

namespace moldra {

struct PolylinePen {
    double width = 1;
    Qt::PenCapStyle cap = Qt::FlatCap;
    // MiterJoin (PostScript's: bevelled past the limit), RoundJoin or
    // BevelJoin.
    Qt::PenJoinStyle join = Qt::MiterJoin;
    // The mitre's length over the line width.
    double miterLimit = 10;
    // How far round joins' and caps' chords may lie inside their arcs.
    double within = 1.0 / 32;
};

// The outline of `polyline`, the points of the path `cutFrom` with its
// curves cut into chords, its subpaths ending at `subpathEnds`
// (chordPointsOf, which keeps the ends of its elements exactly), stroked
// with `pen`, filled by the nonzero rule. Where the elements of `cutFrom`
// meet, the sides are joined by the pen's join; where the chords of a curve
// meet, round, as the curve's own offset turns (a tight turn of a curve
// takes no mitre or bevel).
QPainterPath strokedPolyline(std::span<const QPointF> polyline, std::span<const std::size_t> subpathEnds,
    const QPainterPath& cutFrom, const PolylinePen& pen);

} // namespace moldra
