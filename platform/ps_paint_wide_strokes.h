// Strokes of a device pixel or more with round caps or joins painted
// sample by sample as the PostScript server paints them on page renders
// (PSPaintInterpreter::setWidenStrokes), like the thin lines of
// ps_paint_thin_lines.h; other wide strokes are the widened pen's outline
// along the chords cut here, anti-aliased (1.1-1.5 % of lone curves'
// pixels far off, against 0.1 % sampled, but sampling every stroke of a
// page of effect graphics doubled its cold render).
//
// The server samples each pixel at 4 x 4 points and colours every sample
// whose square (a quarter pixel wide) a mark touches. A stroke's outline
// therefore reaches past its geometry by half a sample's square: an eighth
// of a pixel across an edge along an axis, up to an eighth times the root
// of two across a slanted one; and an edge on a sample boundary colours
// the samples on its lower or right side and not those on its upper or
// left side. Anti-aliased coverage of an outline widened by a constant
// quarter pixel left 2.4 % of a lone 1 to 4 pixel curve's pixels more than
// 32 levels off the server's; the stroke made of convex pieces (each
// chord's rectangle, each join, each cap) swept by the sample's square
// and sampled as the server samples keeps to its picture within a pixel
// or two of a hundred (ps_paint_wide_strokes_test.cpp).
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRect>

#include <vector>

class QPainter;

namespace moldra {

// How many times the server halves a cubic from p0 to p3 (device pixels)
// before cutting it into chords: the chords of 2^k pieces of equal
// parameter stray at most 3/4 of the larger second difference over 4^k,
// which must stay within the flatness, halved for curves shorter than
// `shortChord` pixels both ways. At most 2^10 pieces. Fills were measured
// with 16, strokes with 4 (the server cuts a stroke's curves in its sample
// space, a quarter pixel a unit: a circle of 15 pixels' radius is cut
// into quarters of 4 chords, not 8).
int serverCurveLog2Pieces(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double flatness, double shortChord);

// The point of a cubic at parameter t.
QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double t);

// Appends to `points` the ends of the chords the server strokes a cubic
// from p0 with (p3 last): the pieces of equal parameter above, and a point
// on the tangent at either end (a quarter of the way to the foot of the
// next chord's end on it), so that the first and last chords leave the
// curve along it.
void addServerStrokeChords(std::vector<QPointF>& points, QPointF p0, QPointF c1, QPointF c2, QPointF p3,
    double flatness);

// The outline whose samples a stroke of `chords` (device pixels, curves
// already cut into chords) colours: each chord's rectangle `width` wide,
// the joins as `join` makes them (a mitre past `miterLimit`, PostScript's
// ratio, is bevelled), the caps of open ends as `cap` makes them (round
// ones as arcs of cubics cut at `flatness` as a stroke's curves), each
// piece grown by the square of a sample, all turning alike so that they
// fill as their union under the winding rule. Painted with
// paintStrokeSamples.
QPainterPath wideStrokeSampleOutline(const QPainterPath& chords, double width, Qt::PenCapStyle cap,
    Qt::PenJoinStyle join, double miterLimit, double flatness);

// Paints in `color` the pixels of `area` (device pixels of the painter,
// whose transform must be a whole-pixel translation) whose samples
// `outline` covers, each at the server's level for the count, as
// paintThinLineSamples does, in buffers kept by the calling thread: a
// page of effect graphics paints thousands of such strokes, and fresh
// rasters for each cost more in the system's memory calls than in the
// painting.
void paintStrokeSamples(QPainter& painter, const QPainterPath& outline, const QColor& color, const QRect& area);

} // namespace moldra
