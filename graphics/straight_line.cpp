/*
 * Draws, resizes and drags a line whose direction is held only in its bounds: the longer side is
 * the run, the other side is set to 1. Apart from init, the overrides first ask turned() and leave
 * the work to Line once it is set. The free functions need just a frame and a start corner;
 * dragging rewrites both, and draw later reads them to place the heads.
 */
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
    if (turned())
        return Line::cornerMask();
    return (1 << KnobUpperRight) | (1 << KnobLowerLeft);
}

LineEndPoints StraightLine::endPoints() const
{
    return turned() ? Line::endPoints() : straightLineEndPoints(bounds_);
}

float StraightLine::arrowAngle(int corner) const
{
    if (turned())
        return Line::arrowAngle(corner);
    if (bounds_.size.width < bounds_.size.height)
        return corner == KnobUpperLeft || corner == KnobUpperRight ? 90 : -90;
    return corner == KnobUpperLeft || corner == KnobLowerLeft ? 180 : 0;
}

bool StraightLine::draw()
{
    if (turned())
        return Line::draw();
    const float x = bounds_.origin.x, y = bounds_.origin.y, w = bounds_.size.width, h = bounds_.size.height;
    // Bounds under 1 both ways draw nothing; one side of 1 or more is enough.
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
    const StraightLineHeads heads = straightLineHeads(int(gFlags_.arrow), startCorner_);
    if (heads.far)
        PSArrow(far.x, far.y, farAngle);
    if (heads.origin)
        PSArrow(x, y, nearAngle);
    return true;
}

int moveStraightLineCorner(Rect& frame, std::int32_t& startCorner, int corner, Point p)
{
    float& x = frame.origin.x;
    float& y = frame.origin.y;
    float& w = frame.size.width;
    float& h = frame.size.height;
    const bool fromLowerLeft = corner == KnobUpperRight;
    const Point fixed = fromLowerLeft ? Point(x, y) : Point(x + w, y + h);
    // Distances are compared in whole units, so offsets of 5.9 and 5.2 tie, and a tie goes to the
    // vertical branch.
    const float across = std::abs(std::trunc(p.x - fixed.x));
    const float along = std::abs(std::trunc(p.y - fixed.y));
    if (across > along) {
        if (fromLowerLeft) {
            w = p.x - x;
        } else {
            // The width must take up the shift before x is overwritten; this keeps x + w where it
            // was.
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
    // A negative side means the pointer crossed the fixed end. With origin (10, 10), dragging
    // KnobUpperRight to (4, 12) gives w = -6, which becomes x = 4, w = 6; the caller gets
    // KnobLowerLeft, the knob now under the pointer.
    if (w < 0 || h < 0) {
        startCorner = startCorner == KnobLowerLeft ? KnobUpperRight : KnobLowerLeft;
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
    return result;
}

StraightLineHeads straightLineHeads(int arrow, int startCorner)
{
    const bool fromOrigin = startCorner == KnobLowerLeft;
    const bool fromFar = startCorner == KnobUpperRight;
    // With arrow 1 and start corner KnobUpperRight only the far end gets a head; arrow 3 gives
    // both, whichever the start. Any other start corner gives none.
    return { ((arrow & 2) && fromOrigin) || ((arrow & 1) && fromFar),
        ((arrow & 1) && fromOrigin) || ((arrow & 2) && fromFar) };
}

Size straightLineSize(Size size, bool wholePoints)
{
    // Rounding down turns 7.8 x 3 into 7 x 1; without wholePoints it stays 7.8 x 1.
    const auto whole = [wholePoints](float v) { return wholePoints ? std::floor(v) : v; };
    if (size.width > size.height)
        return Size(whole(size.width), 1);
    return Size(1, whole(size.height));
}

int StraightLine::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    if (turned())
        return Line::moveCornerToConstrain(corner, p, constrain);
    const int result = moveStraightLineCorner(bounds_, startCorner_, corner, p);
    // The helper changed bounds_ through a reference, so the outer bounds must be worked out
    // afterwards.
    recalcOuterBounds();
    return result;
}

void StraightLine::constrainCornerToAspectRatio(int corner, float ratio)
{
    if (turned())
        Line::constrainCornerToAspectRatio(corner, ratio);
}

void StraightLine::sizeTo(Size size)
{
    if (turned()) {
        Line::sizeTo(size);
        return;
    }
    bounds_.size = straightLineSize(size, true);
    recalcOuterBounds();
}

LineEndPoints straightLineEndPoints(const Rect& frame)
{
    const Point o = frame.origin;
    const float w = frame.size.width, h = frame.size.height;
    return { o, w > h ? Point(o.x + w, o.y) : Point(o.x, o.y + h), KnobLowerLeft };
}

} // namespace moldra
