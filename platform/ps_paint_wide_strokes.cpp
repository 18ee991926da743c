#include "platform/ps_paint_wide_strokes.h"

#include "platform/ps_paint_thin_lines.h"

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

// The points of one round piece (a disc, a cap, a join) before addPiece
// grows them: kept by the thread, as addPiece's are, and cleared for each
// piece.
Points& roundPiecePoints()
{
    thread_local Points points;
    points.clear();
    return points;
}

void addDisc(SampleOutline& outline, QPointF centre, double r, double flatness)
{
    Points& points = roundPiecePoints();
    addArcPoints(points, centre, r, 0, 2 * std::numbers::pi, flatness);
    addPiece(outline, points);
}

// A round cap at `end`, the line leaving it along `outward`: the half disc
// from one side of the line round to the other.
void addRoundCap(SampleOutline& outline, QPointF end, QPointF outward, double r, double flatness)
{
    const QPointF normal(-outward.y(), outward.x());
    Points& points = roundPiecePoints();
    addArcPoints(points, end, r, std::atan2(normal.y(), normal.x()), -std::numbers::pi, flatness);
    addPiece(outline, points);
}

QPointF normalOf(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    return QPointF(-d.y(), d.x()) / length;
}

// The join at `p` between a chord arriving along `in` (its normal) and one
// leaving along `out` (its normal), on the outer side of the turn.
void addJoin(SampleOutline& outline, QPointF p, QPointF in, QPointF out, double turn, double r,
    Qt::PenJoinStyle join, double miterLimit, double flatness)
{
    const double side = turn > 0 ? -1 : 1;
    const QPointF a = p + side * r * in, b = p + side * r * out;
    if (join == Qt::RoundJoin || join == Qt::SvgMiterJoin) {
        // The arc over the outer wedge, from one chord's corner to the
        // other's.
        const QPointF from = a - p, to = b - p;
        const double sweep = std::atan2(from.x() * to.y() - from.y() * to.x(), QPointF::dotProduct(from, to));
        Points& points = roundPiecePoints();
        points.push_back(p);
        addArcPoints(points, p, r, std::atan2(from.y(), from.x()), sweep, flatness);
        addPiece(outline, points);
        return;
    }
    if (join == Qt::MiterJoin) {
        // PostScript's limit: the mitre's length over the line's width is
        // 1 / sin(phi / 2), phi the angle between the chords.
        const QPointF bisector = in + out;
        const double length = std::hypot(bisector.x(), bisector.y());
        const double cosHalf = length / 2; // cos of half the turn
        const double sinHalfPhi = cosHalf; // phi = pi - turn
        if (length > 1e-12 && sinHalfPhi > 0 && 1 / sinHalfPhi <= miterLimit) {
            const QPointF tip = p + side * (r / cosHalf) * (bisector / length);
            addPiece(outline, { p, a, tip, b });
            return;
        }
    }
    addPiece(outline, { p, a, b });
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
