/*
 * Scans a bitmap for the edges of grey regions and reports each to the owner as a path of lines
 * and curves. The scan asks the owner before each contour whether to go on, then steps along the
 * boundary and sends a segment whenever the direction has drifted too far, curved if the pixels
 * since the last vertex bow enough. Visit counts and the curve spread carry over from contour to
 * contour, so the scan order affects the result; the run starts afresh at each vertex.
 */
#include "webexport/tracer_guts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace moldra {

namespace {

struct Pixel {
    int x = 0;
    int y = 0;
    bool operator==(const Pixel&) const = default;
};

double distanceBetween(Pixel a, Pixel b)
{
    return std::hypot(double(a.x - b.x), double(a.y - b.y));
}

// The folded angle of the step from `from` to `to` (0 to pi/2, the signs of
// the offsets left out); the points differ.
double foldedAngle(Pixel from, Pixel to)
{
    const double ratio = std::abs(double(to.x - from.x)) / distanceBetween(from, to);
    return std::acos(std::clamp(ratio, 0.0, 1.0));
}

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// One trace: the bitmap, the settings, the visit counts and the run list.
class Trace {
public:
    Trace(const BitmapDescription& bitmap, float margin, float curveMargin, bool fillIt, TracerProtocol& owner)
        : b_(bitmap)
        , margin_(margin)
        , curveMargin_(curveMargin)
        , fill_(fillIt)
        , owner_(owner)
        , halfAngle_(std::asin(1.0))
    {
    }

    TraceOutcome run()
    {
        owner_.percentageDone(0.0f);
        const int w = b_.width, h = b_.height;
        visits_.assign(std::size_t(w) * std::size_t(h), 0);
        run_.reserve(std::size_t(w) + std::size_t(h) + 2);
        spread_ = 0;
        const double pixels = double(w) * double(h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!startsContour(x, y))
                    continue;
                if (!owner_.percentageDone(float((double(y) * w + x) / pixels)))
                    return TraceOutcome::Cancelled;
                followContour(Pixel { x, y });
            }
        visits_.clear();
        visits_.shrink_to_fit();
        owner_.percentageDone(1.0f);
        return TraceOutcome::Finished;
    }

private:
    int grey(int x, int y) const { return pixel(x, y, 3, b_); }
    int grey(Pixel p) const { return grey(p.x, p.y); }

    int visits(Pixel p) const
    {
        if (p.x < 0 || p.y < 0 || p.x >= b_.width || p.y >= b_.height)
            return 1;
        return visits_[std::size_t(p.y) * std::size_t(b_.width) + std::size_t(p.x)];
    }
    void enter(Pixel p)
    {
        std::uint8_t& count = visits_[std::size_t(p.y) * std::size_t(b_.width) + std::size_t(p.x)];
        if (count < 255)
            ++count;
    }

    float outY(double y) const { return float(b_.height - y); }

    // A start is an unvisited pixel, not of the maximum value, with exactly one of the pixels
    // above and below sharing its grey. In a row one pixel high neither does, so there a pixel
    // needs both side neighbours of its grey; a lone pixel never starts a contour.
    bool startsContour(int x, int y) const
    {
        const int c = grey(x, y);
        if (c == b_.maxValue || visits(Pixel { x, y }) != 0)
            return false;
        const int n = (grey(x, y - 1) == c) + (grey(x, y + 1) == c);
        return n == 1 || (n == 0 && grey(x - 1, y) == c && grey(x + 1, y) == c);
    }

    // Whether Q (of the contour's grey) borders with C on a pixel of
    // another grey.
    bool sharesAnEdge(Pixel c, Pixel q, int contourGrey) const
    {
        // Only pixels touching both C and Q count. For a step from (0, 0) to (1, 0) these are the
        // two above and the two below, for a step to (1, 1) just (1, 0) and (0, 1). A step through
        // the inside of a region finds no other grey there and is refused.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const Pixel r { c.x + dx, c.y + dy };
                if (r == c || std::abs(r.x - q.x) > 1 || std::abs(r.y - q.y) > 1)
                    continue;
                if (grey(r) != contourGrey)
                    return true;
            }
        return false;
    }

    void followContour(Pixel s)
    {
        const int c = grey(s);
        owner_.moveTo(float(s.x), outY(s.y));
        Pixel current = s, previous = s, anchor = s;
        enter(s);
        double mean = 0;
        run_.clear();
        // The search begins at a side where another grey lies. Later tests win, so a left
        // neighbour of another grey gives 7 whatever the others are.
        int direction = 0;
        if (grey(s.x, s.y - 1) != c)
            direction = 1;
        if (grey(s.x + 1, s.y) != c)
            direction = 3;
        if (grey(s.x, s.y + 1) != c)
            direction = 5;
        if (grey(s.x - 1, s.y) != c)
            direction = 7;

        for (;;) {
            bool found = false;
            for (int k = 0; k < 8; ++k) {
                const int d = (direction + k) % 8;
                const Pixel q { current.x + TracerGuts::px[d], current.y + TracerGuts::py[d] };
                if (grey(q) != c || !sharesAnEdge(current, q, c))
                    continue;
                current = q;
                // After a step right (3) the next search begins at up (1), after one up-left (0)
                // at down-left (6).
                direction = d >= 2 ? d - 2 : d + 6;
                found = true;
                break;
            }
            if (!found)
                break;
            if (current != anchor) {
                const double angle = foldedAngle(anchor, current);
                // After a vertex the mean is 0 and takes the first angle whole, so the difference
                // is 0 and that step cannot split. Later, a mean of 0.8 and an angle of 0.4 give
                // 0.6, a difference of 0.2: a margin of 0.5 allows 0.25 at distance 2 but only 0.1
                // at distance 5, where a vertex is made.
                mean = mean > 0 ? (mean + angle) / 2 : mean + angle;
                if (margin_ / distanceBetween(anchor, current) < std::abs(mean - angle)) {
                    // The segment ends at the pixel before this one, so the current pixel must
                    // join the run only further down, as the first of the new run.
                    emitVertex(anchor, previous);
                    anchor = previous;
                    mean = 0;
                    run_.clear();
                }
            }
            if (visits(current) >= 2)
                break;
            previous = current;
            enter(current);
            run_.push_back(current);
            if (current == s)
                break;
        }

        // The stretch since the last vertex has not been sent; closing the path joins that vertex
        // to the start.
        if (current == s) {
            if (fill_)
                owner_.closePathAndStrokeWithGrayAndFillWithGray(float(grey(s)) / float(b_.maxValue),
                    float(grey(s.x, s.y + 1)) / float(b_.maxValue));
            else
                owner_.closePathAndStroke();
        } else {
            owner_.stroke();
        }
    }

    void lineTo(Pixel p) { owner_.lineTo(float(p.x), outY(p.y)); }

    // The segment from the anchor to the vertex `end`, straight or curved
    // after the run since the anchor.
    void emitVertex(Pixel anchor, Pixel end)
    {
        // A segment back onto its anchor has no chord to bend from.
        if (run_.empty() || end == anchor) {
            lineTo(end);
            return;
        }
        const double chordAngle = foldedAngle(anchor, end);
        std::size_t widest = 0;
        double deviation = -1;
        for (std::size_t k = 0; k < run_.size(); ++k) {
            const Pixel r = run_[k];
            // The distance from the chord: with anchor (0, 0), end (4, 0) and r (2, 2) it is 2.83
            // * sin(pi/4) = 2. A run can cross its anchor again, where there is no angle to take.
            const double dev = r == anchor
                ? 0.0
                : distanceBetween(r, anchor) * std::sin(std::abs(foldedAngle(anchor, r) - chordAngle));
            if (dev > deviation) {
                deviation = dev;
                widest = k;
            }
        }
        if (deviation > curveMargin_)
            curveTo(anchor, end, run_[widest], deviation);
        else
            lineTo(end);
    }

    // Places both control points around r, the widest pixel. t0 is the chord's normal with y
    // upwards and t0 - 2h its opposite; a trial point on each side, shifted by the previous
    // curve's spread, picks the one nearer the anchor. The chord must not be 0, which emitVertex
    // ensures.
    void curveTo(Pixel a, Pixel p, Pixel r, double deviation)
    {
        const double h = halfAngle_;
        const double chord = distanceBetween(a, p);
        const double e3 = deviation / 3.0;
        const double ya = a.x < p.x ? a.y : p.y;
        const double yb = a.x < p.x ? p.y : a.y;
        const double t0 = std::asin(std::clamp((ya - yb) / chord, -1.0, 1.0)) + h;
        const double s = spread_;
        const double t1x = std::cos(t0) * e3 + std::cos(t0 + h) * s;
        const double t1y = -std::sin(t0) * e3 - std::sin(t0 + h) * s;
        const double t2x = std::cos(t0 - 2 * h) * e3 + std::cos(t0 - h) * s;
        const double t2y = -std::sin(t0 - 2 * h) * e3 - std::sin(t0 - h) * s;
        const double rx = r.x, ry = r.y;
        const double d1 = std::hypot(rx + t1x - a.x, ry + t1y - a.y);
        const double d2 = std::hypot(rx + t2x - a.x, ry + t2y - a.y);
        const double t = d1 > d2 ? t0 - 2 * h : t0;
        // Changed only after the trials, which need the previous value. With a (0, 0), p (4, 0), r
        // (2, 2) and a previous spread of 0 it becomes 0.75, and the control points are (1.25,
        // 1.33) and (2.75, 1.33) in bitmap rows.
        spread_ = 0.1875 * chord;
        const double sp = spread_;
        const double k1x = rx + std::cos(t) * e3 + std::cos(t + h) * sp;
        const double k1y = ry - std::sin(t) * e3 - std::sin(t + h) * sp;
        const double k2x = rx + std::cos(t) * e3 + std::cos(t - h) * sp;
        const double k2y = ry - std::sin(t) * e3 - std::sin(t - h) * sp;
        if (!allFinite({ k1x, k1y, k2x, k2y })) {
            lineTo(p);
            return;
        }
        owner_.curveTo(float(k1x), outY(k1y), float(k2x), outY(k2y), float(p.x), outY(p.y));
    }

    const BitmapDescription& b_;
    const double margin_;
    const double curveMargin_;
    const bool fill_;
    TracerProtocol& owner_;
    const double halfAngle_;
    std::vector<std::uint8_t> visits_;
    std::vector<Pixel> run_;
    double spread_ = 0;
};

} // namespace

TracerGuts& TracerGuts::instance()
{
    static TracerGuts shared;
    return shared;
}

TraceOutcome TracerGuts::traceImageRepMarginCurveMarginFillItForOwner(const TraceBitmap& bitmap, float margin,
    float curveMargin, bool fillIt, TracerProtocol& owner, std::string* error) const
{
    const std::optional<PreparedBitmap> prepared = prepareForTracing(bitmap, error);
    if (!prepared)
        return TraceOutcome::Refused;
    // The trace keeps a reference to the description, so prepared has to live until it returns.
    return trace(prepared->description, margin, curveMargin, fillIt, owner);
}

TraceOutcome TracerGuts::trace(const BitmapDescription& bitmap, float margin, float curveMargin, bool fillIt,
    TracerProtocol& owner) const
{
    return Trace(bitmap, margin, curveMargin, fillIt, owner).run();
}

} // namespace moldra
