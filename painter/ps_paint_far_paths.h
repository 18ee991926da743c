// Paths that reach far past the pixels drawn, cut to a rectangle around
// them: what lies inside the rectangle fills and strokes as before, and the
// painter's fixed-point rasteriser never sees a coordinate it cannot hold.
#pragma once

#include <QPainterPath>
#include <QRectF>

namespace moldra {

// `path` cut to `area` for filling or clipping: the region it covers there.
QPainterPath pathWithinForFill(const QPainterPath& path, const QRectF& area);

// `path` cut to `area` for stroking: each closed subpath (ending where it
// began) cut as a polygon, each open one into the pieces that lie in
// `area`. Inside `area` less the stroke's reach the stroke is unchanged;
// the new edges and ends lie on the rectangle's sides.
QPainterPath pathWithinForStroke(const QPainterPath& path, const QRectF& area);

} // namespace moldra
