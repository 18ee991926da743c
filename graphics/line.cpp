#include "graphics/line.h"

#include "graphics/graphic_roles.h"
#include "graphics/line_geometry.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <cmath>

namespace moldra {

// Version 1: every archive of a line holds its start corner after the
// graphic's part, also those recorded as version 0, so the reader takes it
// whatever the version. Recording 1 lets readers that take the corner only
// past version 0 read our archives right as well.
MOLDRA_DEFINE_CLASS(Line, Graphic, 1)

namespace {

constexpr int knobBit(int code) { return 1 << code; }

} // namespace

Graphic* Line::init()
{
    Graphic::init();
    startCorner_ = KnobLowerLeft;
    return this;
}

bool Line::isValid()
{
    AppKestrin* app = AppKestrin::shared();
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
    if (!(b.size.width >= 1 || b.size.height >= 1))
        return false;
    drawLine();
    for (int corner : lineArrowCorners(gFlags_.downhill, startCorner_, int(gFlags_.arrow))) {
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

void Line::endPoints(Point* first, Point* second, int* firstCode) const
{
    const float x = bounds_.origin.x, y = bounds_.origin.y, w = bounds_.size.width, h = bounds_.size.height;
    if (cornerMask() & (1 << KnobLowerLeft)) {
        *first = Point(x, y);
        *second = Point(x + w, y + h);
        *firstCode = KnobLowerLeft;
    } else {
        *first = Point(x, y + h);
        *second = Point(x + w, y);
        *firstCode = KnobUpperLeft;
    }
}

void Line::spanEndPoints(Point first, Point second, bool firstIsStart)
{
    const std::optional<LineSpan> span = lineSpanning(first, second, firstIsStart, false, false);
    if (!span)
        return;
    bounds_ = span->frame;
    startCorner_ = span->startCorner;
    gFlags_.downhill = span->downhill ? 1 : 0;
    recalcOuterBounds();
    freeCache();
}

void Line::setRotation(float angle)
{
    if (!std::isfinite(angle))
        return;
    Point first, second;
    int firstCode = 0;
    endPoints(&first, &second, &firstCode);
    const float delta = angle - rotation_;
    rotation_ = angle;
    g2Flags_.rotationSet = angle != 0 ? 1 : 0;
    if (delta == 0)
        return;
    Point points[2] = { first, second };
    transformPointsLengthScaleRotationTranslation(points, 2, 1, 1, delta, 0, 0);
    spanEndPoints(points[0], points[1], startCorner_ == firstCode);
}

void Line::changeXscaleAndYscale(Point scales)
{
    if (!std::isfinite(scales.x) || !std::isfinite(scales.y) || scales.x == 0 || scales.y == 0)
        return;
    // The factors are new over old; an old scale of 0 (only a damaged file
    // gives one) scales nothing.
    const float fx = xscale_ != 0 ? scales.x / xscale_ : 1;
    const float fy = yscale_ != 0 ? scales.y / yscale_ : 1;
    xscale_ = scales.x;
    yscale_ = scales.y;
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return;
    Point first, second;
    int firstCode = 0;
    endPoints(&first, &second, &firstCode);
    Point points[2] = { first, second };
    transformPointsLengthScaleRotationTranslation(points, 2, fx, fy, 0, 0, 0);
    spanEndPoints(points[0], points[1], startCorner_ == firstCode);
}

void Line::changeXscale(const float* scale)
{
    if (scale && *scale != 0)
        changeXscaleAndYscale(Point(*scale, yscale_));
}

void Line::changeYscale(const float* scale)
{
    if (scale && *scale != 0)
        changeXscaleAndYscale(Point(xscale_, *scale));
}

void Line::scaleBy(const float* factor)
{
    if (factor && *factor != 0 && std::isfinite(*factor))
        changeXscaleAndYscale(Point(xscale_ * *factor, yscale_ * *factor));
}

void Line::setXscaleYScale(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    bounds_ = lineFrameRescaled(bounds_, Point(xscale_, yscale_), Point(x, y));
    xscale_ = x;
    yscale_ = y;
    recalcOuterBounds();
    freeCache();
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

int Line::followCornerChange(int moved, int now)
{
    bool downhill = gFlags_.downhill;
    lineFollowCornerChange(moved, now, downhill, startCorner_);
    gFlags_.downhill = downhill ? 1 : 0;
    return now;
}

int Line::moveCornerToConstrain(int corner, Point p, bool constrain)
{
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
