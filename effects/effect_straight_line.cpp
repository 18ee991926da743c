// MStraightLine: the horizontal or vertical line with effects. Until it is
// first turned it keeps to its axis; from then on it is an MLine.

#include "effects/effect_lines.h"
#include "effects/meta_graphic_support.h"

#include "graphics/ps_wraps.h"
#include "graphics/straight_line.h"

#include "framework/defaults_helpers.h"

#include "platform/ps_context.h"
#include "platform/string_table.h"

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(MStraightLine, MLine, 420)

using namespace effects_detail;

namespace {

constexpr int originAndFarKnobs = 1 << KnobUpperRight | 1 << KnobLowerLeft;

} // namespace

QString MStraightLine::title() const
{
    if (turned())
        return MLine::title();
    return localizedString(QStringLiteral("kestrinLib"), QStringLiteral("Straight Line"));
}

// The longer side gives the axis and the shorter one is dropped, so the result is an offset from
// the bounds' origin lying exactly on x or y. Bounds of 30 by 2 give (30, 0) and 2 by 30 give (0,
// 30); equal sides, zero included, count as vertical.
Point MStraightLine::farEnd() const
{
    const float w = bounds_.size.width, h = bounds_.size.height;
    return w > h ? Point(w, 0) : Point(0, h);
}

LineEndPoints MStraightLine::endPoints() const
{
    return turned() ? MLine::endPoints() : straightLineEndPoints(bounds_);
}

int MStraightLine::cornerMask() const
{
    return turned() ? MLine::cornerMask() : originAndFarKnobs;
}

void MStraightLine::drawHandles()
{
    if (turned()) {
        MLine::drawHandles();
        return;
    }
    PSContext* context = PSContext::current();
    if (!context)
        return;
    const float z = applicationZoom();
    // Dividing by the zoom keeps the knobs about the same size on screen. A knob 5 units wide gets
    // an offset o of 2, which puts the end of the line at its middle.
    const float kw = std::ceil(KNOB_WIDTH / z), kh = std::ceil(KNOB_HEIGHT / z);
    const float o = std::ceil((kw - 1) / 2);
    const Point a(bounds_.origin.x - o, bounds_.origin.y - o);
    const Point e = farEnd();
    drawKnobSquares({ Rect(a.x, a.y, kw, kh), Rect(a.x + e.x, a.y + e.y, kw, kh) });
}

bool MStraightLine::draw()
{
    if (turned())
        return MLine::draw();
    if (setUpForQuickDrawing()) {
        const Point e = farEnd();
        PSLine(bounds_.origin.x, bounds_.origin.y, e.x, e.y);
        return true;
    }
    ty2Flags_.wasResized = 0;
    emitPS();
    return true;
}

void MStraightLine::drawArrow()
{
    if (turned()) {
        MLine::drawArrow();
        return;
    }
    // Four units on screen: at zoom 2 the limit is 2. Only a line below the limit on both sides
    // goes without heads.
    const float least = 4 / applicationZoom();
    if (bounds_.size.width < least && bounds_.size.height < least)
        return;
    const Point e = farEnd();
    // A line of no length, whose far end is also (0, 0), has returned above, so a y of 0 here
    // means horizontal.
    const bool horizontal = e.y == 0;
    const StraightLineHeads heads = straightLineHeads(int(gFlags_.arrow), startCorner_);
    // The far head points away from the origin and the origin's head the opposite way, so their
    // angles are half a turn apart.
    if (heads.far)
        PSArrow(e.x, e.y, horizontal ? 0 : 90);
    if (heads.origin)
        PSArrow(0, 0, horizontal ? 180 : -90);
}

void MStraightLine::drawLine()
{
    if (turned()) {
        MLine::drawLine();
        return;
    }
    const Point e = farEnd();
    PSLine(0, 0, e.x, e.y);
}

void MStraightLine::drawPath()
{
    if (turned()) {
        MLine::drawPath();
        return;
    }
    const Point e = farEnd();
    KNmoveline(0, 0, e.x, e.y);
}

void MStraightLine::drawPathAndFill()
{
    if (turned()) {
        MLine::drawPathAndFill();
        return;
    }
    // A line has no inside, so filling draws the same as stroking.
    drawLine();
    if (gFlags_.arrow != 0)
        drawArrow();
}

void MStraightLine::drawPathAndStroke()
{
    if (turned()) {
        MLine::drawPathAndStroke();
        return;
    }
    drawLine();
    if (gFlags_.arrow != 0)
        drawArrow();
}

int MStraightLine::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    if (turned())
        return MLine::moveCornerToConstrain(corner, p, constrain);
    // An infinite or undefined point leaves the line as it was. The constrain switch plays no part
    // while the line is unturned, since it keeps to its axis anyway.
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return corner;
    const int result = moveStraightLineCorner(bounds_, startCorner_, corner, p);
    drawRect_ = bounds_;
    return result;
}

void MStraightLine::constrainCornerToAspectRatio(int corner, float ratio)
{
    // An unturned line has no ratio of sides to keep, so the call does nothing.
    if (turned())
        MLine::constrainCornerToAspectRatio(corner, ratio);
}

void MStraightLine::sizeTo(Size size)
{
    if (turned()) {
        MLine::sizeTo(size);
        return;
    }
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    bounds_.size = straightLineSize(size, !KNGetDefaultBoolValue(QStringLiteral("Extra_Precise")));
    ty2Flags_.mustResizeCache = 1;
    updateRects();
}

} // namespace moldra
