#include "graphics/curve.h"

#include "graphics/finite_geometry.h"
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
    const float x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    if (!up) {
        if (!downhill)
            PSCurve(x, y, x, y + h, x, y + h, x + w, y + h);
        else
            PSCurve(x, y + h, x + w, y + h, x + w, y + h, x + w, y);
    } else {
        if (!downhill)
            PSCurve(x, y, x + w, y, x + w, y, x + w, y + h);
        else
            PSCurve(x, y + h, x, y, x, y, x + w, y);
    }
}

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

// ----- Curve2 --------------------------------------------------------------------------

void Curve2::setRadius(float percentage)
{
    const float least = std::min(bounds_.size.width, bounds_.size.height);
    if (least != 0)
        radius_ = least * percentage / 100;
}

float Curve2::radius() const { return radius_; }

void Curve2::constrainCornerToAspectRatio(int corner, float ratio)
{
    Graphic::constrainCornerToAspectRatio(corner, ratio);
}

int Curve2::moveCornerToConstrain(int corner, Point p, bool)
{
    float& x = bounds_.origin.x;
    float& y = bounds_.origin.y;
    float& w = bounds_.size.width;
    float& h = bounds_.size.height;
    int now = corner;

    if ((corner & 0xC) == 0xC) {
        w = p.x - x;
        if (w <= 0) {
            now &= ~0xC;
            x += w;
            w = -w;
        }
    } else if ((corner & 0x4) == 0) {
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
    if (crossed) {
        y += h;
        h = -h;
        up_ = !up_;
    }

    if (now != KnobLowerLeft) {
        now &= 0xF;
        if (now == 0)
            now = KnobLowerLeft;
    }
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

void CurveUp::drawLine() { drawQuarterCurve(bounds_, gFlags_.downhill, true); }

bool CurveUp::hit(Point p) const { return curveHit(*this, p); }

} // namespace moldra
