#include "painter/ps_paint_far_paths.h"

#include "painter/ps_paint_path_walk.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace moldra {

namespace {

using namespace path_walk;

// Arc length of the curve between parameters `from` and `to`, by
// Gauss-Legendre quadrature of its speed (five points), halved until the
// halves agree with the whole.
double speedIntegral(const Cubic& c, double from, double to)
{
    static constexpr std::array<std::pair<double, double>, 5> kNodes { {
        { 0.0, 0.5688888888888889 },
        { -0.5384693101056831, 0.4786286704993665 },
        { 0.5384693101056831, 0.4786286704993665 },
        { -0.9061798459386640, 0.2369268850561891 },
        { 0.9061798459386640, 0.2369268850561891 },
    } };
    const double half = (to - from) / 2, middle = (to + from) / 2;
    double sum = 0;
    for (const auto& [node, weight] : kNodes) {
        const double t = middle + half * node, u = 1 - t;
        // B'(t) / 3.
        const QPointF d = (c.p1 - c.p0) * (u * u) + (c.p2 - c.p1) * (2 * u * t) + (c.p3 - c.p2) * (t * t);
        sum += weight * 3 * std::hypot(d.x(), d.y());
    }
    return sum * half;
}

double arcLength(const Cubic& c, double from, double to, double whole, int depth)
{
    const double middle = (from + to) / 2;
    const double left = speedIntegral(c, from, middle), right = speedIntegral(c, middle, to);
    if (depth >= 24 || std::fabs(left + right - whole) <= 1e-10 * whole + 1e-9)
        return left + right;
    return arcLength(c, from, middle, left, depth + 1) + arcLength(c, middle, to, right, depth + 1);
}

double lengthIn(const QTransform& m, const Cubic& c)
{
    const Cubic mapped { m.map(c.p0), m.map(c.p1), m.map(c.p2), m.map(c.p3) };
    return arcLength(mapped, 0, 1, speedIntegral(mapped, 0, 1), 0);
}

double lengthIn(const QTransform& m, QPointF from, QPointF to)
{
    const QPointF d = m.map(to) - m.map(from);
    return std::hypot(d.x(), d.y());
}

// pathNear's walk: lines cut at the grown rectangle's sides and pressed
// onto them.
class PressedOntoBox {
public:
    PressedOntoBox(const QRectF& box, bool forFill) : box_(box), forFill_(forFill) {}

    void moveTo(QPointF p)
    {
        closeForFill();
        start_ = last_ = p;
        out_.moveTo(pressed(p));
    }
    void line(QPointF from, QPointF to)
    {
        // The parameters where the line crosses a side's line, in order:
        // between two of them it stays on one side of each, and pressed
        // onto the box it runs along the box's side (or stays at a corner).
        std::array<double, 4> crossings {};
        int count = 0;
        const QPointF d = to - from;
        const auto cross = [&](double from, double along, double side) {
            if (along == 0)
                return;
            const double t = (side - from) / along;
            if (t > 0 && t < 1)
                crossings[std::size_t(count++)] = t;
        };
        cross(from.x(), d.x(), box_.left());
        cross(from.x(), d.x(), box_.right());
        cross(from.y(), d.y(), box_.top());
        cross(from.y(), d.y(), box_.bottom());
        std::sort(crossings.begin(), crossings.begin() + count);
        for (int k = 0; k < count; ++k)
            out_.lineTo(pressed(from + d * crossings[std::size_t(k)]));
        out_.lineTo(pressed(to));
        last_ = to;
    }
    // A curve that meets the area lies within the box.
    void curve(const Cubic& c)
    {
        out_.cubicTo(c.p1, c.p2, c.p3);
        last_ = c.p3;
    }
    // A piece that misses the area stands as its chord: the region between
    // them lies within the piece's hull, outside the area.
    void far(const Cubic& c) { line(c.p0, c.p3); }
    void end() { closeForFill(); }

    QPainterPath take() { return std::move(out_); }

private:
    QPointF pressed(QPointF p) const
    {
        return QPointF(std::clamp(p.x(), box_.left(), box_.right()), std::clamp(p.y(), box_.top(), box_.bottom()));
    }
    // A fill closes each subpath with a line back to its start: that line
    // is cut as the others.
    void closeForFill()
    {
        if (forFill_ && !out_.isEmpty() && last_ != start_)
            line(last_, start_);
    }

    QRectF box_;
    bool forFill_;
    QPainterPath out_;
    QPointF start_, last_;
};

// The part of the segment from `a` to `b` inside the rectangle
// (Liang-Barsky), as parameters along it; false when none is.
bool segmentWithin(const QPointF& a, const QPointF& b, const QRectF& area, double* from, double* to)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const std::array<double, 4> p { -dx, dx, -dy, dy };
    const std::array<double, 4> q { a.x() - area.left(), area.right() - a.x(), a.y() - area.top(),
        area.bottom() - a.y() };
    double t0 = 0, t1 = 1;
    for (std::size_t k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    *from = t0;
    *to = t1;
    return true;
}

// stretchesNear's walk: the subpath's length measured as it goes, a
// stretch begun where the path enters the area and ended where it leaves.
class StretchesInArea {
public:
    StretchesInArea(const QRectF& area, const QTransform& measuredIn) : area_(area), measuredIn_(measuredIn) {}

    void moveTo(QPointF)
    {
        endStretch();
        along_ = 0;
    }
    void line(QPointF from, QPointF to)
    {
        const double length = lengthIn(measuredIn_, from, to);
        double t0 = 0, t1 = 1;
        if (!segmentWithin(from, to, area_, &t0, &t1)) {
            endStretch();
        } else {
            const QPointF d = to - from;
            if (t0 > 0)
                endStretch();
            if (!open_)
                beginStretch(from + d * t0, along_ + length * t0);
            current_.path.lineTo(t1 < 1 ? from + d * t1 : to);
            if (t1 < 1)
                endStretch();
        }
        along_ += length;
    }
    void curve(const Cubic& c)
    {
        if (!open_)
            beginStretch(c.p0, along_);
        current_.path.cubicTo(c.p1, c.p2, c.p3);
        along_ += lengthIn(measuredIn_, c);
    }
    void far(const Cubic& c)
    {
        endStretch();
        along_ += lengthIn(measuredIn_, c);
    }
    void end() { endStretch(); }

    std::vector<PathStretch> take() { return std::move(stretches_); }

private:
    void beginStretch(QPointF at, double start)
    {
        current_ = PathStretch { QPainterPath(at), start };
        open_ = true;
    }
    void endStretch()
    {
        if (open_ && current_.path.elementCount() > 1)
            stretches_.push_back(std::move(current_));
        open_ = false;
    }

    QRectF area_;
    QTransform measuredIn_;
    std::vector<PathStretch> stretches_;
    PathStretch current_;
    bool open_ = false;
    double along_ = 0;
};

} // namespace

QPainterPath pathNear(const QPainterPath& path, const QRectF& area, double margin, bool forFill)
{
    PressedOntoBox pressing(area.adjusted(-margin, -margin, margin, margin), forFill);
    walk(path, area, margin, pressing);
    QPainterPath near = pressing.take();
    near.setFillRule(path.fillRule());
    return near;
}

std::vector<PathStretch> stretchesNear(const QPainterPath& path, const QRectF& area, const QTransform& measuredIn)
{
    StretchesInArea stretches(area, measuredIn);
    walk(path, area, std::max({ area.width(), area.height(), 64.0 }), stretches);
    return stretches.take();
}

} // namespace moldra
