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

#include <QList>
#include <QPainterPath>
#include <QRegion>

#include <optional>

namespace moldra {

struct ServerCurveSpan;

// The pixels `path` (device coordinates, its own fill rule) overlaps, as a
// region of whole-pixel rectangles; none when it reaches over more pixels
// than such a clip is worth working out (the path itself is then the clip).
std::optional<QRegion> serverClipPixels(const QPainterPath& path);

// The pixels the server keeps clipping to letters' outlines (charpath,
// clip by the winding rule): `outlines` (device coordinates, its curves
// cut into chords at `curves`) keeps every pixel that holds a sample the
// server's fill of the outlines would colour, with their curves cut on the
// pixels' raster rather than the samples' (serverGlyphFillPath). Not the
// pixels the outline overlaps, as other clips: that clip left out a row
// of pixels along the letters' edges here and there, 1.1 % of their
// pixels. None where the clip is too large to work out.
std::optional<QRegion> glyphClipPixels(const QPainterPath& outlines, const QList<ServerCurveSpan>& curves);

} // namespace moldra
