// Subpaths of lines made into a QPainterPath whole. QPainterPath::lineTo
// checks the point, detaches the path and marks it changed at every call;
// the outliner and the chord cutter add a page's hundreds of thousands of
// points, and that work per point was a good part of what they cost.
#pragma once

#include <QPainterPath>
#include <QPointF>

#include <cstddef>
#include <span>
#include <vector>

namespace moldra {

// The path QPainterPath's own calls make of the subpaths, point by point:
// for each, moveTo its first point, lineTo each point after it (a point
// equal to the one before it, as QPointF compares them, left out, as lineTo
// leaves it out) and, where `closeEach`, closeSubpath. The same elements,
// each subpath's lines added at once. `subpathEnds` holds where each
// subpath's points end, in order. The points are device coordinates,
// finite (a point lineTo would refuse makes the path by those calls).
QPainterPath linesPath(std::span<const QPointF> points, std::span<const std::size_t> subpathEnds, bool closeEach);

// The positions of the elements linesPath(points, subpathEnds, false)
// holds, and where each of its subpaths (from one moveTo to the next) ends,
// into `keptPoints` and `keptEnds`, without making the path: each subpath's
// points as lineTo keeps them, a subpath left one point long gone where a
// moveTo replaces it. False, and nothing made, where a point is one
// QPainterPath refuses.
bool linesPathPoints(std::span<const QPointF> points, std::span<const std::size_t> subpathEnds,
    std::vector<QPointF>* keptPoints, std::vector<std::size_t>* keptEnds);

} // namespace moldra
