// Subpaths of lines made into a QPainterPath whole. QPainterPath::lineTo
// checks the point, detaches the path and marks it changed at every call;
// the outliner and the chord cutter add a page's hundreds of thousands of
// points, and that work per point was a good part of what they cost.
#pragma once

#include <QPainterPath>
#include <QPointF>

#include <cstddef>
#include <span>

namespace moldra {

// The path QPainterPath's own calls make of the subpaths, point by point:
// for each, moveTo its first point, lineTo each point after it (a point
// equal to the one before it, as QPointF compares them, left out, as lineTo
// leaves it out) and, where `closeEach`, closeSubpath. The same elements,
// each subpath's lines added at once. `subpathEnds` holds where each
// subpath's points end, in order. The points are device coordinates,
// finite (a point lineTo would refuse makes the path by those calls).
QPainterPath linesPath(std::span<const QPointF> points, std::span<const std::size_t> subpathEnds, bool closeEach);

} // namespace moldra
