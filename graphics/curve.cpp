/*
 * Draws and hit-tests curves that run between opposite corners of their bounds. The three classes
 * share the helpers for the stroke, the arrow angle and the hit, and differ in where the bulge
 * comes from: Curve2 stores it in up_ and reads it through bulgesUp, while the other two pass a
 * constant. Drawing and arrow angles must be given the same downhill and bulge flags, or the
 * arrows would not follow the curve.
 */
#include "graphics/curve.h"

#include "graphics/finite_geometry.h"
#include "graphics/line_geometry.h"
#include "graphics/ps_wraps.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Curve2, Line, 0)
MOLDRA_DEFINE_CLASS(Curve, Curve2, 0)
MOLDRA_DEFINE_CLASS(CurveUp, Line, 0)

namespace {

// The curves' hit test: anywhere in the bounds of a visible, active,
// unlocked curve.
bool curveHit(const Graphic& g, Point p)
{
    if (!g.isVisible() || !g.isActive() || g.isLocked())
        return false;
    return mouseInRect(p, g.bounds(), false);
}

} // namespace

void drawQuarterCurve(const Rect& frame, bool downhill, bool up)
{
    const std::array<Point, 4> c = quarterCurvePoints(frame, downhill, up);
    PSCurve(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
}

// ----- Curve2 --------------------------------------------------------------------------

void Curve2::setRadius(float percentage)
{
    // In a 200 by 80 frame, 25 percent gives 80 * 25 / 100 = 20. That length is what is stored, so
    // radius then answers 20 and not 25.
    const float least = std::min(bounds_.size.width, bounds_.size.height);
    if (least != 0)
        radius_ = least * percentage / 100;
}

float Curve2::radius() const { return radius_; }

void Curve2::constrainCornerToAspectRatio(int corner, float ratio)
{
    // Names Graphic directly to step over the constraint of Line, the immediate base.
    Graphic::constrainCornerToAspectRatio(corner, ratio);
}

int Curve2::moveCornerToConstrain(int corner, Point p, bool)
{
    bool crossed = false;
    const int now = lineMoveCorner(bounds_, corner, p, &crossed);
    // The flag is relative to the frame, so after a crossing the same value would put the bulge on
    // the other side. Dragging back across inverts it again and restores the first value.
    if (crossed)
        up_ = !up_;
    recalcOuterBounds();
    return followCornerChange(corner, now);
}

float Curve2::naturalAspectRatio() const { return 1.0f; }

float Curve2::arrowAngle(int corner) const
{
    return quarterCurveArrowAngle(corner, gFlags_.downhill, bulgesUp());
}

void Curve2::drawLine() { drawQuarterCurve(bounds_, gFlags_.downhill, bulgesUp()); }

bool Curve2::hit(Point p) const { return curveHit(*this, p); }

void Curve2::encodeWithCoder(Archiver& coder) const
{
    Line::encodeWithCoder(coder);
    // Curve inherits this and so archives up_ too, though its drawing ignores it. CurveUp derives
    // from Line and writes neither value.
    coder.encodeValuesOfObjCTypes("cf", char(up_ ? 1 : 0), radius_);
}

void Curve2::initWithCoder(Unarchiver& coder)
{
    Line::initWithCoder(coder);
    char up = 0;
    coder.decodeValuesOfObjCTypes("cf", up, radius_);
    up_ = up != 0;
    // A radius that is not finite, or too large to draw, is none.
    if (!(std::fabs(radius_) <= largestCoordinate)) {
        // The negated comparison catches NaN as well, since every ordered comparison with NaN is
        // false; a plain "greater than" would let it through.
        radius_ = 0;
        reportDamagedGeometry(*this);
    }
}

// ----- Curve -----------------------------------------------------------------------------

void Curve::constrainCornerToAspectRatio(int corner, float ratio)
{
    Graphic::constrainCornerToAspectRatio(corner, ratio);
}

float Curve::naturalAspectRatio() const { return 1.0f; }

float Curve::arrowAngle(int corner) const { return quarterCurveArrowAngle(corner, gFlags_.downhill, false); }

void Curve::drawLine() { drawQuarterCurve(bounds_, gFlags_.downhill, false); }

bool Curve::hit(Point p) const { return curveHit(*this, p); }

// ----- CurveUp ---------------------------------------------------------------------------

void CurveUp::constrainCornerToAspectRatio(int corner, float ratio)
{
    Graphic::constrainCornerToAspectRatio(corner, ratio);
}

float CurveUp::naturalAspectRatio() const { return 1.0f; }

float CurveUp::arrowAngle(int corner) const { return quarterCurveArrowAngle(corner, gFlags_.downhill, true); }

// With no stored flag, this bulge cannot be inverted by a drag across the frame.
void CurveUp::drawLine() { drawQuarterCurve(bounds_, gFlags_.downhill, true); }

bool CurveUp::hit(Point p) const { return curveHit(*this, p); }

} // namespace moldra
