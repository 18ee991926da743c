// Points, sizes and rectangles in page units, and the rectangle arithmetic the
// drawing and layout code relies on.
//
// Coordinates are single-precision on purpose: documents store them as 32-bit
// floats and results must round exactly as they will when written back.
// The edge rules follow the classic convention the rest of the code expects:
// a rectangle includes its minimum edges and excludes its maximum edges, and
// a rectangle with no width or no height is empty and takes part in nothing.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace moldra {

struct Point {
    float x = 0, y = 0;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) { }
    bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float width_, float height_) : width(width_), height(height_) { }
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin_, Size size_) : origin(origin_), size(size_) { }
    constexpr Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) { }
    bool operator==(const Rect&) const = default;

    constexpr float minX() const { return origin.x; }
    constexpr float midX() const { return origin.x + size.width / 2; }
    constexpr float maxX() const { return origin.x + size.width; }
    constexpr float minY() const { return origin.y; }
    constexpr float midY() const { return origin.y + size.height / 2; }
    constexpr float maxY() const { return origin.y + size.height; }
    constexpr float width() const { return size.width; }
    constexpr float height() const { return size.height; }
};

// The edge of a rectangle that divideRect cuts from.
enum class RectEdge { MinX, MinY, MaxX, MaxY };

constexpr Rect zeroRect() { return Rect(); }

// True when the rectangle has no area (a NaN extent counts as none).
bool isEmptyRect(const Rect& r);
bool equalRects(const Rect& a, const Rect& b);

// The smallest rectangle holding both; an empty rectangle contributes nothing,
// and two empty ones give the zero rectangle.
Rect unionRect(const Rect& a, const Rect& b);
// The common part; the zero rectangle when they do not overlap (touching edges
// do not overlap).
Rect intersectionRect(const Rect& a, const Rect& b);
bool intersectsRect(const Rect& a, const Rect& b);
// True when `inner` is not empty and lies within `outer`, edges included.
bool containsRect(const Rect& outer, const Rect& inner);

// Cuts a slice `amount` wide (or high) off the given edge; the remainder is
// what is left. The amount is held between 0 and the rectangle's extent.
// Either output may be null. An empty input gives two zero rectangles.
void divideRect(Rect in, Rect* slice, Rect* remainder, float amount, RectEdge edge);

// Moves every edge inwards by dx and dy (outwards for negative values).
Rect insetRect(const Rect& r, float dx, float dy);
Rect offsetRect(const Rect& r, float dx, float dy);
// The smallest rectangle with whole-number edges that holds r (origin rounded
// down, far edges rounded up); an empty rectangle becomes the zero rectangle.
Rect integralRect(const Rect& r);

// Minimum edges inside, maximum edges outside.
bool pointInRect(Point p, const Rect& r);
// Hit test of a mouse location. In an unflipped view y grows upwards, so the
// top edge (maxY) is inside and the bottom edge (minY) is not; in a flipped
// view it is the other way round. The left edge is always inside, the right
// edge never.
bool mouseInRect(Point p, const Rect& r, bool flipped);

inline QPointF toQPointF(Point p) { return QPointF(p.x, p.y); }
inline Point fromQPointF(const QPointF& p) { return Point(float(p.x()), float(p.y())); }
inline QSizeF toQSizeF(Size s) { return QSizeF(s.width, s.height); }
inline Size fromQSizeF(const QSizeF& s) { return Size(float(s.width()), float(s.height())); }
inline QRectF toQRectF(const Rect& r) { return QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height); }
inline Rect fromQRectF(const QRectF& r) { return Rect(float(r.x()), float(r.y()), float(r.width()), float(r.height())); }

} // namespace moldra
