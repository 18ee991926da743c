/*
 * Keeps a line as a frame, the diagonal it runs along and the corner it starts from, and draws,
 * hits, turns and scales it from these. Turning and scaling take the end points, move them and
 * store the new frame, start corner and direction together, then refresh the outer box and drop
 * the cache. The frame therefore already contains the turn, which is why the outer box equals it
 * and the handles are drawn without a turned coordinate system. rotation_ and the scales record
 * what has been applied, so that the next change can be worked out as a difference.
 */
#include "graphics/line.h"

#include "graphics/graphic_roles.h"
#include "graphics/line_geometry.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <cmath>
#include <utility>

namespace moldra {

// Version 1: every archive of a line holds its start corner after the
// graphic's part, also those recorded as version 0, so the reader takes it
// whatever the version. Recording 1 lets readers that take the corner only
// past version 0 read our archives right as well.
MOLDRA_DEFINE_CLASS(Line, Graphic, 1)

Graphic* Line::init()
{
    Graphic::init();
    startCorner_ = KnobLowerLeft;
    return this;
}

bool Line::isValid()
{
    AppKestrin* app = AppKestrin::shared();
    // One long side is enough, so a level line of 100 by 0 counts as complete, while one of 3 by 3
    // is left for the application to judge.
    if (bounds_.size.width >= 4 || bounds_.size.height >= 4) {
        if (auto* controller = dynamic_cast<InspectorControllerRole*>(app ? app->inspector() : nullptr))
            controller->graphicComplete(this);
        return true;
    }
    return app ? app->graphicNotValid() : false;
}

Object* Line::firstInspector() const
{
    return defaultInspector();
}

Object* Line::defaultInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->graphicInspector2() : nullptr;
}

// Only the two ends have knobs, and endPoints reads the direction of the line from this mask.
int Line::cornerMask() const
{
    return gFlags_.downhill ? knobBit(KnobUpperLeft) | knobBit(KnobLowerRight)
                            : knobBit(KnobUpperRight) | knobBit(KnobLowerLeft);
}

Rect Line::extendedBounds() const
{
    return insetRect(Graphic::extendedBounds(), -1, -1);
}

bool Line::draw()
{
    const Rect b = bounds_;
    // Written as a negation so that a size of NaN is refused too.
    if (!(b.size.width >= 1 || b.size.height >= 1))
        return false;
    drawLine();
    for (int corner : lineArrowCorners(gFlags_.downhill, startCorner_, int(gFlags_.arrow))) {
        // A corner of 0 marks an end without an arrow.
        if (corner == 0)
            continue;
        const Point p = lineCornerPoint(b, corner);
        PSArrow(p.x, p.y, arrowAngle(corner));
    }
    return true;
}

void Line::drawLine()
{
    const Rect b = bounds_;
    // A downhill line starts at the top and takes a negative height: the frame (10, 10, 100, 50)
    // is drawn from (10, 60) by (100, -50).
    if (gFlags_.downhill)
        PSLine(b.origin.x, b.origin.y + b.size.height, b.size.width, -b.size.height);
    else
        PSLine(b.origin.x, b.origin.y, b.size.width, b.size.height);
}

float Line::arrowAngle(int corner) const
{
    return lineArrowAngle(bounds_.size, corner);
}

bool Line::hit(Point p) const
{
    if (g2Flags_.hidden || !gFlags_.active || gFlags_.locked)
        return false;
    return lineHitTest(bounds_, gFlags_.downhill, linewidth_, p);
}

// ----- Turning and scaling: the end points move -------------------------------------------

LineEndPoints Line::endPoints() const
{
    return lineEndPoints(bounds_, (cornerMask() & knobBit(KnobLowerLeft)) != 0);
}

void Line::moveEnds(const LineEndPoints& ends, Point factors, float degrees)
{
    // Without a result the frame, start corner and direction all stay as they were.
    if (const std::optional<LineSpan> span = lineEndsMoved(ends, startCorner_, factors, degrees, false, false)) {
        bounds_ = span->frame;
        startCorner_ = span->startCorner;
        gFlags_.downhill = span->downhill ? 1 : 0;
        frameChanged();
    }
}

void Line::frameChanged()
{
    recalcOuterBounds();
    freeCache();
}

void Line::setRotation(float angle)
{
    if (!std::isfinite(angle))
        return;
    // The ends as they lie before the turn: a straight line turned for the
    // first time turns from its axis.
    const LineEndPoints ends = endPoints();
    // Stores the new angle and yields the old one, so the ends turn only by the difference: going
    // from 30 to 45 turns them by 15.
    const float delta = angle - std::exchange(rotation_, angle);
    g2Flags_.rotationSet = angle != 0 ? 1 : 0;
    if (delta != 0)
        moveEnds(ends, Point(1, 1), delta);
}

void Line::changeXscaleAndYscale(Point scales)
{
    if (const std::optional<Point> factors = lineChangeScales(xscale_, yscale_, scales))
        moveEnds(endPoints(), *factors, 0);
}

// The setters for one axis and for a common factor just work out a full pair of scales;
// changeXscaleAndYscale then moves the ends. An empty result changes nothing.
void Line::changeXscale(const float* scale)
{
    if (const std::optional<Point> scales = lineScalesWithX(Point(xscale_, yscale_), scale))
        changeXscaleAndYscale(*scales);
}

void Line::changeYscale(const float* scale)
{
    if (const std::optional<Point> scales = lineScalesWithY(Point(xscale_, yscale_), scale))
        changeXscaleAndYscale(*scales);
}

void Line::scaleBy(const float* factor)
{
    if (const std::optional<Point> scales = lineScalesTimes(Point(xscale_, yscale_), factor))
        changeXscaleAndYscale(*scales);
}

// Works on the frame directly instead of moving the ends, so the start corner and direction are
// untouched.
void Line::setXscaleYScale(float x, float y)
{
    if (lineSetScales(bounds_, xscale_, yscale_, Point(x, y)))
        frameChanged();
}

void Line::recalcOuterBounds()
{
    outerBounds_ = bounds_;
}

void Line::drawHandles()
{
    drawNormalHandles();
}

void Line::drawHandlesOnly()
{
    drawNormalHandles();
}

int Line::knobHit(Point p) const
{
    return checkIfKnobHit(p);
}

int Line::oppositeCorner(int corner)
{
    return lineOppositeCorner(corner);
}

// Keeps the direction in step when a dragged end crosses over the other and so becomes a different
// corner. The new corner is returned for the drag to go on with.
int Line::followCornerChange(int moved, int now)
{
    gFlags_.downhill = lineFollowCornerChange(moved, now, gFlags_.downhill, startCorner_) ? 1 : 0;
    return now;
}

int Line::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    // The base class must run first, since its result is the corner the end has become.
    return followCornerChange(corner, Graphic::moveCornerToConstrain(corner, p, constrain));
}

void Line::constrainCornerToAspectRatio(int corner, float ratio)
{
    bounds_ = lineFrameConstrained(bounds_, corner, ratio);
    recalcOuterBounds();
}

void Line::encodeWithCoder(Archiver& coder) const
{
    Graphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("i", startCorner_);
}

void Line::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    coder.decodeValuesOfObjCTypes("i", startCorner_);
}

const ClassInfo* Line::plainGraphic() const
{
    return &classInfo();
}

} // namespace moldra
