// Clips painted as the PostScript server clips on page renders
// (PSPaintInterpreter::setWidenStrokes): whole pixels.
//
// The server anti-aliases what it paints but not its clip: a clip path
// keeps every device pixel it overlaps at all, wholly, and no other
// (measured against it: a triangle, a rectangle and a circle as clips of
// a fill, at fractions of a pixel). Clipped by the path's own
// anti-aliased coverage instead, 12 to 17 % of the pixels of such a fill
// were more than 32 levels off, a whole row of them along every edge.
#pragma once

#include <QPainterPath>
#include <QRegion>

#include <optional>

namespace moldra {

// The pixels `path` (device coordinates, its own fill rule) overlaps, as
// one path of whole-pixel rectangles; the path itself when it reaches over
// more pixels than such a clip is worth working out. `pixels`, when given,
// is set to the same rectangles as a region where the answer is them, and
// reset where it is the path itself.
QPainterPath serverClipPixels(const QPainterPath& path, std::optional<QRegion>* pixels = nullptr);

} // namespace moldra
