#include "painter/ps_paint_thin_lines.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace moldra {

namespace {

// Samples per pixel along each axis (kSampleReach is half of one).
constexpr int kSamples = 4;
static_assert(kSampleReach * 2 * kSamples == 1);
// Steps of the server's fixed-point coordinates in a device pixel.
constexpr double kFixedSteps = 256.0 * kSamples;

using Points = std::vector<QPointF>;

// Where a sample counts as touched by a point: the square of a sample's
// size around it, as four corners.
void addSampleSquare(Points& points, QPointF p)
{
    for (const double dx : { -kSampleReach, kSampleReach })
        for (const double dy : { -kSampleReach, kSampleReach })
            points.emplace_back(p.x() + dx, p.y() + dy);
}

// A segment along an axis, `width` wide: the server adjusts it to whole
// rows (or columns) of samples, k = round(4 w) of them (none under one
// sample), from the row floor(4 c - k / 2) on for its centre c, and colours
// one row more, as it colours every sample a mark touches. Measured for
// widths 0.05 to 0.9 at sixteenths of a pixel. Along the axis it reaches
// half a sample past each end, a sample exactly that far past its far end
// left out (measured). Answers the corners of those samples.
std::array<QPointF, 4> axisSegmentSamples(QPointF a, QPointF b, double width)
{
    const double samples = kSamples * width;
    const double k = samples < 1 ? 0 : std::round(samples);
    const bool horizontal = a.y() == b.y();
    const double centre = kSamples * (horizontal ? a.y() : a.x());
    const double first = std::floor(centre - k / 2);
    const double from = first / kSamples, to = (first + k + 1) / kSamples;
    const double low = std::min(horizontal ? a.x() : a.y(), horizontal ? b.x() : b.y()) - kSampleReach;
    const double high = std::max(horizontal ? a.x() : a.y(), horizontal ? b.x() : b.y()) + kSampleReach - 2 * kSampleTieShift;
    if (horizontal)
        return { QPointF(low, from), QPointF(high, from), QPointF(high, to), QPointF(low, to) };
    return { QPointF(from, low), QPointF(from, high), QPointF(to, high), QPointF(to, low) };
}

// The samples a round pen of radius `r` touches at `p` (the circle taken
// as an octagon: under a pixel the difference is a fraction of a sample).
void addRoundFootprint(SampleOutline& outline, QPointF p, double r)
{
    thread_local Points points;
    points.clear();
    for (int i = 0; i < 8; ++i) {
        const double angle = i * 3.14159265358979323846 / 4;
        addSampleSquare(points, p + r * QPointF(std::cos(angle), std::sin(angle)));
    }
    addConvexHull(outline, points);
}

// One open or closed polyline stroked with half-width `r` into `outline`,
// grown to the samples it touches: each segment's rectangle and the
// joins' and round caps' footprints, each a convex hull of the sample
// squares at its corners.
void addStrokedPolyline(SampleOutline& outline, const QPolygonF& line, bool closed, double r, Qt::PenCapStyle cap)
{
    if (line.isEmpty())
        return;
    const qsizetype n = line.size();
    const bool squareEnds = !closed && cap == Qt::SquareCap && r > 0;
    // Each piece's points, kept by the thread (a page makes thousands).
    thread_local Points points;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        QPointF a = line[i], b = line[i + 1];
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        points.clear();
        if (length > 0) {
            const QPointF along = d / length, normal(-along.y(), along.x());
            if (squareEnds && i == 0)
                a -= r * along;
            if (squareEnds && i + 2 == n)
                b += r * along;
            if (d.x() == 0 || d.y() == 0) {
                const std::array<QPointF, 4> samples = axisSegmentSamples(a, b, 2 * r);
                points.assign(samples.begin(), samples.end());
                addConvexHull(outline, points);
                continue;
            }
            // A slanted hairline is a sample thick along its minor axis
            // before it is grown (measured: across each sample column of
            // a line of slope m it colours 2 + |m| samples, against 1 row
            // for a line along an axis).
            const bool xMajor = std::fabs(d.x()) >= std::fabs(d.y());
            const QPointF across = r > 0 ? r * normal : xMajor ? QPointF(0, kSampleReach) : QPointF(kSampleReach, 0);
            // As along an axis, a sample exactly half a sample past the far
            // end along the major axis is left out.
            QPointF& far = xMajor ? (a.x() <= b.x() ? b : a) : (a.y() <= b.y() ? b : a);
            (xMajor ? far.rx() : far.ry()) -= 2 * kSampleTieShift;
            for (const QPointF corner : { a + across, a - across, b + across, b - across })
                addSampleSquare(points, corner);
        } else {
            addSampleSquare(points, a);
        }
        addConvexHull(outline, points);
    }
    if (n == 1) {
        // A point: what its caps make of it.
        if (cap == Qt::RoundCap && r > 0)
            addRoundFootprint(outline, line[0], r);
        else if (cap == Qt::SquareCap || r == 0) {
            points.clear();
            addSampleSquare(points, line[0] + QPointF(-r, -r));
            addSampleSquare(points, line[0] + QPointF(r, r));
            addConvexHull(outline, points);
        }
        return;
    }
    if (r <= 0)
        return; // a hairline's joins and ends lie within its segments' squares
    for (qsizetype i = 0; i < n; ++i) {
        const bool end = !closed && (i == 0 || i == n - 1);
        if ((end && cap == Qt::RoundCap) || (!end && (closed ? i < n - 1 : true)))
            addRoundFootprint(outline, line[i], r);
    }
}

// The pieces of `line` that a dash pattern (lengths, dash-gap pairs) keeps
// from `offset` on; the pattern's phase carries from one call to the next
// (one subpath: PostScript starts the pattern again at each).
struct DashWalk {
    const QList<qreal>& pattern;
    qsizetype index = 0;
    double left = 0;
    bool on = true;

    DashWalk(const QList<qreal>& dashes, double offset)
        : pattern(dashes)
    {
        double period = 0;
        for (const qreal dash : dashes)
            period += dash;
        double phase = period > 0 ? std::fmod(std::fmod(offset, period) + period, period) : 0;
        left = pattern[0];
        while (phase >= left && period > 0) {
            phase -= left;
            next();
        }
        left -= phase;
    }

    void next()
    {
        index = (index + 1) % pattern.size();
        on = !on;
        left = pattern[index];
    }

    void split(const QPolygonF& line, std::vector<QPolygonF>& pieces)
    {
        QPolygonF piece;
        if (on)
            piece << line[0];
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            QPointF a = line[i];
            const QPointF b = line[i + 1];
            double length = std::hypot(b.x() - a.x(), b.y() - a.y());
            while (length > left) {
                a += (b - a) * (left / length);
                length -= left;
                if (on) {
                    piece << a;
                    pieces.push_back(piece);
                    piece.clear();
                } else {
                    piece << a;
                }
                next();
            }
            left -= length;
            if (on)
                piece << b;
        }
        if (on && !piece.isEmpty())
            pieces.push_back(piece);
    }
};

// A point `p` in the server's fixed-point coordinates.
QPointF onFixedGrid(QPointF p)
{
    return QPointF(std::round(p.x() * kFixedSteps) / kFixedSteps, std::round(p.y() * kFixedSteps) / kFixedSteps);
}

// The point the server adds after `end` of a stroke's curve, on the
// curve's tangent there (towards the control point `control`), from the
// chord's far point `next`: a quarter of `next`'s distance along the
// tangent, the tangent taken as far as the control point at most (not
// along an axis). None where `next` lies behind the tangent.
std::optional<QPointF> tangentPoint(QPointF end, QPointF control, QPointF next)
{
    const QPointF tangent = onFixedGrid(control) - onFixedGrid(end);
    const QPointF chord = next - end;
    if (tangent.x() == 0) {
        if (tangent.y() == 0 || chord.y() * tangent.y() <= 0)
            return std::nullopt;
        return end + QPointF(0, chord.y() / 4);
    }
    if (tangent.y() == 0) {
        if (chord.x() * tangent.x() <= 0)
            return std::nullopt;
        return end + QPointF(chord.x() / 4, 0);
    }
    const double t = QPointF::dotProduct(tangent, chord) / QPointF::dotProduct(tangent, tangent);
    if (t <= 0)
        return std::nullopt;
    return end + tangent * (std::min(t, 1.0) / 4);
}

} // namespace

namespace {

// QPainterPath's bounds on a coordinate: past them it passes a point over.
bool validCoordinates(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::fabs(p.x()) < 1e128 && std::fabs(p.y()) < 1e128;
}

// Whether two coordinates lie too far apart for QPointF's fuzzy equality
// to take them as one: it allows 1e-12 of the smaller's magnitude, or of 1
// where one is zero, and twice that leaves room for rounding. A hull's
// neighbours mostly differ by far more, and this plain test spares them
// the fuzzy one (not a number and infinities fall through to it).
bool plainlyApart(double a, double b)
{
    return std::fabs(a - b) > 2e-12 * std::max(1.0, std::fabs(a));
}

// QPointF's fuzzy equality, the plain test first.
bool samePoint(QPointF a, QPointF b)
{
    return !plainlyApart(a.x(), b.x()) && !plainlyApart(a.y(), b.y()) && a == b;
}

} // namespace

void SampleOutline::moveTo(QPointF p)
{
    if (!validCoordinates(p))
        return;
    const std::size_t start = ends_.empty() ? 0 : ends_.size() > 1 ? ends_[ends_.size() - 2] : 0;
    if (!ends_.empty() && ends_.back() - start == 1) {
        // A lone move is replaced.
        points_.back() = p;
        closed_ = false;
        return;
    }
    points_.push_back(p);
    ends_.push_back(points_.size());
    closed_ = false;
}

void SampleOutline::lineTo(QPointF p)
{
    if (!validCoordinates(p))
        return;
    if (ends_.empty() || closed_) {
        // A line with no polygon open starts one where the last ended.
        points_.push_back(points_.empty() ? QPointF() : points_.back());
        ends_.push_back(points_.size());
        closed_ = false;
    }
    if (p == points_.back())
        return;
    points_.push_back(p);
    ends_.back() = points_.size();
}

void SampleOutline::closeSubpath()
{
    if (ends_.empty() || closed_)
        return;
    closed_ = true;
    const QPointF first = points_[ends_.size() > 1 ? ends_[ends_.size() - 2] : 0];
    QPointF& last = points_.back();
    if (first.x() == last.x() && first.y() == last.y())
        return;
    if (qFuzzyCompare(first.x(), last.x()) && qFuzzyCompare(first.y(), last.y())) {
        last = first;
        return;
    }
    points_.push_back(first);
    ends_.back() = points_.size();
}

void SampleOutline::addClosedPolygon(const QPointF* polygon, std::size_t count)
{
    if (count == 0)
        return;
    bool valid = true;
    for (std::size_t i = 0; i < count; ++i)
        valid = valid && validCoordinates(polygon[i]);
    const std::size_t lastStart = ends_.size() > 1 ? ends_[ends_.size() - 2] : 0;
    if (!valid || (!ends_.empty() && ends_.back() - lastStart == 1)) {
        // A point passed over or a lone move replaced: one by one.
        moveTo(polygon[0]);
        for (std::size_t i = 1; i < count; ++i)
            lineTo(polygon[i]);
        closeSubpath();
        return;
    }
    points_.push_back(polygon[0]);
    for (std::size_t i = 1; i < count; ++i) {
        if (!samePoint(polygon[i], points_.back()))
            points_.push_back(polygon[i]);
    }
    ends_.push_back(points_.size());
    closed_ = false;
    closeSubpath();
}

void SampleOutline::addPath(const QPainterPath& path)
{
    const int elements = path.elementCount();
    for (int i = 0; i < elements; ++i) {
        if (path.elementAt(i).isCurveTo()) {
            for (const QPolygonF& subpath : path.toSubpathPolygons()) {
                points_.insert(points_.end(), subpath.begin(), subpath.end());
                ends_.push_back(points_.size());
            }
            closed_ = true;
            return;
        }
    }
    for (int i = 0; i < elements; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() || ends_.empty() || closed_) {
            ends_.push_back(points_.size());
            closed_ = false;
        }
        points_.emplace_back(e.x, e.y);
        ends_.back() = points_.size();
    }
    closed_ = true;
}

void SampleOutline::translate(double dx, double dy)
{
    for (QPointF& p : points_)
        p += QPointF(dx, dy);
}

QRectF SampleOutline::controlPointRect() const
{
    if (points_.empty())
        return {};
    double left = points_[0].x(), right = left, top = points_[0].y(), bottom = top;
    for (const QPointF p : points_) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(left, top, right - left, bottom - top);
}

double SampleOutline::signedArea() const
{
    double area = 0;
    QPointF first, last;
    std::size_t start = 0;
    for (const std::size_t end : ends_) {
        for (std::size_t i = start; i < end; ++i) {
            const QPointF p = points_[i];
            if (i == start) {
                area += last.x() * first.y() - first.x() * last.y();
                first = p;
            } else {
                area += last.x() * p.y() - p.x() * last.y();
            }
            last = p;
        }
        start = end;
    }
    return area + last.x() * first.y() - first.x() * last.y();
}

namespace {

// The order a hull's points are taken in: by x, then by y.
bool leftOf(QPointF a, QPointF b)
{
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

// The points in leftOf's order, as std::sort leaves them: up to 16 points
// (a piece's corners grown by a sample's square, most hulls) it sorts by
// insertion, which is done here on the points in place, the point to
// insert held apart, as the library does it.
void sortLeftToRight(std::vector<QPointF>& points)
{
    constexpr std::size_t kInsertionSorted = 16;
    const std::size_t n = points.size();
    if (n > kInsertionSorted) {
        std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) { return leftOf(a, b); });
        return;
    }
    QPointF* const p = points.data();
    for (std::size_t i = 1; i < n; ++i) {
        const QPointF moving = p[i];
        std::size_t j = i;
        if (leftOf(moving, p[0])) {
            for (; j > 0; --j)
                p[j] = p[j - 1];
        } else {
            for (; leftOf(moving, p[j - 1]); --j)
                p[j] = p[j - 1];
        }
        p[j] = moving;
    }
}

} // namespace

void addConvexHull(SampleOutline& outline, std::vector<QPointF>& points)
{
    sortLeftToRight(points);
    // Each point fuzzily equal to the one last kept is dropped, as
    // std::unique drops it.
    QPointF* const p = points.data();
    std::size_t n = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (n == 0 || !samePoint(p[n - 1], p[i]))
            p[n++] = p[i];
    }
    points.resize(n);
    if (n == 0)
        return;
    thread_local Points hullPoints;
    if (hullPoints.size() < 2 * n)
        hullPoints.resize(2 * n);
    // Through a local pointer: the compiler would read the thread's vector
    // again at every step.
    QPointF* const hull = hullPoints.data();
    std::size_t k = 0;
    // Whether the chain's last two points and `b` turn clockwise or not at
    // all: the last point then leaves the chain. The same sums as
    // (a - o) x (b - o), term by term.
    const auto noLeftTurn = [&](QPointF b) {
        const QPointF o = hull[k - 2], a = hull[k - 1];
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x()) <= 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && noLeftTurn(p[i]))
            --k;
        hull[k++] = p[i];
    }
    for (std::size_t i = n - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && noLeftTurn(p[i]))
            --k;
        hull[k++] = p[i];
    }
    if (k < 3)
        return;
    outline.addClosedPolygon(hull, k - 1);
}

int serverCurveLog2Pieces(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double flatness, double halvedUnder)
{
    const QPointF chord = p3 - p0;
    if (std::fabs(chord.x()) < halvedUnder && std::fabs(chord.y()) < halvedUnder)
        flatness /= 2;
    const QPointF d0 = p0 - 2 * p1 + p2, d1 = p1 - 2 * p2 + p3;
    const double d = std::max(std::fabs(d0.x()), std::fabs(d1.x())) + std::max(std::fabs(d0.y()), std::fabs(d1.y()));
    double q = std::ceil(0.75 * d / flatness);
    int k = 0;
    while (q > 1 && k < 10) {
        ++k;
        q = std::floor((q + 3) / 4);
    }
    return k;
}

QPointF cubicPoint(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double t)
{
    const double u = 1 - t;
    return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p3 * (t * t * t);
}

namespace {

// Appends the ends of `pieces` chords of equal parameter of a cubic from
// p0 (p3 last), with a point on the tangent at either end.
void addChordsWithTangents(std::vector<QPointF>& points, QPointF p0, QPointF c1, QPointF c2, QPointF p3, int pieces)
{
    const QPointF first = pieces > 1 ? cubicPoint(p0, c1, c2, p3, 1.0 / pieces) : p3;
    const QPointF last = pieces > 1 ? cubicPoint(p0, c1, c2, p3, 1 - 1.0 / pieces) : p0;
    if (const auto start = tangentPoint(p0, c1, first))
        points.push_back(*start);
    for (int i = 1; i < pieces; ++i)
        points.push_back(i == 1 ? first : i + 1 == pieces ? last : cubicPoint(p0, c1, c2, p3, double(i) / pieces));
    if (const auto end = tangentPoint(p3, c2, last))
        points.push_back(*end);
    points.push_back(p3);
}

// `path` with each curve of `curves` cut again into the chords `cutCurve`
// appends for it.
template <typename CutCurve>
QPainterPath recutCurves(const QPainterPath& path, const QList<ServerCurveSpan>& curves, CutCurve cutCurve)
{
    if (curves.isEmpty())
        return path;
    QPainterPath cut;
    qsizetype next = 0;
    Points chords;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (next < curves.size() && curves[next].firstElement == i) {
            chords.clear();
            cutCurve(chords, curves[next]);
            for (const QPointF p : chords)
                cut.lineTo(p);
            i += curves[next].chords - 1;
            ++next;
        } else if (e.isMoveTo()) {
            cut.moveTo(e.x, e.y);
        } else {
            cut.lineTo(e.x, e.y);
        }
    }
    return cut;
}

// The control points of a cubic offset `by` device pixels to the left of
// its direction (negative: to the right): each leg of its control polygon
// moved along its normal and the moved legs met again (a leg of no length,
// two control points that meet, skipped), the ends moved with the legs
// they begin and end.
std::array<QPointF, 4> offsetControlPolygon(QPointF p0, QPointF c1, QPointF c2, QPointF p3, double by)
{
    const auto normal = [by](QPointF leg) {
        const double length = std::hypot(leg.x(), leg.y());
        return length > 0 ? QPointF(-leg.y(), leg.x()) * (by / length) : QPointF();
    };
    const auto isLeg = [](QPointF leg) { return leg.x() != 0 || leg.y() != 0; };
    // Where the line through a along u meets the line through b along v;
    // none where they run (nearly) parallel.
    const auto meet = [](QPointF a, QPointF u, QPointF b, QPointF v) -> std::optional<QPointF> {
        const double cross = u.x() * v.y() - u.y() * v.x();
        const double scale = std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y());
        if (std::fabs(cross) <= 1e-3 * scale)
            return std::nullopt;
        const QPointF ab = b - a;
        return a + u * ((ab.x() * v.y() - ab.y() * v.x()) / cross);
    };
    const QPointF first = isLeg(c1 - p0) ? c1 - p0 : c2 - p0;
    const QPointF last = isLeg(p3 - c2) ? p3 - c2 : p3 - c1;
    const QPointF middle = c2 - c1;
    const QPointF n0 = normal(first), n2 = normal(last);
    const QPointF q0 = p0 + n0, q3 = p3 + n2;
    if (!isLeg(middle)) {
        const QPointF c = meet(q0, first, q3, last).value_or(c1 + n0);
        return { q0, c, c, q3 };
    }
    const QPointF n1 = normal(middle);
    const QPointF m = c1 + n1;
    return { q0, meet(q0, first, m, middle).value_or(c1 + n0), meet(m, middle, q3, last).value_or(c2 + n2), q3 };
}

} // namespace

void addServerStrokeChords(std::vector<QPointF>& points, QPointF p0, QPointF c1, QPointF c2, QPointF p3,
    double flatness, double width)
{
    // Lines under a pixel are cut finer: measured on arcs and ovals of
    // widths 0.25 to 0.9 pixel, whose pieces double at a tenth less
    // flatness for each pixel of width (within the table's few near
    // misses). Lines of a pixel or more were measured (1 to 8 pixels, arcs,
    // circles and cubics) at the flatness itself.
    if (width < kThinLineWidth)
        flatness *= 1 - width / 10;
    addChordsWithTangents(points, p0, c1, c2, p3, 1 << serverCurveLog2Pieces(p0, c1, c2, p3, flatness, 4));
}

namespace {

// The chords of a stroke's own curve `width` (a pixel or more) wide: as
// addServerStrokeChords, but cut as finely as the curve offset by the
// line's width on its outer side needs. A round box's corner (both
// control points at the corner) and a circle's quarter were cut into
// twice the pieces the curve itself needs from where the offset curve's
// second differences pass the flatness (the pieces at which the server's
// stroke was its own to the sample, widths of 1 to 12 pixels; at 200 % a
// round box's corners of 20 points took 16 pieces, not 8, and its dashes
// fell a sample later round the box than the server's). The arcs of
// round caps and joins, glyph outlines and flattenpath keep the curve's
// own pieces (measured so).
void addWideStrokeChords(std::vector<QPointF>& points, QPointF p0, QPointF c1, QPointF c2, QPointF p3,
    double flatness, double width)
{
    const QPointF chord = p3 - p0;
    if (std::fabs(chord.x()) < 4 && std::fabs(chord.y()) < 4)
        flatness /= 2;
    // The outer side is the one away from the way the curve turns (its
    // first leg to its last); an S-curve or a straight one, either side.
    const QPointF first = c1 != p0 ? c1 - p0 : c2 - p0, last = p3 != c2 ? p3 - c2 : p3 - c1;
    const double turn = first.x() * last.y() - first.y() * last.x();
    int log2Pieces = serverCurveLog2Pieces(p0, c1, c2, p3, flatness, 0);
    for (const double side : { width, -width }) {
        if ((turn > 0 && side > 0) || (turn < 0 && side < 0))
            continue;
        const auto [q0, q1, q2, q3] = offsetControlPolygon(p0, c1, c2, p3, side);
        log2Pieces = std::max(log2Pieces, serverCurveLog2Pieces(q0, q1, q2, q3, flatness, 0));
    }
    addChordsWithTangents(points, p0, c1, c2, p3, 1 << log2Pieces);
}

} // namespace

QPainterPath serverStrokePath(const QPainterPath& path, const QList<ServerCurveSpan>& curves, double width)
{
    return recutCurves(path, curves, [width](Points& chords, const ServerCurveSpan& curve) {
        if (width < kThinLineWidth)
            addServerStrokeChords(chords, curve.p0, curve.c1, curve.c2, curve.p3, curve.flatness, width);
        else
            addWideStrokeChords(chords, curve.p0, curve.c1, curve.c2, curve.p3, curve.flatness, width);
    });
}

QPainterPath serverGlyphStrokePath(
    const QPainterPath& path, const QList<ServerCurveSpan>& curves, double width, bool upright)
{
    // Lines under a pixel keep to finer chords than the curve's own as
    // other thin lines do (addServerStrokeChords), from nine tenths of the
    // flatness. Wider ones of upright letters from three quarters of it,
    // of turned ones from 0.6: at three quarters, the strokes of turned
    // letters (the rose, the arcs) fell inside the server's along their
    // curves, a sample row in along the bowls of o, d and a: Courier 24 in
    // the rose and along the outer arc 1.4 % of the pixels far off at
    // 100 %, 0.4 % and 0.3 % at 0.6. At 0.6 upright letters fell a row
    // outside it instead (the bowls of o and d, green outside and red in
    // the counter): "Moldra" straight a point and 1.5 points wide in
    // Times-Bold 28, Helvetica 18 and Courier 24 at 100-450 % up to 1.46 %
    // (Times-Bold at 300 %), at three quarters up to 1.08 %.
    const double share = width < kThinLineWidth ? 0.9 : upright ? 0.75 : 0.6;
    return recutCurves(path, curves, [width, share](Points& chords, const ServerCurveSpan& curve) {
        addServerStrokeChords(chords, curve.p0, curve.c1, curve.c2, curve.p3, curve.flatness * share, width);
    });
}

QPainterPath serverGlyphFillPath(const QPainterPath& path, const QList<ServerCurveSpan>& curves, bool onSamples)
{
    // The server fills on its raster of samples, where a curve's flatness
    // stays as it was set: a pixel's flatness is a sample's, a quarter of
    // a pixel, and curves under 16 samples (4 pixels) both ways halve it.
    const double raster = onSamples ? kSamples : 1;
    return recutCurves(path, curves, [raster](Points& chords, const ServerCurveSpan& curve) {
        const double flatness = curve.flatness / raster;
        addChordsWithTangents(chords, curve.p0, curve.c1, curve.c2, curve.p3,
            1 << serverCurveLog2Pieces(curve.p0, curve.c1, curve.c2, curve.p3, flatness, 16.0 / raster));
    });
}

namespace {

// Twice the signed area of a polygonal path's elements, every subpath
// closed.
double signedArea(const std::vector<QPainterPath::Element>& elements)
{
    double area = 0;
    QPointF first, last;
    for (const QPainterPath::Element& e : elements) {
        const QPointF p(e.x, e.y);
        if (e.isMoveTo()) {
            area += last.x() * first.y() - first.x() * last.y();
            first = p;
        } else {
            area += last.x() * p.y() - p.x() * last.y();
        }
        last = p;
    }
    return area + last.x() * first.y() - first.x() * last.y();
}

} // namespace

std::vector<QPointF> convexPolygonPoints(const QPainterPath& path)
{
    const int n = path.elementCount();
    if (n < 3 || !path.elementAt(0).isMoveTo())
        return {};
    Points points;
    points.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (i > 0 && !e.isLineTo())
            return {};
        const QPointF p(e.x, e.y);
        if (points.empty() || p.x() != points.back().x() || p.y() != points.back().y())
            points.push_back(p);
    }
    if (points.size() > 1 && points.back().x() == points.front().x() && points.back().y() == points.front().y())
        points.pop_back();
    if (convexPolygonTurn(points) == 0)
        return {};
    return points;
}

int convexPolygonTurn(std::span<const QPointF> points, double straight)
{
    const std::size_t count = points.size();
    if (count < 3)
        return 0;
    int sign = 0, upright = 0, lastSide = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF a = points[(i + 1) % count] - points[i];
        const QPointF b = points[(i + 2) % count] - points[(i + 1) % count];
        const double cross = a.x() * b.y() - a.y() * b.x();
        const double dot = a.x() * b.x() + a.y() * b.y();
        const bool none = std::fabs(cross) <= straight * std::hypot(a.x(), a.y()) * std::hypot(b.x(), b.y());
        const int turn = none || cross == 0 ? 0 : cross > 0 ? 1 : -1;
        // A turn back on itself is no turn either way.
        if ((turn == 0 && dot <= 0) || (turn != 0 && sign != 0 && turn != sign))
            return 0;
        if (turn != 0)
            sign = turn;
        const int side = b.x() > 0 ? 1 : b.x() < 0 ? -1 : 0;
        if (side != 0) {
            upright += lastSide != 0 && side != lastSide;
            lastSide = side;
        }
    }
    // The count of swings misses the one from the last edge with a side
    // round to the first.
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF b = points[(i + 2) % count] - points[(i + 1) % count];
        if (b.x() != 0) {
            upright += (b.x() > 0 ? 1 : -1) != lastSide;
            break;
        }
    }
    return upright == 2 ? sign : 0;
}

namespace {

// The sampler colours a sample whose centre lies on the outline's lower or
// right edge and not one on its upper or left edge, and every coordinate
// it reads lies on a 256th of a pixel: so a square reaching from an eighth
// before a point to a 256th short of an eighth after it colours exactly
// the samples whose open square (an eighth each way) holds the point.
// Measured on "Moldra" filled as charpath in four faces (Times-Bold 28,
// Helvetica 18, Times-Roman 40, Courier 24): so sampled on the server's own
// outline, its fill to the sample.
constexpr double kSquareBefore = -kSampleReach, kSquareAfter = kSampleReach - 1.0 / 256;

} // namespace

void addGrownConvexPolygon(SampleOutline& outline, std::span<const QPointF> points, int turn, double before,
    double after, double rightShift)
{
    const std::size_t count = points.size();
    // The square's corners in the order an outward normal meets them as
    // its angle grows, and the one an edge's normal points to. A normal
    // along an axis takes one of the two corners on that side: the edge
    // then runs along the other axis, through both.
    const QPointF corners[] = { { after, after }, { before, after }, { before, before }, { after, before } };
    const auto cornerOf = [turn](QPointF edge) {
        const double nx = turn * edge.y(), ny = -turn * edge.x();
        return nx >= 0 ? (ny >= 0 ? 0 : 3) : (ny >= 0 ? 1 : 2);
    };
    const auto grownBy = [rightShift](QPointF p, QPointF corner) {
        return QPointF(p.x() + corner.x() + rightShift, p.y() + corner.y());
    };
    thread_local Points grown;
    grown.clear();
    int corner = cornerOf(points[0] - points[count - 1]);
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF p = points[i];
        const int next = cornerOf(points[(i + 1) % count] - p);
        grown.push_back(grownBy(p, corners[corner]));
        while (corner != next) {
            corner = (corner + turn + 4) % 4;
            grown.push_back(grownBy(p, corners[corner]));
        }
    }
    outline.addClosedPolygon(grown.data(), grown.size());
}

SampleOutline glyphFillSampleOutline(const QPainterPath& chords)
{
    constexpr double before = kSquareBefore, after = kSquareAfter;
    SampleOutline outline;
    // A convex region (a dot, an oval, a round box) is one polygon: the
    // squares swept along its edges and the region between them fill as
    // that polygon, which has two edges to a row where they have many.
    if (const Points convex = convexPolygonPoints(chords); !convex.empty()) {
        // Grown the way the whole polygon turns: its first points may run
        // along one side (a round box from the middle of an edge) and turn
        // neither way.
        addGrownConvexPolygon(outline, convex, convexPolygonTurn(convex), before, after, 0);
        return outline;
    }
    Points corners;
    const auto addChord = [&](QPointF a, QPointF b) {
        corners.clear();
        for (const QPointF p : { a, b })
            for (const double dx : { before, after })
                for (const double dy : { before, after })
                    corners.emplace_back(p.x() + dx, p.y() + dy);
        addConvexHull(outline, corners);
    };
    // The chords' elements read once (elementAt is a call each time), in
    // room the thread keeps.
    thread_local std::vector<QPainterPath::Element> elements;
    elements.resize(std::size_t(chords.elementCount()));
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i] = chords.elementAt(int(i));
    QPointF first, last;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const QPointF p(elements[i].x, elements[i].y);
        if (elements[i].isMoveTo()) {
            if (i > 0 && last != first)
                addChord(last, first);
            first = p;
        } else {
            addChord(last, p);
        }
        last = p;
    }
    if (!chords.isEmpty() && last != first)
        addChord(last, first);
    if (outline.isEmpty())
        return outline;
    // The hulls all turn one way: the region joins them turned so too.
    if ((signedArea(elements) < 0) != (outline.signedArea() < 0))
        outline.addPath(chords.toReversed());
    else
        outline.addPath(chords);
    return outline;
}

SampleOutline thinLineSampleOutline(const QPainterPath& path, double width, Qt::PenCapStyle cap,
    const QList<qreal>& dashes, double dashOffset)
{
    // A line narrower than a sample is drawn as the hairline (measured).
    const double r = width * kSamples < 1 ? 0 : width / 2;
    SampleOutline outline;
    std::optional<DashWalk> dash;
    for (QPolygonF subpath : path.toSubpathPolygons()) {
        // The pattern starts again at each subpath, as PostScript's does
        // (letters' outlines dashed were half their pixels off the
        // server's with the phase carried on).
        if (!dashes.isEmpty())
            dash.emplace(dashes, dashOffset);
        // The server's coordinates are fixed point, 256 steps to a
        // sample: a chord that rises less than a step runs along the axis
        // there, and is drawn as one.
        for (QPointF& p : subpath)
            p = onFixedGrid(p);
        const bool closed = subpath.size() > 2 && subpath.isClosed();
        if (!dash) {
            addStrokedPolyline(outline, subpath, closed, r, cap);
            continue;
        }
        std::vector<QPolygonF> pieces;
        dash->split(subpath, pieces);
        for (const QPolygonF& piece : pieces)
            addStrokedPolyline(outline, piece, false, r, cap);
    }
    outline.translate(kSampleTieShift, kSampleTieShift);
    return outline;
}

void addAxisAdjustedSamples(SampleOutline& outline, const QPainterPath& path, double width, bool mitredCorners)
{
    Points corners;
    // The rows of the segment before the current point, while it ran along
    // an axis, and the subpath's first segment's, for a closed subpath's
    // last corner.
    std::optional<std::array<QPointF, 4>> before, first;
    bool firstHorizontal = false, beforeHorizontal = false;
    // Whether the subpath has had a segment off the axes yet.
    bool slanted = false;
    QPointF start;
    // A right-angled corner between two such segments, mitred: the server
    // strokes the adjusted segments, so the corner is the square of the
    // one's rows and the other's columns.
    const auto addCorner = [&](const std::array<QPointF, 4>& one, bool oneHorizontal,
                               const std::array<QPointF, 4>& other, bool otherHorizontal) {
        if (!mitredCorners || oneHorizontal == otherHorizontal)
            return;
        const std::array<QPointF, 4>& rows = oneHorizontal ? one : other;
        const std::array<QPointF, 4>& columns = oneHorizontal ? other : one;
        corners.assign({ QPointF(columns[0].x(), rows[0].y()), QPointF(columns[2].x(), rows[0].y()),
            QPointF(columns[2].x(), rows[2].y()), QPointF(columns[0].x(), rows[2].y()) });
        addConvexHull(outline, corners);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF b(e.x, e.y);
        if (e.isMoveTo()) {
            before.reset();
            first.reset();
            slanted = false;
            start = b;
            continue;
        }
        const QPainterPath::Element previous = path.elementAt(i - 1);
        const QPointF a(previous.x, previous.y);
        if (a == b)
            continue;
        const bool firstSegment = a == start && !before && !slanted;
        if (a.x() != b.x() && a.y() != b.y()) {
            before.reset();
            slanted = true;
            continue;
        }
        const bool horizontal = a.y() == b.y();
        const std::array<QPointF, 4> samples = axisSegmentSamples(a, b, width);
        corners.assign(samples.begin(), samples.end());
        addConvexHull(outline, corners);
        if (before)
            addCorner(*before, beforeHorizontal, samples, horizontal);
        if (firstSegment) {
            first = samples;
            firstHorizontal = horizontal;
        }
        before = samples;
        beforeHorizontal = horizontal;
        const bool closesSubpath = b == start && (i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo());
        if (closesSubpath && first)
            addCorner(samples, horizontal, *first, firstHorizontal);
    }
}

QPainterPath serverDashes(const QPainterPath& chords, const QList<qreal>& dashes, double dashOffset)
{
    QPainterPath dashed;
    std::vector<QPolygonF> pieces;
    for (QPolygonF subpath : chords.toSubpathPolygons()) {
        for (QPointF& p : subpath)
            p = onFixedGrid(p);
        DashWalk walk(dashes, dashOffset);
        pieces.clear();
        walk.split(subpath, pieces);
        for (const QPolygonF& piece : pieces)
            dashed.addPolygon(piece);
    }
    return dashed;
}

} // namespace moldra
