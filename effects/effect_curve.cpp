// MCurve: the quarter-curve with effects. It leaves its start along one side
// of its bounds and reaches its end along the other: the first control point
// on the corner `up` picks, the second on the end point.

#include "effects/effect_lines.h"
#include "effects/meta_graphic_support.h"

#include "graphics/curve.h"
#include "graphics/line_geometry.h"
#include "graphics/ps_wraps.h"

#include "platform/archiver.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(MCurve, MLine, 420)

using namespace effects_detail;

const ClassInfo* MCurve::plainGraphic() const
{
    return &Curve2::staticClassInfo();
}

QString MCurve::title() const
{
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Curve"), QString());
}

// Packs the two shape flags into 0 to 3: up_ counts 2 and downhill counts 1, so a curve with both
// gives 3.
int MCurve::startStrokeClockwise() const
{
    return (up_ ? 2 : 0) + (gFlags_.downhill ? 1 : 0);
}

// Takes a percentage of the shorter side but stores a length: 50 on bounds of 40 by 100 stores 20,
// and radius() then returns 20, not 50. A curve with a zero side, or a result that is not finite,
// keeps its old radius.
void MCurve::setRadius(float percentage)
{
    const float least = std::min(bounds_.size.width, bounds_.size.height);
    const float r = least * percentage / 100;
    if (least != 0 && std::isfinite(r))
        radius_ = heldWithin(r, kLargestEffectLength);
}

float MCurve::radius() const
{
    return radius_;
}

void MCurve::constrainCornerToAspectRatio(int corner, float ratio)
{
    Graphic::constrainCornerToAspectRatio(corner, ratio);
    drawRect_ = bounds_;
}

int MCurve::moveCornerToConstrain(int corner, Point p, bool)
{
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return corner;
    bool crossed = false;
    const int now = lineMoveCorner(bounds_, corner, p, &crossed);
    // up_ picks the corner that holds the first control point, so it has to change over when the
    // dragged corner passes the opposite side.
    if (crossed)
        up_ = !up_;
    drawRect_ = bounds_;
    return followCornerChange(corner, now);
}

float MCurve::arrowAngle(int corner) const
{
    return quarterCurveArrowAngle(corner, gFlags_.downhill, up_);
}

bool MCurve::draw()
{
    if (setUpForQuickDrawing()) {
        doTransforms(0);
        drawLine();
        // drawLine merely builds the path here, so the quick drawing needs its own stroke, which
        // MLine's does not.
        KNstroke();
        return true;
    }
    emitPS();
    return true;
}

void MCurve::drawLine()
{
    const std::array<Point, 4> c
        = quarterCurvePoints(Rect(0, 0, bounds_.size.width, bounds_.size.height), gFlags_.downhill, up_);
    // The third of the four points is passed over and the end is given twice, so the curve arrives
    // at its end along the line from the first control point.
    PSCurvePath(c[0].x, c[0].y, c[1].x, c[1].y, c[3].x, c[3].y, c[3].x, c[3].y);
    if (g2Flags_.closepath)
        KNclosepath();
}

bool MCurve::hit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    // The whole bounds count as a hit, unlike a straight line, which is tested near its stroke.
    return mouseInRect(p, bounds_, false);
}

void MCurve::drawPath()
{
    drawLine();
}

void MCurve::drawPathAndFill()
{
    drawLine();
    KNfill();
}

void MCurve::drawPathAndStroke()
{
    drawLine();
    // The stroke precedes the arrow, so the arrow lies over the line's end.
    KNstroke();
    if (gFlags_.arrow != 0)
        drawArrow();
}

void MCurve::encodeWithCoder(Archiver& coder) const
{
    // The base part goes first, then the flag as a char and the radius as a float; initWithCoder
    // reads them in the same order and types, so the two must change together.
    MLine::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("cf", char(up_ ? 1 : 0), radius_);
}

void MCurve::initWithCoder(Unarchiver& coder)
{
    MLine::initWithCoder(coder);
    char up = 0;
    float radius = 0;
    coder.decodeValuesOfObjCTypes("cf", up, radius);
    up_ = up != 0;
    // A radius that is no number fails the whole archive, whereas a finite one that is too large
    // is brought into range and reported as damage.
    if (!std::isfinite(radius))
        throw ArchiveError(ArchiveErrorKind::Malformed, "MCurve: a radius that is not a finite number", coder.offset());
    bool damaged = false;
    radius_ = finiteWithin(radius, kLargestEffectLength, 0.0f, damaged);
    if (damaged)
        reportDamagedGeometry(*this);
}

} // namespace moldra
