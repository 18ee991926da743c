// Walking a path's elements with its curves cut by where they lie against
// an area: shared by the cutting of far paths and the cutting of curves
// into chords.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <utility>

namespace moldra::path_walk {

struct Cubic {
    QPointF p0, p1, p2, p3;
};

// Whether two rectangles share a point, sides included: a piece of a line
// along an axis has a box of no width, and it meets what it touches.
inline bool touches(const QRectF& a, const QRectF& b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

inline QRectF hullBox(const Cubic& c)
{
    const auto [left, right] = std::minmax({ c.p0.x(), c.p1.x(), c.p2.x(), c.p3.x() });
    const auto [top, bottom] = std::minmax({ c.p0.y(), c.p1.y(), c.p2.y(), c.p3.y() });
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// The curve's two halves (de Casteljau at t = 1/2).
inline std::pair<Cubic, Cubic> halves(const Cubic& c)
{
    const QPointF a = (c.p0 + c.p1) / 2, b = (c.p1 + c.p2) / 2, d = (c.p2 + c.p3) / 2;
    const QPointF e = (a + b) / 2, f = (b + d) / 2, mid = (e + f) / 2;
    return { { c.p0, a, e, mid }, { mid, f, d, c.p3 } };
}

// Walks `path` element by element for `visitor`: moveTo(p) at each
// subpath's start, line(from, to) for each line, and each curve cut by its
// relation to `area`: curve(piece) for a piece that meets it and is at most
// `largest` across, far(piece) for a piece that misses it.
template <typename Visitor>
void cutCurve(const Cubic& c, const QRectF& area, double largest, Visitor& visitor, int depth = 0)
{
    const QRectF box = hullBox(c);
    if (!touches(box, area)) {
        visitor.far(c);
        return;
    }
    // The depth bounds a curve of no finite size; a piece left larger than
    // asked is refused later, by the caller's bounds on coordinates.
    if ((box.width() <= largest && box.height() <= largest) || depth >= 64) {
        visitor.curve(c);
        return;
    }
    const auto [first, second] = halves(c);
    cutCurve(first, area, largest, visitor, depth + 1);
    cutCurve(second, area, largest, visitor, depth + 1);
}

template <typename Visitor>
void walk(const QPainterPath& path, const QRectF& area, double largest, Visitor& visitor)
{
    QPointF at;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            visitor.moveTo(p);
            break;
        case QPainterPath::LineToElement:
            visitor.line(at, p);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            const Cubic curve { at, p, QPointF(c2.x, c2.y), QPointF(end.x, end.y) };
            cutCurve(curve, area, largest, visitor);
            at = curve.p3;
            i += 2;
            continue;
        }
        case QPainterPath::CurveToDataElement:
            continue;
        }
        at = p;
    }
    visitor.end();
}


} // namespace moldra::path_walk
