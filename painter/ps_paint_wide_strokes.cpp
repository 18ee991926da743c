#include "painter/ps_paint_wide_strokes.h"

#include "painter/ps_paint_thin_lines.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace moldra {

namespace {

using Points = std::vector<QPointF>;

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Adds to `outline` the convex hull of `points` grown by the sample's
// square and moved right for the ties (addConvexHull): the server colours a
// sample whose square overlaps the stroke at all, the square's left and
// upper sides its own and not its right and lower ones, so a sample whose
// centre lies on the grown outline's right edge is coloured and one on its
// left edge not. paintSampledOutline counts a centre on a left edge in and
// on a right edge out, and reads its vertices on 256ths of a pixel: moved
// right by a 256th, the outline colours the server's samples across. Down
// its rule is the server's already; moved down too, a stroke overlapping a
// sample's square by a 256th did not colour it (1 % of rectangles' pixels
// at fractions of a pixel far off).

void addPiece(SampleOutline& outline, std::span<const QPointF> points)
{
    thread_local Points grown;
    grown.clear();
    for (const QPointF p : points)
        for (const double dx : { -kSampleReach, kSampleReach })
            for (const double dy : { -kSampleReach, kSampleReach })
                grown.emplace_back(p.x() + dx + kSampleTieShift, p.y() + dy);
    addConvexHull(outline, grown);
}

void addPiece(SampleOutline& outline, std::initializer_list<QPointF> points)
{
    addPiece(outline, std::span<const QPointF>(points.begin(), points.size()));
}

// The points of an arc of radius `r` around `centre` from angle `from`
// (radians, device coordinates) through `sweep`, as the server draws a
// round cap or join: cubics of at most a quarter turn, cut as a stroke's
// curves are cut.
void addArcPoints(Points& points, QPointF centre, double r, double from, double sweep, double flatness)
{
    const int quarters = std::max(1, int(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / quarters;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    QPointF p0 = centre + r * QPointF(std::cos(from), std::sin(from));
    points.push_back(p0);
    for (int i = 0; i < quarters; ++i) {
        const double a0 = from + i * step, a1 = a0 + step;
        const QPointF p3 = centre + r * QPointF(std::cos(a1), std::sin(a1));
        const QPointF c1 = p0 + k * r * QPointF(-std::sin(a0), std::cos(a0));
        const QPointF c2 = p3 - k * r * QPointF(-std::sin(a1), std::cos(a1));
        addServerStrokeChords(points, p0, c1, c2, p3, flatness, 2 * r);
        p0 = p3;
    }
}

// The points of one piece with more than a few (a disc, a cap, a join)
// before addPiece grows them: kept by the thread, as addPiece's are, and
// cleared for each piece.
Points& piecePoints()
{
    thread_local Points points;
    points.clear();
    return points;
}

void addDisc(SampleOutline& outline, QPointF centre, double r, double flatness)
{
    Points& points = piecePoints();
    addArcPoints(points, centre, r, 0, 2 * std::numbers::pi, flatness);
    addPiece(outline, points);
}

// A round cap at `end`, the line leaving it along `outward`: the half disc
// from one side of the line round to the other.
void addRoundCap(SampleOutline& outline, QPointF end, QPointF outward, double r, double flatness)
{
    const QPointF normal(-outward.y(), outward.x());
    Points& points = piecePoints();
    addArcPoints(points, end, r, std::atan2(normal.y(), normal.x()), -std::numbers::pi, flatness);
    addPiece(outline, points);
}

QPointF normalOf(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    return QPointF(-d.y(), d.x()) / length;
}

// The outer points of the join at `p` between a chord arriving along `in`
// (its normal) and one leaving along `out` (its normal), on the outer side
// of the turn, in the order the outline runs: from the arriving chord's
// corner round to the leaving one's. The join is the region they bound
// with `p`.
void addJoinPoints(Points& points, QPointF p, QPointF in, QPointF out, double turn, double r, Qt::PenJoinStyle join,
    double miterLimit, double flatness)
{
    const double side = turn > 0 ? -1 : 1;
    const QPointF a = p + side * r * in, b = p + side * r * out;
    if (join == Qt::RoundJoin || join == Qt::SvgMiterJoin) {
        // The arc over the outer wedge, from one chord's corner to the
        // other's.
        const QPointF from = a - p, to = b - p;
        const double sweep = std::atan2(from.x() * to.y() - from.y() * to.x(), QPointF::dotProduct(from, to));
        addArcPoints(points, p, r, std::atan2(from.y(), from.x()), sweep, flatness);
        return;
    }
    points.push_back(a);
    if (join == Qt::MiterJoin) {
        // PostScript's limit: the mitre's length over the line's width is
        // 1 / sin(phi / 2), phi the angle between the chords.
        const QPointF bisector = in + out;
        const double length = std::hypot(bisector.x(), bisector.y());
        const double cosHalf = length / 2; // cos of half the turn
        const double sinHalfPhi = cosHalf; // phi = pi - turn
        if (length > 1e-12 && sinHalfPhi > 0 && 1 / sinHalfPhi <= miterLimit)
            points.push_back(p + side * (r / cosHalf) * (bisector / length));
    }
    points.push_back(b);
}

void addJoin(SampleOutline& outline, QPointF p, QPointF in, QPointF out, double turn, double r,
    Qt::PenJoinStyle join, double miterLimit, double flatness)
{
    Points& points = piecePoints();
    points.push_back(p);
    addJoinPoints(points, p, in, out, turn, r, join, miterLimit, flatness);
    addPiece(outline, points);
}

// `p` moved onto the 256th of a pixel the sampler reads it on, and a 256th
// further right where that lies on a column of samples' centres: a corner
// of the hole's that no piece has, where two edges meet on the row of a
// sample they both end at, would leave that sample to the rounding of
// their crossings.
QPointF offTheSampleColumns(QPointF p)
{
    constexpr double kSteps = 256;
    double step = std::round(p.x() * kSteps);
    if (std::fmod(std::fmod(step, kSteps / 4) + kSteps / 4, kSteps / 4) == kSteps / 8)
        step += 1;
    return QPointF(step / kSteps, p.y());
}

// The sample's square's corners in the order a direction meets them as its
// angle grows, and the one farthest along `v` (either of two for a `v`
// along an axis: the square's side between them is then farthest).
constexpr QPointF kSquareCorners[] = { { kSampleReach, kSampleReach }, { -kSampleReach, kSampleReach },
    { -kSampleReach, -kSampleReach }, { kSampleReach, -kSampleReach } };

int farthestCorner(QPointF v)
{
    return v.x() >= 0 ? (v.y() >= 0 ? 0 : 3) : (v.y() >= 0 ? 1 : 2);
}

// Appends `p` grown by the square's corners from the one farthest along
// `from` round to the one farthest along `to`, stepping `step` (1 as the
// direction's angle grows) and moved right for the ties, as addPiece grows
// it: the part of a grown piece's outline at that point.
void addGrownCorners(Points& points, QPointF p, QPointF from, QPointF to, int step)
{
    int corner = farthestCorner(from);
    const int last = farthestCorner(to);
    for (;;) {
        points.emplace_back(p.x() + kSquareCorners[corner].x() + kSampleTieShift, p.y() + kSquareCorners[corner].y());
        if (corner == last)
            return;
        corner = (corner + step + 4) % 4;
    }
}

// The sine of a turn taken for none where a stroke's polygon is tested for
// convexity: far under any turn between the chords the server cuts, over
// the noise of the tangent's points it puts on a turned curve's ends (its
// fixed point leaves them up to about 1e-4 of a radian off the curve's
// direction: a turned oval's polygon turns a hair the wrong way there).
constexpr double kStraight = 1e-3;

// A closed polygon bounding a convex region, turning at most a right
// angle at each corner, its stroke sampled as one ring instead of its
// pieces. Inside such a polygon a point's distance to the outline is the
// least of its distances to the chords' lines, each reached within its
// chord; so the chords' rectangles cover exactly the points within half
// the width of some chord's line, and grown by the sample's square they
// leave out exactly the hole where the square lies beyond every line:
// each line moved in by half the width and by the square's reach across
// it. Outside, the rectangles and the joins make one convex region; the
// rectangles' inner halves stay within the polygon where every corner
// turns a right angle or less and the hole of half the width keeps every
// chord. The ring is that region grown by the square (its edges through
// the very corners the pieces' hulls have) and the hole turned the other
// way through each grown rectangle's whole inner chain, so that it crosses
// the sample rows exactly as the pieces' outlines do. A corner turning a
// hair the wrong way (kStraight) keeps its join, a piece of its own: it
// lies on the polygon's inner side there, within the rectangles but for
// slivers under the 256ths. Answers false, adding nothing, for any other
// polygon (its pieces are then added one by one).
bool addConvexRing(SampleOutline& outline, const Points& line, double r, Qt::PenJoinStyle join, double miterLimit,
    double flatness)
{
    // Where a curve's chords meet its tangent's point, three points lie on
    // a line, a turned oval's through a rounding either way.
    const int turn = convexPolygonTurn(line, kStraight);
    if (turn == 0)
        return false;
    const std::size_t n = line.size();
    struct Chord {
        QPointF normal;
        double length = 0;
        // How far the hole's side along the chord's line lies in from it.
        double inset = 0;
    };
    thread_local std::vector<Chord> chords;
    chords.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = line[i], b = line[(i + 1) % n];
        const QPointF normal = normalOf(a, b);
        chords[i] = { normal, std::hypot(b.x() - a.x(), b.y() - a.y()),
            r + kSampleReach * (std::fabs(normal.x()) + std::fabs(normal.y())) };
    }
    // At each corner, the tangent of half the turn and how far along the
    // chord leaving it the hole's corner lies from the polygon's (and how
    // far back along the chord arriving). Lines all but parallel meet
    // anywhere along them: the hole's corner then lies within the bound
    // of the insets' difference over the turn, the square's diagonal.
    constexpr double kParallel = 1e-6;
    const auto corner = [&](std::size_t i, double& tanHalf, double& after, double& before) {
        const Chord& in = chords[(i + n - 1) % n];
        const Chord& out = chords[i];
        const double cosTurn = in.normal.x() * out.normal.x() + in.normal.y() * out.normal.y();
        const double signedSin = turn * (in.normal.x() * out.normal.y() - in.normal.y() * out.normal.x());
        const double sinTurn = std::max(0.0, signedSin);
        // Turning the wrong way, the rectangles' inner ends part by the
        // width times the turn: their grown chains must still cross well
        // within the square.
        if (cosTurn < -1e-9 || -signedSin * r > kSampleReach / 2)
            return false;
        tanHalf = sinTurn / (1 + cosTurn);
        const bool parallel = sinTurn < kParallel;
        const double bound = in.inset == out.inset ? 0 : 2 * kSampleReach;
        after = out.inset * tanHalf + (parallel ? bound : (in.inset - out.inset) / sinTurn);
        before = in.inset * tanHalf + (parallel ? bound : (out.inset - in.inset) / sinTurn);
        return true;
    };
    const double side = turn > 0 ? -1 : 1;
    double firstTan = 0, firstAfter = 0, firstBefore = 0;
    if (!corner(0, firstTan, firstAfter, firstBefore))
        return false;
    double tanHalf = firstTan, after = firstAfter;
    for (std::size_t i = 0; i < n; ++i) {
        double nextTan = firstTan, nextAfter = firstAfter, nextBefore = firstBefore;
        if (i + 1 < n && !corner(i + 1, nextTan, nextAfter, nextBefore))
            return false;
        if (r * (tanHalf + nextTan) >= chords[i].length || after + nextBefore >= chords[i].length)
            return false;
        tanHalf = nextTan;
        after = nextAfter;
    }
    // The outside: each chord's outer corners and the joins' points, as
    // the pieces make them.
    thread_local Points outer, hole;
    outer.clear();
    hole.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = line[i], b = line[(i + 1) % n], normal = chords[i].normal;
        outer.push_back(side > 0 ? a + r * normal : a - r * normal);
        outer.push_back(side > 0 ? b + r * normal : b - r * normal);
        const QPointF next = line[(i + 2) % n];
        if (turn * cross(a, b, next) > 0)
            addJoinPoints(outer, b, normal, chords[(i + 1) % n].normal, cross(a, b, next), r, join, miterLimit,
                flatness);
    }
    // A mitre or a bevel begins and ends on the chords' corners, an arc
    // within a rounding of them: a point that close to the one before is
    // passed over, so that no edge is left without a direction.
    const auto near = [](QPointF p, QPointF q) { return std::fabs(p.x() - q.x()) + std::fabs(p.y() - q.y()) < 1e-9; };
    std::size_t kept = 0;
    for (const QPointF p : outer) {
        if (kept == 0 || !near(p, outer[kept - 1]))
            outer[kept++] = p;
    }
    while (kept > 1 && near(outer[kept - 1], outer[0]))
        --kept;
    outer.resize(kept);
    // Turning as the pieces' hulls turn, so that it adds up with them and
    // with the other subpaths' pieces under the winding rule.
    if (turn < 0)
        std::reverse(outer.begin(), outer.end());
    addGrownConvexPolygon(outline, outer, 1, -kSampleReach, kSampleReach, kSampleTieShift);
    // The hole, the other way round: each grown rectangle's whole inner
    // chain, as addPiece's hull has it. At either inner corner the chain
    // runs round the square from its corner farthest back along the chord
    // to the one farthest in, and on to the one farthest along: on a chord
    // near an axis the corner farthest in lies almost the square's reach
    // behind the chord's end, and the hole's corner may lie on the square's
    // side beyond it. Consecutive chains cross there; the ends past the
    // crossing and the polygon's corner they are joined through wind about
    // samples the two rectangles colour.
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF a = line[i], b = line[(i + 1) % n], normal = chords[i].normal;
        const QPointF along(normal.y(), -normal.x()), in = -side * normal;
        addGrownCorners(hole, side > 0 ? a - r * normal : a + r * normal, -along, in, -turn);
        addGrownCorners(hole, side > 0 ? b - r * normal : b + r * normal, in, along, -turn);
        hole.push_back(offTheSampleColumns(b));
    }
    if (turn > 0)
        std::reverse(hole.begin(), hole.end());
    outline.addClosedPolygon(hole.data(), hole.size());
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF prev = line[(i + n - 1) % n], p = line[i], next = line[(i + 1) % n];
        if (const double wrongWay = cross(prev, p, next); turn * wrongWay < 0)
            addJoin(outline, p, chords[(i + n - 1) % n].normal, chords[i].normal, wrongWay, r, join, miterLimit,
                flatness);
    }
    return true;
}

void addPolyline(SampleOutline& outline, Points& line, bool closed, double r, Qt::PenCapStyle cap,
    Qt::PenJoinStyle join, double miterLimit, double flatness)
{
    line.erase(std::unique(line.begin(), line.end()), line.end());
    if (closed && line.size() > 1 && line.front() == line.back())
        line.pop_back();
    const std::size_t n = line.size();
    if (n == 0)
        return;
    if (n == 1) {
        // A point: what its caps make of it (a closed one, a round dot).
        if (cap == Qt::RoundCap || closed)
            addDisc(outline, line[0], r, flatness);
        else if (cap == Qt::SquareCap)
            addPiece(outline, { line[0] + QPointF(-r, -r), line[0] + QPointF(r, r), line[0] + QPointF(-r, r),
                                  line[0] + QPointF(r, -r) });
        return;
    }
    closed = closed && n > 2;
    if (closed && addConvexRing(outline, line, r, join, miterLimit, flatness))
        return;
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        QPointF a = line[i], b = line[(i + 1) % n];
        const QPointF normal = normalOf(a, b);
        const QPointF along(normal.y(), -normal.x());
        if (!closed && cap == Qt::SquareCap) {
            if (i == 0)
                a -= r * along;
            if (i + 1 == segments)
                b += r * along;
        }
        // As for thin lines, a sample exactly half a sample past the far
        // end along the major axis is left out (measured: pulled back by a
        // 256th past the tie move, 44 of 52,316 pixels of
        // PSPaintWideStrokes' table far off; not pulled back, 105).
        const bool xMajor = std::fabs(b.x() - a.x()) >= std::fabs(b.y() - a.y());
        const bool bFar = xMajor ? a.x() <= b.x() : a.y() <= b.y();
        if (!closed && (bFar ? i + 1 == segments : i == 0)) {
            QPointF& far = bFar ? b : a;
            (xMajor ? far.rx() : far.ry()) -= xMajor ? 2 * kSampleTieShift : kSampleTieShift;
        }
        addPiece(outline, { a + r * normal, a - r * normal, b + r * normal, b - r * normal });
    }
    for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
        const QPointF prev = line[(i + n - 1) % n], p = line[i], next = line[(i + 1) % n];
        const QPointF in = normalOf(prev, p), out = normalOf(p, next);
        const double turn = cross(prev, p, next);
        if (turn == 0 && QPointF::dotProduct(p - prev, next - p) > 0)
            continue;
        addJoin(outline, p, in, out, turn, r, join, miterLimit, flatness);
    }
    if (!closed && cap == Qt::RoundCap) {
        const QPointF first = line[1] - line[0], last = line[n - 1] - line[n - 2];
        addRoundCap(outline, line.front(), -first / std::hypot(first.x(), first.y()), r, flatness);
        addRoundCap(outline, line.back(), last / std::hypot(last.x(), last.y()), r, flatness);
    }
}

} // namespace

SampleOutline wideStrokeSampleOutline(const QPainterPath& chords, double width, Qt::PenCapStyle cap,
    Qt::PenJoinStyle join, double miterLimit, double flatness)
{
    SampleOutline outline;
    const double r = width / 2;
    // Each subpath, closed when it ends with a closepath (its last point
    // back on its first).
    Points line;
    bool closed = false;
    const auto flush = [&] {
        if (!line.empty())
            addPolyline(outline, line, closed, r, cap, join, miterLimit, flatness);
        line.clear();
        closed = false;
    };
    for (int i = 0; i < chords.elementCount(); ++i) {
        const QPainterPath::Element e = chords.elementAt(i);
        if (e.isMoveTo())
            flush();
        line.emplace_back(e.x, e.y);
        if (!e.isMoveTo() && line.size() > 2 && line.back() == line.front()
            && (i + 1 == chords.elementCount() || chords.elementAt(i + 1).isMoveTo()))
            closed = true;
    }
    flush();
    return outline;
}

} // namespace moldra
