/*
 * Works out where a line's frame, diagonal and start corner go when it is dragged, stepped, turned
 * or scaled, and whether a point hits it. No state is kept here: results are returned or written
 * through reference and pointer parameters. In the knob codes 3, 12 and 15 the bits 0xC mean the
 * right side and 0x3 the top; 16 is the lower left, with neither. In a corner move lineMoveCorner
 * changes the frame and answers the new corner, which lineFollowCornerChange needs beside the old
 * one. In a turn lineEndsMoved transforms the two end points and lineSpanning rebuilds frame,
 * corner and diagonal from them.
 */
#include "graphics/line_geometry.h"

#include "graphics/graphic.h"

#include <algorithm>
#include <cmath>

namespace moldra {

Point lineCornerPoint(const Rect& frame, int corner)
{
    const float x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    switch (corner) {
    case KnobUpperLeft:
        return Point(x, y + h);
    case KnobLowerRight:
        return Point(x + w, y);
    case KnobUpperRight:
        return Point(x + w, y + h);
    default:
        return Point(x, y);
    }
}

// Expects sides that are not negative, since the test for 999 compares values, not magnitudes. A
// size of 100 by 30 has length 104.4 and an angle of 16.7 degrees, which steps to 15 and gives 101
// by 27, or 101 by 0 with the ratio 999.
Size lineAngleStep(Size size, float ratio)
{
    const double length = std::hypot(double(size.width), double(size.height));
    double degrees = lineDegrees(std::atan2(double(size.height), double(size.width)));
    degrees = std::floor(degrees / 15 + 0.5) * 15;
    const double theta = lineRadians(degrees);
    float w = float(std::floor(std::cos(theta) * length + 0.5));
    float h = float(std::floor(std::sin(theta) * length + 0.5));
    if (ratio == 999) {
        if (h < w)
            h = 0;
        else
            w = 0;
    }
    return Size(w, h);
}

Rect lineFrameConstrained(const Rect& frame, int corner, float ratio)
{
    Rect r = frame;
    const Size stepped = lineAngleStep(frame.size, ratio);
    // The origin is the lower-left corner, so it shifts when the moved corner is on the left or
    // the bottom. With the lower right moved and the height going from 30 to 27, y rises by 3 and
    // the top edge stays.
    switch (corner) {
    case KnobLowerRight:
        r.origin.y -= stepped.height - frame.size.height;
        break;
    case KnobLowerLeft:
        r.origin.x -= stepped.width - frame.size.width;
        r.origin.y -= stepped.height - frame.size.height;
        break;
    case KnobUpperLeft:
        r.origin.x -= stepped.width - frame.size.width;
        break;
    default:
        break;
    }
    r.size = stepped;
    return r;
}

// A frame at 10, 10 of 40 by 1, taken from scales 1, 1 to 2, 2, keeps its centre at 30, 10.5 and
// becomes 80 by 1 at -10, 10.
Rect lineFrameRescaled(const Rect& frame, Point from, Point to)
{
    const Point c(frame.midX(), frame.midY());
    Size size = frame.size;
    if (size.width != 1 && from.x != 0 && std::isfinite(size.width * to.x / from.x))
        size.width *= to.x / from.x;
    if (size.height != 1 && from.y != 0 && std::isfinite(size.height * to.y / from.y))
        size.height *= to.y / from.y;
    return Rect(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
}

// The angle points outward, away from the line: with equal sides it is about 45 at the upper
// right, 135 at the upper left, -45 at the lower right and 225 at the lower left.
float lineArrowAngle(Size size, int corner)
{
    const float a = lineDegrees(std::atan2(size.height, size.width));
    switch (corner) {
    case KnobUpperLeft:
        return 180 - a;
    case KnobLowerRight:
        return -a;
    case KnobLowerLeft:
        return a + 180;
    default:
        return a;
    }
}

int lineOppositeCorner(int corner)
{
    switch (corner) {
    case KnobUpperLeft:
        return KnobLowerRight;
    case KnobLowerRight:
        return KnobUpperLeft;
    case KnobUpperRight:
        return KnobLowerLeft;
    case KnobLowerLeft:
        return KnobUpperRight;
    default:
        return corner;
    }
}

std::array<int, 2> lineArrowCorners(bool downhill, int startCorner, int arrow)
{
    const int upper = downhill ? KnobUpperLeft : KnobUpperRight;
    // Whatever is stored, both heads land on the line's own diagonal. A downhill line starting at
    // 12 with arrow 3 gives 12 and 3.
    const int start = startCorner == upper ? upper : lineOppositeCorner(upper);
    return { (arrow & 1) ? start : 0, (arrow & 2) ? lineOppositeCorner(start) : 0 };
}

// When an uphill line starting at 16 has its end at 15 dragged below the start, `now` is 12: the
// start becomes 3, the opposite of 12, and the line turns downhill. Going from 15 to 16 crosses
// both sides, so the diagonal stays and only the ends swap.
bool lineFollowCornerChange(int moved, int now, bool downhill, std::int32_t& startCorner)
{
    if (now == moved)
        return downhill;
    const bool sameDiagonal = (moved == KnobLowerLeft && now == KnobUpperRight)
        || (moved == KnobUpperRight && now == KnobLowerLeft) || (moved == KnobLowerRight && now == KnobUpperLeft)
        || (moved == KnobUpperLeft && now == KnobLowerRight);
    startCorner = moved == startCorner ? now : lineOppositeCorner(now);
    return sameDiagonal ? downhill : !downhill;
}

// Corner 15 of a frame at 10, 10 of 20 by 20 dragged to 5, 40 gives a width of -5, which becomes a
// frame at 5, 10 of 5 by 30 and corner 3.
int lineMoveCorner(Rect& frame, int corner, Point p, bool* crossedVertically)
{
    float& x = frame.origin.x;
    float& y = frame.origin.y;
    float& w = frame.size.width;
    float& h = frame.size.height;
    int now = corner;

    if ((corner & 0xC) == 0xC) {
        w = p.x - x;
        if (w <= 0) {
            now &= ~0xC;
            x += w;
            w = -w;
        }
    } else if ((corner & 0x4) == 0) {
        // The right edge is still x + w here, so the width must be taken before x moves to the
        // pointer.
        w = x + w - p.x;
        x = p.x;
        if (w <= 0) {
            now |= 0xC;
            x += w;
            w = -w;
        }
    }

    bool crossed = false;
    if ((corner & 0x3) == 0x3) {
        h = p.y - y;
        if (h <= 0) {
            now &= ~0x3;
            crossed = true;
        }
    } else if ((corner & 0x1) == 0) {
        h = y + h - p.y;
        y = p.y;
        if (h <= 0) {
            now |= 0x3;
            crossed = true;
        }
    }
    // The height is 0 or negative here; adding it first brings y down to the lower edge, then the
    // sign is turned.
    if (crossed) {
        y += h;
        h = -h;
    }
    if (crossedVertically)
        *crossedVertically = crossed;

    // The 16 of a lower-left corner survives the bits set above: moved past the right side it
    // reads 28, and the mask leaves 12. An upper-right corner that crossed both ways reads 0.
    if (now != KnobLowerLeft) {
        now &= 0xF;
        if (now == 0)
            now = KnobLowerLeft;
    }
    return now;
}

bool lineHitTest(const Rect& frame, bool downhill, float lineWidth, Point p)
{
    const float lw = lineWidth;
    const float tol = lw + 6;
    const float x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    // A side shorter than the tolerance would leave hardly any area to hit, so only such a side is
    // widened: with a line width of 1, a frame of 100 by 0 is tested as 100 by 14.
    Rect test = frame;
    if (tol > w) {
        test.size.width = w + 2 * tol;
        test.origin.x -= tol;
    }
    if (tol > h) {
        test.size.height = h + 2 * tol;
        test.origin.y -= tol;
    }
    if (!mouseInRect(p, test, false))
        return false;
    const double dx = double(p.x) - x;
    double dy = double(p.y) - y;
    // Mirroring the point top to bottom lets the rest treat the line as rising from the lower
    // left.
    if (downhill)
        dy = h - dy;
    double d;
    if (dx == 0 || w == 0)
        d = std::abs(double(p.x) - x);
    else
        d = std::sqrt(dx * dx + dy * dy) * std::sin(std::abs(std::atan(double(h) / w) - std::atan(dy / dx)));
    // The tolerance already holds one line width, so a width of 1 accepts distances up to 8.
    return d - tol <= lw;
}

// The path runs from the left end to the right one. Both control points share a corner off the
// diagonal: a top one without `up`, a bottom one with it.
std::array<Point, 4> quarterCurvePoints(const Rect& frame, bool downhill, bool up)
{
    const float x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    if (!up) {
        if (!downhill)
            return { Point(x, y), Point(x, y + h), Point(x, y + h), Point(x + w, y + h) };
        return { Point(x, y + h), Point(x + w, y + h), Point(x + w, y + h), Point(x + w, y) };
    }
    if (!downhill)
        return { Point(x, y), Point(x + w, y), Point(x + w, y), Point(x + w, y + h) };
    return { Point(x, y + h), Point(x, y), Point(x, y), Point(x + w, y) };
}

// Each arrow points out of the curve, against the direction in which the curve leaves that end.
// Uphill without `up` the curve leaves 16 straight upward, so the arrow there is -90.
float quarterCurveArrowAngle(int corner, bool downhill, bool up)
{
    if (!up) {
        if (!downhill)
            return corner == KnobLowerLeft ? -90 : 0;
        return corner == KnobUpperLeft ? 180 : corner == KnobLowerRight ? -90 : 0;
    }
    if (!downhill)
        return corner == KnobUpperRight ? 90 : corner == KnobLowerLeft ? 180 : 0;
    return corner == KnobUpperLeft ? 90 : 0;
}

int lineSeenCorner(int corner, bool flipH, bool flipV)
{
    if (flipH)
        corner = corner == 16 ? 12 : corner == 12 ? 16 : corner == 3 ? 15 : corner == 15 ? 3 : corner;
    if (flipV)
        corner = corner == 16 ? 3 : corner == 3 ? 16 : corner == 12 ? 15 : corner == 15 ? 12 : corner;
    return corner;
}

std::optional<LineSpan> lineSpanning(Point first, Point second, bool firstIsStart, bool flipH, bool flipV)
{
    if (!std::isfinite(first.x) || !std::isfinite(first.y) || !std::isfinite(second.x) || !std::isfinite(second.y))
        return std::nullopt;
    LineSpan span;
    span.frame = Rect(std::min(first.x, second.x), std::min(first.y, second.y), std::fabs(first.x - second.x),
        std::fabs(first.y - second.y));
    // The corner the start point is now seen at, and the diagonal: uphill
    // when both ends rise together, downhill otherwise. A horizontal or
    // vertical line lies on both diagonals: the start's corner picks the
    // one whose ends hold it, so the arrow heads stay at their ends.
    const Point start = firstIsStart ? first : second;
    const Point end = firstIsStart ? second : first;
    // A side shorter than a thousandth of the line is none: turning leaves
    // such rounding, and it must not pick a corner or a diagonal.
    const float least = 1e-3f * std::max(std::fabs(end.x - start.x), std::fabs(end.y - start.y));
    const bool vertical = std::fabs(end.x - start.x) <= least;
    const bool horizontal = std::fabs(end.y - start.y) <= least;
    const bool top = !horizontal && start.y > end.y;
    // A vertical line counts as starting on the left, so its corner is 3 or 16. Two equal points
    // give 16 and uphill.
    const bool left = vertical || start.x < end.x;
    const int seenStart = top ? (left ? 3 : 15) : (left ? 16 : 12);
    bool seenDownhill;
    if (vertical || horizontal)
        seenDownhill = seenStart == 3 || seenStart == 12;
    else
        seenDownhill = !((first.y - second.y) / (first.x - second.x) > 0);
    // The drawing is mirrored by the flips: the stored corner and diagonal
    // are the mirror images of the seen ones.
    span.startCorner = lineSeenCorner(seenStart, flipH, flipV);
    // One flip turns the diagonal over and two cancel out: an uphill line seen starting at 16 is
    // stored as 12 and downhill under flipH alone, as 15 and uphill under both.
    span.downhill = seenDownhill != (flipH != flipV);
    return span;
}

LineEndPoints lineEndPoints(const Rect& frame, bool fromLowerLeft)
{
    const float x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    if (fromLowerLeft)
        return { Point(x, y), Point(x + w, y + h), KnobLowerLeft };
    return { Point(x, y + h), Point(x + w, y), KnobUpperLeft };
}

std::optional<LineSpan> lineEndsMoved(const LineEndPoints& ends, int startCorner, Point factors, float degrees,
    bool flipH, bool flipV)
{
    Point points[2] = { ends.first, ends.second };
    Graphic::transformPointsLengthScaleRotationTranslation(points, 2, factors.x, factors.y, degrees, 0, 0);
    // The ends carry seen corners but the start corner is a stored one, so it goes through the
    // flips before they are compared.
    const bool firstIsStart = lineSeenCorner(startCorner, flipH, flipV) == ends.firstCode;
    return lineSpanning(points[0], points[1], firstIsStart, flipH, flipV);
}

std::optional<Point> lineChangeScales(float& xscale, float& yscale, Point to)
{
    if (!std::isfinite(to.x) || !std::isfinite(to.y) || to.x == 0 || to.y == 0)
        return std::nullopt;
    const Point factors(xscale != 0 ? to.x / xscale : 1, yscale != 0 ? to.y / yscale : 1);
    // The scales are taken before the factors are tested, so an answer of none can still mean that
    // they changed.
    xscale = to.x;
    yscale = to.y;
    if (!std::isfinite(factors.x) || !std::isfinite(factors.y))
        return std::nullopt;
    return factors;
}

namespace {

// A scale or factor a changer may take: present, finite and not 0.
bool usableScaleValue(const float* value)
{
    return value && *value != 0 && std::isfinite(*value);
}

} // namespace

std::optional<Point> lineScalesWithX(Point scales, const float* x)
{
    return usableScaleValue(x) ? std::optional(Point(*x, scales.y)) : std::nullopt;
}

std::optional<Point> lineScalesWithY(Point scales, const float* y)
{
    return usableScaleValue(y) ? std::optional(Point(scales.x, *y)) : std::nullopt;
}

std::optional<Point> lineScalesTimes(Point scales, const float* factor)
{
    // Only the factor is tested: the products can still overflow or become 0, which
    // lineChangeScales refuses.
    return usableScaleValue(factor) ? std::optional(Point(scales.x * *factor, scales.y * *factor)) : std::nullopt;
}

bool lineSetScales(Rect& frame, float& xscale, float& yscale, Point to)
{
    if (!std::isfinite(to.x) || !std::isfinite(to.y))
        return false;
    // The frame needs the old scales, so it is rescaled before they are overwritten. Unlike
    // lineChangeScales, this accepts a scale of 0.
    frame = lineFrameRescaled(frame, Point(xscale, yscale), to);
    xscale = to.x;
    yscale = to.y;
    return true;
}

} // namespace moldra
