/*
 * Rectangle arithmetic in floats, built on one notion of emptiness: a rectangle without positive
 * width and height covers nothing. Union, intersection, division and rounding test for it first or
 * last, so that empty input does not stretch a result. The functions keep no state and return new
 * values, apart from the division, which writes through its pointers.
 */
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>

namespace moldra {

bool isEmptyRect(const Rect& r)
{
    // Written as negated comparisons so that a NaN size counts as empty too.
    return !(r.size.width > 0) || !(r.size.height > 0);
}

bool equalRects(const Rect& a, const Rect& b)
{
    return a == b;
}

Rect unionRect(const Rect& a, const Rect& b)
{
    const bool aEmpty = isEmptyRect(a);
    const bool bEmpty = isEmptyRect(b);
    if (aEmpty && bEmpty)
        return zeroRect();
    // An empty rectangle is left out altogether; otherwise its origin would pull the union toward
    // it.
    if (aEmpty)
        return b;
    if (bEmpty)
        return a;
    const float x = std::min(a.minX(), b.minX());
    const float y = std::min(a.minY(), b.minY());
    return Rect(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

Rect intersectionRect(const Rect& a, const Rect& b)
{
    const float x = std::max(a.minX(), b.minX());
    const float y = std::max(a.minY(), b.minY());
    // For rectangles that lie apart the size comes out negative, and for those that merely touch
    // it is zero; both end as the zero rectangle.
    const Rect common(x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y);
    return isEmptyRect(common) ? zeroRect() : common;
}

bool intersectsRect(const Rect& a, const Rect& b)
{
    return !isEmptyRect(intersectionRect(a, b));
}

// An empty inner rectangle is never contained, wherever it lies.
bool containsRect(const Rect& outer, const Rect& inner)
{
    return !isEmptyRect(inner) && outer.minX() <= inner.minX() && outer.minY() <= inner.minY()
        && outer.maxX() >= inner.maxX() && outer.maxY() >= inner.maxY();
}

// The input is taken by value, so slice or remainder may point at the caller's own rectangle, and
// either may be null. Cutting 30 from MaxX of x 0, width 100 gives a slice at 70, width 30, and a
// remainder at 0, width 70. An amount beyond the extent takes everything.
void divideRect(Rect in, Rect* slice, Rect* remainder, float amount, RectEdge edge)
{
    Rect s, rest;
    if (!isEmptyRect(in)) {
        const bool horizontal = edge == RectEdge::MinX || edge == RectEdge::MaxX;
        const float extent = horizontal ? in.size.width : in.size.height;
        // NaN fails both comparisons and is taken as no slice at all.
        const float cut = amount > 0 ? std::min(amount, extent) : 0.0f;
        s = rest = in;
        switch (edge) {
        case RectEdge::MinX:
            s.size.width = cut;
            rest.origin.x = in.minX() + cut;
            rest.size.width = extent - cut;
            break;
        case RectEdge::MaxX:
            s.origin.x = in.maxX() - cut;
            s.size.width = cut;
            rest.size.width = extent - cut;
            break;
        case RectEdge::MinY:
            s.size.height = cut;
            rest.origin.y = in.minY() + cut;
            rest.size.height = extent - cut;
            break;
        case RectEdge::MaxY:
            s.origin.y = in.maxY() - cut;
            s.size.height = cut;
            rest.size.height = extent - cut;
            break;
        }
    }
    if (slice)
        *slice = s;
    if (remainder)
        *remainder = rest;
}

// Negative amounts enlarge the rectangle. Nothing is clamped: width 10 with dx 6 asks for a width
// of -2.
Rect insetRect(const Rect& r, float dx, float dy)
{
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

Rect offsetRect(const Rect& r, float dx, float dy)
{
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

Rect integralRect(const Rect& r)
{
    if (isEmptyRect(r))
        return zeroRect();
    // Rounds the edges outward, not the size: x 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to
    // 2.
    const float x = std::floor(r.minX());
    const float y = std::floor(r.minY());
    return Rect(x, y, std::ceil(r.maxX()) - x, std::ceil(r.maxY()) - y);
}

// The lower edges belong to the rectangle and the upper ones do not, so a point on a shared edge
// falls in just one of two neighbours.
bool pointInRect(Point p, const Rect& r)
{
    return p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
}

bool mouseInRect(Point p, const Rect& r, bool flipped)
{
    if (!(p.x >= r.minX() && p.x < r.maxX()))
        return false;
    // Which horizontal edge counts depends on the y direction. For y from 0 to 10, flipped accepts
    // 0 and rejects 10, unflipped the reverse.
    return flipped ? (p.y >= r.minY() && p.y < r.maxY()) : (p.y > r.minY() && p.y <= r.maxY());
}

} // namespace moldra
