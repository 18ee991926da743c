#include "platform/ps_paint_wide_strokes.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

namespace moldra {

namespace {

// Half the side of a sample's square: samples lie a quarter pixel apart.
constexpr double kHalfSample = 0.125;
// A sample whose centre lies exactly on the grown outline's upper or left
// edge is not coloured, one on its lower or right edge is: the outline is
// moved down and right by less than any coordinate's rounding (as the
// thin lines are).
constexpr double kTieShift = 1.0 / 256;

using Points = std::vector<QPointF>;

// A point of a stroke's chords on the tangent from `end` towards
// `control`: a quarter of the way to the foot of the next chord's end on
// it (none when that chord runs back or there is no tangent; measured).
std::optional<QPointF> tangentPoint(QPointF end, QPointF control, QPointF next)
{
    const QPointF tangent = control - end, chord = next - end;
    const double length2 = QPointF::dotProduct(tangent, tangent);
    if (length2 <= 0)
        return std::nullopt;
    const double t = std::min(QPointF::dotProduct(tangent, chord) / length2, 1.0);
    if (t <= 0)
        return std::nullopt;
    return end + tangent * (t / 4);
}

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// The convex hull of `points` grown by the sample's square, counterclockwise
// in device coordinates whatever the points (monotone chain).
// Adds to `outline` the convex hull of `points` grown by the sample's
// square, counterclockwise in device coordinates whatever the points
// (monotone chain). Its working points are kept by the thread: a page of
// effect graphics makes tens of thousands of pieces.
void addPiece(QPainterPath& outline, std::span<const QPointF> points)
{
    thread_local Points grown, hull;
    grown.clear();
    for (const QPointF p : points)
        for (const double dx : { -kHalfSample, kHalfSample })
            for (const double dy : { -kHalfSample, kHalfSample })
                grown.emplace_back(p.x() + dx + kTieShift, p.y() + dy + kTieShift);
    std::sort(grown.begin(), grown.end(),
        [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    grown.erase(std::unique(grown.begin(), grown.end()), grown.end());
    hull.resize(2 * grown.size());
    std::size_t k = 0;
    for (const QPointF p : grown) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = grown.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], grown[i]) <= 0)
            --k;
        hull[k++] = grown[i];
    }
    if (k < 2)
        return;
    outline.moveTo(hull[0]);
    for (std::size_t i = 1; i + 1 < k; ++i)
        outline.lineTo(hull[i]);
    outline.closeSubpath();
}

void addPiece(QPainterPath& outline, std::initializer_list<QPointF> points)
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
        addServerStrokeChords(points, p0, c1, c2, p3, flatness);
        p0 = p3;
    }
}

void addDisc(QPainterPath& outline, QPointF centre, double r, double flatness)
{
    Points points;
    addArcPoints(points, centre, r, 0, 2 * std::numbers::pi, flatness);
    addPiece(outline, points);
}

// A round cap at `end`, the line leaving it along `outward`: the half disc
// from one side of the line round to the other.
void addRoundCap(QPainterPath& outline, QPointF end, QPointF outward, double r, double flatness)
{
    const QPointF normal(-outward.y(), outward.x());
    Points points;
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
void addJoin(QPainterPath& outline, QPointF p, QPointF in, QPointF out, double turn, double r,
    Qt::PenJoinStyle join, double miterLimit, double flatness)
{
    const double side = turn > 0 ? -1 : 1;
    const QPointF a = p + side * r * in, b = p + side * r * out;
    if (join == Qt::RoundJoin || join == Qt::SvgMiterJoin) {
        // The arc over the outer wedge, from one chord's corner to the
        // other's.
        const QPointF from = a - p, to = b - p;
        const double sweep = std::atan2(from.x() * to.y() - from.y() * to.x(), QPointF::dotProduct(from, to));
        Points points { p };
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

void addPolyline(QPainterPath& outline, Points line, bool closed, double r, Qt::PenCapStyle cap,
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
        // end along the major axis is left out (measured).
        const bool xMajor = std::fabs(b.x() - a.x()) >= std::fabs(b.y() - a.y());
        const bool bFar = xMajor ? a.x() <= b.x() : a.y() <= b.y();
        if (!closed && (bFar ? i + 1 == segments : i == 0)) {
            QPointF& far = bFar ? b : a;
            (xMajor ? far.rx() : far.ry()) -= 2 * kTieShift;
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

int serverCurveLog2Pieces(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double flatness, double shortChord)
{
    const QPointF chord = p3 - p0;
    if (std::fabs(chord.x()) < shortChord && std::fabs(chord.y()) < shortChord)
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
    double flatness)
{
    const int pieces = 1 << serverCurveLog2Pieces(p0, c1, c2, p3, flatness, 4);
    if (pieces > 1) {
        if (const std::optional<QPointF> a = tangentPoint(p0, c1, cubicPoint(p0, c1, c2, p3, 1.0 / pieces)))
            points.push_back(*a);
    }
    for (int i = 1; i < pieces; ++i)
        points.push_back(cubicPoint(p0, c1, c2, p3, double(i) / pieces));
    if (pieces > 1) {
        if (const std::optional<QPointF> b = tangentPoint(p3, c2, cubicPoint(p0, c1, c2, p3, 1 - 1.0 / pieces)))
            points.push_back(*b);
    }
    points.push_back(p3);
}

QPainterPath wideStrokeSampleOutline(const QPainterPath& chords, double width, Qt::PenCapStyle cap,
    Qt::PenJoinStyle join, double miterLimit, double flatness)
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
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

void paintStrokeSamples(QPainter& painter, const QPainterPath& outline, const QColor& color, const QRect& area)
{
    constexpr int kSamples = 4, kStripRows = 128;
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
