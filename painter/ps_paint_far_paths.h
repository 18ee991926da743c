// Paths that reach far past the pixels drawn, cut near them: what shows
// fills, clips and strokes as before (dashes keep their phase), and the
// painter's fixed-point rasteriser never sees a coordinate it cannot hold.
//
// Curves are cut exactly, not flattened: a piece of a curve whose control
// points all lie on one side outside the area never enters it (the curve
// lies within their hull), so it is replaced by its chord, which does not
// enter it either; a piece that meets the area is halved until it is small.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <vector>

namespace moldra {

// `path` with every point moved onto the rectangle `area` grown by `margin`:
// pieces of curves that miss `area` become their chords, curves meeting it
// are halved until they lie within the grown rectangle, and lines are cut
// where they cross its sides and each piece outside pressed onto them. A
// fill or clip of the result (either rule, each subpath closed as a fill
// closes it when `forFill`) covers inside `area` exactly what the path's
// does; a stroke of it reaching at most `margin` past its line shows inside
// `area` what the path's stroke shows, joins and caps among it (what moved
// lies on the grown rectangle's sides).
QPainterPath pathNear(const QPainterPath& path, const QRectF& area, double margin, bool forFill);

// A stretch of a path, open, and how far along its subpath it starts.
struct PathStretch {
    QPainterPath path;
    // The length of the subpath before the stretch, measured in the space
    // `measuredIn` maps the path to (a dashed stroke's user space).
    double start = 0;
};

// The stretches of `path` that meet `area` (each subpath cut where it
// leaves `area`, curves that meet it kept whole), for a dashed stroke: each
// stretch dashed from its `start` on shows inside `area` less the stroke's
// reach what the whole path's dashes show there.
std::vector<PathStretch> stretchesNear(const QPainterPath& path, const QRectF& area, const QTransform& measuredIn);

} // namespace moldra
