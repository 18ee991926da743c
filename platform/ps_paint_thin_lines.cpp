#include "platform/ps_paint_thin_lines.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

namespace {

// Samples per pixel along each axis (kSampleReach is half of one).
constexpr int kSamples = 4;
static_assert(kSampleReach * 2 * kSamples == 1);
// Steps of the server's fixed-point coordinates in a device pixel.
constexpr double kFixedSteps = 256.0 * kSamples;
// Rows of pixels sampled at once: bounds the sample raster's memory.
constexpr int kStripRows = 128;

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
Points axisSegmentSamples(QPointF a, QPointF b, double width)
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
void addRoundFootprint(QPainterPath& outline, QPointF p, double r)
{
    Points points;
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
void addStrokedPolyline(QPainterPath& outline, const QPolygonF& line, bool closed, double r, Qt::PenCapStyle cap)
{
    if (line.isEmpty())
        return;
    const qsizetype n = line.size();
    const bool squareEnds = !closed && cap == Qt::SquareCap && r > 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        QPointF a = line[i], b = line[i + 1];
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        Points points;
        if (length > 0) {
            const QPointF along = d / length, normal(-along.y(), along.x());
            if (squareEnds && i == 0)
                a -= r * along;
            if (squareEnds && i + 2 == n)
                b += r * along;
            if (d.x() == 0 || d.y() == 0) {
                Points corners = axisSegmentSamples(a, b, 2 * r);
                addConvexHull(outline, corners);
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
            Points points;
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
// from `offset` on; the pattern's phase carries from one call to the next.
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

void addConvexHull(QPainterPath& outline, std::vector<QPointF>& points)
{
    std::sort(points.begin(), points.end(),
        [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    const auto turn = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    thread_local Points hull;
    hull.resize(2 * points.size());
    std::size_t k = 0;
    for (const QPointF p : points) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    if (k < 3)
        return;
    outline.moveTo(hull[0]);
    for (std::size_t i = 1; i + 1 < k; ++i)
        outline.lineTo(hull[i]);
    outline.closeSubpath();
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
    const int pieces = 1 << serverCurveLog2Pieces(p0, c1, c2, p3, flatness, 4);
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

QPainterPath serverStrokePath(const QPainterPath& path, const QList<ServerCurveSpan>& curves, double width)
{
    if (curves.isEmpty())
        return path;
    QPainterPath cut;
    qsizetype next = 0;
    Points chords;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (next < curves.size() && curves[next].firstElement == i) {
            const ServerCurveSpan& curve = curves[next];
            chords.clear();
            addServerStrokeChords(chords, curve.p0, curve.c1, curve.c2, curve.p3, curve.flatness, width);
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

QPainterPath thinLineSampleOutline(const QPainterPath& path, double width, Qt::PenCapStyle cap,
    const QList<qreal>& dashes, double dashOffset)
{
    // A line narrower than a sample is drawn as the hairline (measured).
    const double r = width * kSamples < 1 ? 0 : width / 2;
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    std::optional<DashWalk> dash;
    if (!dashes.isEmpty())
        dash.emplace(dashes, dashOffset);
    for (QPolygonF subpath : path.toSubpathPolygons()) {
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

void paintSampledOutline(QPainter& painter, const QPainterPath& outline, const QColor& color, const QRect& area)
{
    if (area.isEmpty() || color.alpha() == 0)
        return;
    const QRgb premultiplied = qPremultiply(color.rgba());
    // 16 samples in a pixel give 15 levels, n samples (n * 15 + 8) / 16.
    QRgb atCount[kSamples * kSamples + 1];
    for (int n = 0; n <= kSamples * kSamples; ++n) {
        const int a = (n * 15 + 8) / 16 * 17;
        atCount[n] = qRgba((qRed(premultiplied) * a + 127) / 255, (qGreen(premultiplied) * a + 127) / 255,
            (qBlue(premultiplied) * a + 127) / 255, (qAlpha(premultiplied) * a + 127) / 255);
    }
    // One sample raster and painter a thread, grown as needed and kept
    // open: a painter begun on every raster took locks the painting
    // threads waited on.
    struct Sampler {
        QImage samples;
        std::unique_ptr<QPainter> painter;
    };
    thread_local Sampler sampler;
    thread_local std::vector<QRgb> pixelBuffer;
    for (int top = area.top(); top <= area.bottom(); top += kStripRows) {
        const QRect strip(area.left(), top, area.width(), std::min(kStripRows, area.bottom() + 1 - top));
        const int width = strip.width() * kSamples, height = strip.height() * kSamples;
        if (sampler.samples.width() < width || sampler.samples.height() < height) {
            sampler.painter.reset();
            sampler.samples = QImage(std::max(width, sampler.samples.width()), std::max(height, sampler.samples.height()),
                QImage::Format_Alpha8);
            if (sampler.samples.isNull())
                return;
            sampler.painter = std::make_unique<QPainter>(&sampler.samples);
            sampler.painter->setRenderHint(QPainter::Antialiasing, false);
        }
        const qsizetype stride = sampler.samples.bytesPerLine();
        uchar* const bits = sampler.samples.bits();
        for (int row = 0; row < height; ++row)
            std::memset(bits + row * stride, 0, std::size_t(width));
        // The clip in the raster's own pixels, set before the strip's
        // transform (the last strip's would map it).
        sampler.painter->resetTransform();
        sampler.painter->setClipRect(QRect(0, 0, width, height));
        sampler.painter->setTransform(QTransform::fromScale(kSamples, kSamples).translate(-strip.left(), -strip.top()));
        sampler.painter->fillPath(outline, Qt::black);
        const std::size_t pixels = std::size_t(strip.width()) * std::size_t(strip.height());
        if (pixelBuffer.size() < pixels)
            pixelBuffer.resize(pixels);
        bool any = false;
        for (int y = 0; y < strip.height(); ++y) {
            QRgb* out = pixelBuffer.data() + std::size_t(y) * std::size_t(strip.width());
            const uchar* rows[kSamples];
            for (int r = 0; r < kSamples; ++r)
                rows[r] = bits + (y * kSamples + r) * stride;
            for (int x = 0; x < strip.width(); ++x) {
                int count = 0;
                for (const uchar* row : rows) {
                    quint32 word = 0;
                    std::memcpy(&word, row + x * kSamples, sizeof word);
                    count += std::popcount(word & 0x01010101u);
                }
                out[x] = atCount[count];
                any = any || count > 0;
            }
        }
        if (any) {
            const QImage image(reinterpret_cast<const uchar*>(pixelBuffer.data()), strip.width(), strip.height(),
                strip.width() * int(sizeof(QRgb)), QImage::Format_ARGB32_Premultiplied);
            painter.drawImage(strip.topLeft(), image);
        }
    }
}

} // namespace moldra
