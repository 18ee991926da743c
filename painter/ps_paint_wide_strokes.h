// Strokes of a device pixel or more, undashed, painted sample by sample as
// the PostScript server paints them on page renders
// (PSPaintInterpreter::setWidenStrokes), like the thin lines of
// ps_paint_thin_lines.h, along the same chords (serverStrokePath). The
// widened pen's outline, anti-aliased, was 1.1-1.5 % of lone curves' pixels
// far off against 0.1 % sampled, and more along sharp joins (a polygon's
// spike, a freehand zigzag: 1.6-5.3 %); since the sampler scan converts the
// outline alone, sampling every stroke costs a page of effect graphics no
// more than the pen.
//
// The server samples each pixel at 4 x 4 points and colours every sample
// whose square (a quarter pixel wide) a mark touches. A stroke's outline
// therefore reaches past its geometry by half a sample's square: an eighth
// of a pixel across an edge along an axis, up to an eighth times the root
// of two across a slanted one. For the ties the outline is moved right by
// a 256th of a pixel, not down (see addPiece): a stroke overlapping a
// sample's square by a 256th colours it, one only touching it does not.
// Anti-aliased coverage of an outline widened by a constant quarter pixel
// left 2.4 % of a lone 1 to 4 pixel curve's pixels more than
// 32 levels off the server's; the stroke made of convex pieces (each
// chord's rectangle, each join, each cap) swept by the sample's square
// and sampled as the server samples keeps to its picture within a pixel
// or two of a hundred (ps_paint_wide_strokes_test.cpp).
#pragma once

#include "painter/ps_paint_thin_lines.h"

#include <QPainterPath>
#include <QPointF>

namespace moldra {

// The outline whose samples a stroke of `chords` (device pixels, curves
// already cut into chords) colours: each chord's rectangle `width` wide,
// the joins as `join` makes them (a mitre past `miterLimit`, PostScript's
// ratio, is bevelled), the caps of open ends as `cap` makes them (round
// ones as arcs of cubics cut at `flatness` as a stroke's curves), each
// piece grown by the square of a sample, all turning alike so that they
// fill as their union under the winding rule. Painted with
// paintSampledOutline (ps_paint_thin_lines.h), its chords cut by
// serverStrokePath.
SampleOutline wideStrokeSampleOutline(const QPainterPath& chords, double width, Qt::PenCapStyle cap,
    Qt::PenJoinStyle join, double miterLimit, double flatness);

} // namespace moldra
