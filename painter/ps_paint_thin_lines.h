// Lines thinner than a device pixel (hairlines, the grid, thin outlines)
// drawn sample by sample as the PostScript server draws them.
//
// The server's anti-aliasing samples each pixel at 4 x 4 points, a quarter
// of a pixel apart from an eighth in, colours a sample whenever a mark
// touches its square, and gives a pixel one of 15 levels of its colour for
// the samples it holds. Coverage anti-aliasing spreads a thin line over two
// pixels at a different grey, too far from the server's picture; so a thin
// line's outline, grown by a sample's square, is filled here without
// anti-aliasing at four times the resolution and each pixel's samples are
// counted into the server's level. The server's own rules for thin lines,
// measured against it (the cases in ps_paint_thin_lines.cpp), are kept:
// a line along an axis adjusted to whole rows of samples, a slanted
// hairline a sample thick, its fixed-point coordinates.
#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

#include <cstddef>
#include <span>
#include <vector>

class QPainter;

namespace moldra {

// Strokes narrower than this many device pixels are drawn sample by sample.
inline constexpr double kThinLineWidth = 1;

// Half the side of a sample's square (samples lie a quarter pixel apart):
// how far a mark reaches past its geometry.
inline constexpr double kSampleReach = 0.125;
// A sample whose centre lies exactly on a grown outline's upper or left
// edge is not coloured, one on its lower or right edge is: moving the
// outline down and right by less than any coordinate's rounding makes
// either rasteriser's tie rule give that.
inline constexpr double kSampleTieShift = 1.0 / 256;

// An outline painted sample by sample (paintSampledOutline): polygons in
// device pixels, filled by the winding rule. It is only ever sampled, so it
// is kept as plain points rather than a QPainterPath, whose every element
// costs a detach check, a dirty flag and a larger element; but it is built
// by a path's rules, so that it holds the points a path built alike would:
// a point with a coordinate not finite or past 1e128 is passed over, so is
// a line to a point equal to the one before (QPointF's fuzzy equality), a
// move after a lone move replaces it, and a closed polygon ends on its
// first point (moved onto it where the two are all but equal).
class SampleOutline {
public:
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void closeSubpath();
    // moveTo the first of the `count` points, lineTo each other and
    // closeSubpath, in one go.
    void addClosedPolygon(const QPointF* polygon, std::size_t count);
    // The subpaths of `path` appended, curves cut into chords as
    // QPainterPath::toSubpathPolygons cuts them.
    void addPath(const QPainterPath& path);
    void translate(double dx, double dy);

    bool isEmpty() const { return points_.empty(); }
    // The least rectangle holding every point (an empty one for none).
    QRectF controlPointRect() const;
    // Twice the signed area, every polygon closed.
    double signedArea() const;
    const std::vector<QPointF>& points() const { return points_; }
    // For each polygon, the index one past its last point.
    const std::vector<std::size_t>& ends() const { return ends_; }

private:
    std::vector<QPointF> points_;
    std::vector<std::size_t> ends_;
    // The polygon last begun was closed: a line starts a new one.
    bool closed_ = false;
};

// Adds to `outline` the convex hull of `points` (which it reorders), as a
// closed subpath turning counterclockwise in device coordinates whatever
// the points (monotone chain), so that hulls added to one outline fill as
// their union under the winding rule. Its working points are kept by the
// thread: a page of effect graphics makes tens of thousands of hulls.
void addConvexHull(SampleOutline& outline, std::vector<QPointF>& points);

// A cubic curve of a path cut into chords: the path's elements from
// `firstElement` on, `chords` of them, are its chords; its control points
// (device pixels) and the flatness it was cut with.
struct ServerCurveSpan {
    int firstElement = 0;
    int chords = 0;
    QPointF p0, c1, c2, p3;
    double flatness = 1;
};

// The server cuts a cubic into 2^k pieces of equal parameter, k the least
// with 3/4 of its larger second differences (|x| and |y| maxima summed)
// over 4^k within `flatness` (device pixels), at most 2^10 pieces; the
// flatness halved for a curve whose ends lie under `halvedUnder` pixels
// apart both ways. Answers k.
int serverCurveLog2Pieces(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double flatness, double halvedUnder);

// The point of a cubic at parameter t.
QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double t);

// Appends to `points` the ends of the chords the server strokes a cubic
// from p0 with (p3 last), for a line `width` device pixels wide: 2^k
// pieces of equal parameter (serverCurveLog2Pieces, the flatness halved
// for curves under 4 pixels both ways, and for lines under a pixel
// lessened by a tenth for each pixel of width), and a point on the tangent
// at either end, so that the stroke's ends and joins follow the curve's
// direction there. One rule for every width: hairlines, thin lines, wide
// strokes and the arcs of round caps and joins.
void addServerStrokeChords(std::vector<QPointF>& points, QPointF p0, QPointF c1, QPointF c2, QPointF p3,
    double flatness, double width);

// `path` with each curve of `curves` cut into chords again as the server
// cuts the curves of a stroke `width` device pixels wide
// (addServerStrokeChords).
QPainterPath serverStrokePath(const QPainterPath& path, const QList<ServerCurveSpan>& curves, double width);
// `path` of glyph outlines (charpath) with each curve of `curves` cut as
// the server cuts them for a stroke `width` device pixels wide: as
// addServerStrokeChords, for a pixel or more at three quarters of their
// flatness where every glyph stands `upright` (its matrix along the axes,
// mirrored or not) and at 0.6 where one is turned (at three quarters,
// turned ones fell a sample row inside the server's along their bowls; at
// 0.6, upright ones a row outside it at 300-450 %), at nine
// tenths under a pixel (half a pixel wide, "Moldra" in
// Times-Bold 28 was within 0.9 % of the server's pixels at 100 % and 150 %
// from 0.85 to 0.9, 2.6 % at the flatness itself, 3 % at 0.6).
// Measured on "Moldra" as charpath in Times-Bold 28 and 14, Helvetica 18,
// Times-Roman 40 and Courier 24 stroked 1.5 pixels wide (the server's
// picture drawn on a raster four times finer without anti-aliasing was
// its own anti-aliased picture sample for sample; its Helvetica "o" was
// the same stroked along these chords from 0.7 to 0.85 of the flatness,
// 14 samples off at the flatness itself).
QPainterPath serverGlyphStrokePath(
    const QPainterPath& path, const QList<ServerCurveSpan>& curves, double width, bool upright);
// `path` with each curve of `curves` cut as the server cuts the curves of
// an anti-aliased fill: 2^k pieces of equal parameter at the flatness of
// its raster of samples (serverCurveLog2Pieces at a quarter of the
// flatness, halved for curves under 4 pixels both ways) and a point on
// the tangent at either end, as a stroke's. Measured on the fills of
// lone cubics of 12-20 pixels (every sample the server's with 16 pieces
// and tangent points where the pixel's flatness gives 8) and of "Moldra"
// as charpath in Times-Bold 28, Helvetica 18, Times-Roman 40 and Courier
// 24 (sampled as glyphFillSampleOutline samples, 3 pixels of 3,272 a
// sample off, none by two). A clip to letters' outlines is cut on the
// pixels' raster instead (`onSamples` false): at the pixel's flatness,
// halved for curves under 16 pixels both ways (glyphClipPixels).
QPainterPath serverGlyphFillPath(const QPainterPath& path, const QList<ServerCurveSpan>& curves, bool onSamples = true);

// The points of `path` where it is one polygon of straight lines bounding
// a convex region once round (every turn the same way or none, the edges'
// direction swinging past upright twice): its fill is the same by either
// rule, and every part of its edge bounds the region from the same side.
// Consecutive equal points and the closing one are dropped. Empty for any
// other path.
std::vector<QPointF> convexPolygonPoints(const QPainterPath& path);
// Whether the closed polygon `points` (no two consecutive ones equal, the
// first not repeated last) bounds a convex region once round, as
// convexPolygonPoints asks: the sign its turns share in device coordinates
// (1 where each edge turns towards its left normal (-dy, dx)), or 0. A
// turn of no more than `straight` radians (its sine), either way, counts
// as none: three points on a line through a rounding.
int convexPolygonTurn(std::span<const QPointF> points, double straight = 0);
// Adds to `outline` the convex polygon `points`, whose turns share the
// sign `turn` (convexPolygonTurn), grown by the square from `before` to
// `after` around each point on either axis and moved right by
// `rightShift`: each edge moved out to the square's corner farthest that
// way, the square's sides joining them at each corner. It is the region
// joined by the square swept along each edge, with the very edges those
// sweeps have on the outside (none merged with another along one line, so
// that each crosses the sample rows as the sweep's own). A point on an
// edge of no length, or a turn the wrong way by a rounding, only adds a
// loop of the square round that point, turning as the polygon does.
void addGrownConvexPolygon(SampleOutline& outline, std::span<const QPointF> points, int turn, double before,
    double after, double rightShift);

// The outline whose samples the server colours where it fills `chords`
// (device pixels, curves cut into chords, every subpath closed) by the
// winding rule: every sample whose square the filled region meets, a
// square that only touches it left out. The region itself joined by the
// square swept along each chord, turned as the region's outer edges are
// so that they add up (the region's windings are taken to be of one sign,
// as a glyph's outlines are). Painted with paintSampledOutline.
SampleOutline glyphFillSampleOutline(const QPainterPath& chords);

// The outline whose samples a stroke of `path` (device pixels) colours:
// every point within the stroke of `width` (device pixels, 0 for a
// hairline) with its cap, dashed by `dashes` (device pixels, dash-gap
// pairs) from `dashOffset`, grown by the square of a sample around it.
// Joins are round: under a pixel a mitre or a bevel differs from them by a
// sample or two.
SampleOutline thinLineSampleOutline(const QPainterPath& path, double width, Qt::PenCapStyle cap,
    const QList<qreal>& dashes, double dashOffset);

// The dashes of a stroke along `chords` (device pixels, curves already cut
// into chords), `dashes` (device pixels, dash-gap pairs) from `dashOffset`
// restarted at each subpath, measured along the chords on the server's
// fixed point as thinLineSampleOutline measures them: each dash an open
// subpath of its own, to be stroked with its caps (wideStrokeSampleOutline).
QPainterPath serverDashes(const QPainterPath& chords, const QList<qreal>& dashes, double dashOffset);

// Adds to `outline` the samples the server's stroke adjustment colours
// along each segment of `path` (device pixels) that runs exactly along an
// axis, for a line `width` device pixels wide: whole rows (or columns) of
// samples as a thin line's (round(4 w) of them from floor(4 c - 2 w) on, and
// one more). Where the line's edges lie off the sample rows that is the
// samples it touches; elsewhere a row more. With `mitredCorners`, two such
// segments meeting at a right angle add the square of the one's rows and the
// other's columns, the corner of the adjusted segments' mitre.
void addAxisAdjustedSamples(SampleOutline& outline, const QPainterPath& path, double width, bool mitredCorners = false);

// Paints in `color` the pixels of `area` (device pixels of the painter,
// whose transform must be a whole-pixel translation) whose samples
// `outline` covers, each at the server's level for the count: thin lines'
// outlines and wide strokes' (ps_paint_wide_strokes.h) alike. The outline
// is scan converted on the sample grid here, sample for sample as QPainter
// fills it without anti-aliasing on a raster four times finer, and only the
// samples it covers are counted: its cost follows the outline's length, not
// its bounds. The working buffers are kept by the calling thread: a page of
// effect graphics paints thousands of such strokes. `unclipped` says the
// painter's clip keeps every pixel of `area`: the pixels are then laid on
// the painter's image here where they may be (32-bit pixels, source over,
// full opacity), to the value QPainter gives, only where samples are
// inside; otherwise a picture of the area is drawn with the painter.
void paintSampledOutline(
    QPainter& painter, const SampleOutline& outline, const QColor& color, const QRect& area, bool unclipped = false);

} // namespace moldra
