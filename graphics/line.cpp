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
    // A start corner off the line's diagonal (only a damaged archive gives
    // one) counts as its lower end, so that the heads still sit on the line.
    const int upper = gFlags_.downhill ? KnobUpperLeft : KnobUpperRight;
    const int start = startCorner_ == upper ? upper : oppositeCorner(upper);
    const auto head = [&](int corner) {
        const Point p = lineCornerPoint(b, corner);
        PSArrow(p.x, p.y, arrowAngle(corner));
    };
    if (gFlags_.arrow & 1)
        head(start);
    if (gFlags_.arrow & 2)
        head(oppositeCorner(start));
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
    const float a = lineDegrees(std::atan2(bounds_.size.height, bounds_.size.width));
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

bool Line::hit(Point p) const
{
    if (g2Flags_.hidden || !gFlags_.active || gFlags_.locked)
        return false;
    const float lw = linewidth_;
    const float tol = lw + 6;
    const float x = bounds_.origin.x, y = bounds_.origin.y, w = bounds_.size.width, h = bounds_.size.height;
    Rect test = bounds_;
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
    if (gFlags_.downhill)
        dy = h - dy;
    double d;
    if (dx == 0 || w == 0)
        d = std::abs(double(p.x) - x);
    else
        d = std::sqrt(dx * dx + dy * dy) * std::sin(std::abs(std::atan(double(h) / w) - std::atan(dy / dx)));
    return d - tol <= lw;
}

int Line::oppositeCorner(int corner)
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

int Line::followCornerChange(int moved, int now)
{
    if (now == moved)
        return now;
    const bool sameDiagonal = (moved == KnobLowerLeft && now == KnobUpperRight)
        || (moved == KnobUpperRight && now == KnobLowerLeft) || (moved == KnobLowerRight && now == KnobUpperLeft)
        || (moved == KnobUpperLeft && now == KnobLowerRight);
    if (!sameDiagonal)
        gFlags_.downhill = gFlags_.downhill ? 0 : 1;
    startCorner_ = moved == startCorner_ ? now : oppositeCorner(now);
    return now;
}

int Line::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    return followCornerChange(corner, Graphic::moveCornerToConstrain(corner, p, constrain));
}

void Line::constrainCornerToAspectRatio(int corner, float ratio)
{
    float& w = bounds_.size.width;
    float& h = bounds_.size.height;
    const Size stepped = lineAngleStep(bounds_.size, ratio);
    switch (corner) {
    case KnobLowerRight:
        bounds_.origin.y -= stepped.height - h;
        break;
    case KnobLowerLeft:
        bounds_.origin.x -= stepped.width - w;
        bounds_.origin.y -= stepped.height - h;
        break;
    case KnobUpperLeft:
        bounds_.origin.x -= stepped.width - w;
        break;
    default:
        break;
    }
    w = stepped.width;
    h = stepped.height;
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
