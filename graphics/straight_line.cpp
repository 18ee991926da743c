#include "graphics/straight_line.h"

#include "graphics/ps_wraps.h"

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(StraightLine, Line, 0)

Graphic* StraightLine::init()
{
    return Line::init();
}

int StraightLine::cornerMask() const
{
    return (1 << KnobUpperRight) | (1 << KnobLowerLeft);
}

float StraightLine::arrowAngle(int corner) const
{
    if (bounds_.size.width < bounds_.size.height)
        return corner == KnobUpperLeft || corner == KnobUpperRight ? 90 : -90;
    return corner == KnobUpperLeft || corner == KnobLowerLeft ? 180 : 0;
}

bool StraightLine::draw()
{
    const float x = bounds_.origin.x, y = bounds_.origin.y, w = bounds_.size.width, h = bounds_.size.height;
    if (!(w >= 1 || h >= 1))
        return false;
    if (w < h)
        PSLine(x, y, 0, h);
    else
        PSLine(x, y, w, 0);
    // The far end and the lower-left end, with the directions they point in.
    const bool horizontal = w > h;
    const Point far = horizontal ? Point(x + w, y) : Point(x, y + h);
    const float farAngle = horizontal ? 0 : 90;
    const float nearAngle = horizontal ? 180 : -90;
    const int arrow = int(gFlags_.arrow);
    const bool fromLowerLeft = startCorner_ == KnobLowerLeft;
    const bool fromFar = startCorner_ == KnobUpperRight;
    if (((arrow & 2) && fromLowerLeft) || ((arrow & 1) && fromFar))
        PSArrow(far.x, far.y, farAngle);
    if (((arrow & 1) && fromLowerLeft) || ((arrow & 2) && fromFar))
        PSArrow(x, y, nearAngle);
    return true;
}

int StraightLine::moveCornerToConstrain(int corner, Point p, bool)
{
    float& x = bounds_.origin.x;
    float& y = bounds_.origin.y;
    float& w = bounds_.size.width;
    float& h = bounds_.size.height;
    const bool fromLowerLeft = corner == KnobUpperRight;
    const Point fixed = fromLowerLeft ? Point(x, y) : Point(x + w, y + h);
    const float across = std::abs(std::trunc(p.x - fixed.x));
    const float along = std::abs(std::trunc(p.y - fixed.y));
    if (across > along) {
        if (fromLowerLeft) {
            w = p.x - x;
        } else {
            w += x - p.x;
            x = p.x;
        }
        h = 1;
    } else {
        if (fromLowerLeft) {
            h = p.y - y;
        } else {
            h += y - p.y;
            y = p.y;
        }
        w = 1;
    }
    int result = corner;
    if (w < 0 || h < 0) {
        startCorner_ = startCorner_ == KnobLowerLeft ? KnobUpperRight : KnobLowerLeft;
        if (w < 0) {
            x += w;
            w = -w;
        }
        if (h < 0) {
            y += h;
            h = -h;
        }
        result = corner == KnobUpperRight ? KnobLowerLeft : KnobUpperRight;
    }
    recalcOuterBounds();
    return result;
}

void StraightLine::constrainCornerToAspectRatio(int, float) { }

void StraightLine::sizeTo(Size size)
{
    if (size.width > size.height)
        bounds_.size = Size(std::floor(size.width), 1);
    else
        bounds_.size = Size(1, std::floor(size.height));
    recalcOuterBounds();
}

} // namespace moldra
