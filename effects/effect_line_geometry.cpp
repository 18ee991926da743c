// MLine: the area the line covers with its copies and shadow, creation and
// resizing by the end points, moving, and rotation and scale applied to the
// end points; the copy offsets in the inspector's sign.
//
// No step divides by a side, an x difference or a scale without a guard: a
// vertical line turned, a scale of 0 or a side of 0 leaves the geometry as
// it was, so no infinity or NaN reaches the bounds, the picture or the
// PostScript.

#include "effects/effect_lines.h"
#include "effects/meta_graphic_support.h"

#include "graphics/graphic_roles.h"
#include "graphics/line_geometry.h"
#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/event.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace moldra {

using namespace effects_detail;

namespace {

bool finitePoint(Point p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Point sharedDeltas;
float sharedDelta;

} // namespace

// ----- Extent -----------------------------------------------------------------------

Rect MLine::copyArea() const
{
    Rect r = insetRect(MetaGraphic::extendedBounds(), -1, -1);
    const Rect line = r;
    // The drawing is mirrored in the bounds: offsets run the other way.
    const float fx = g2Flags_.flipH ? -1.0f : 1.0f, fy = g2Flags_.flipV ? -1.0f : 1.0f;
    const int n = tyFlags_.useMultiple ? std::clamp(numCopies_, 0, kEffectCountLimit) : 1;
    const float dx = tyFlags_.useMultiple ? guardedRatio(deltaX_, xscale_) : 0;
    const float dy = tyFlags_.useMultiple ? guardedRatio(deltaY_, yscale_) : 0;

    // The copies after the line go back by the offset each: a positive
    // stored offset grows the area towards the origin.
    if (tyFlags_.useMultiple) {
        const float mx = fx * dx * float(n), my = fy * dy * float(n);
        if (mx > 0) {
            r.origin.x -= mx;
            r.size.width += mx;
        } else {
            r.size.width -= mx;
        }
        if (my > 0) {
            r.origin.y -= my;
            r.size.height += my;
        } else {
            r.size.height -= my;
        }
    }

    // The shadow: the line's area sheared as the shadow draws it, moved by
    // its offset (down for a positive one) and to the front copy when it
    // follows that one; mirrored with the line.
    if (tyFlags_.useShadow) {
        const Point o = bounds_.origin;
        const float w = bounds_.size.width, h = bounds_.size.height;
        const float off = tyFlags_.useShadowOffset ? shadOff_ : 0;
        const float e = tyFlags_.shadowTopCopy ? float(std::max(n - 1, 0)) : 0;
        const float stroke
            = tyFlags_.useOutline ? (tyFlags_.useNeon ? std::max(outEndWidth_, outWidth_) : outWidth_) / 2 * shadX_ : 0;
        const float x0 = line.origin.x - o.x, x1 = line.maxX() - o.x;
        const float y0 = line.origin.y - o.y, y1 = line.maxY() - o.y;
        float left = r.origin.x, bottom = r.origin.y, right = r.maxX(), top = r.maxY();
        for (float x : { x0, x1 }) {
            for (float y : { y0, y1 }) {
                float sx = x + shadX_ * y - dx * e + stroke;
                float sy = shadY_ * y - off - dy * e;
                if (g2Flags_.flipH)
                    sx = w - sx;
                if (g2Flags_.flipV)
                    sy = h - sy;
                left = std::min(left, o.x + sx);
                right = std::max(right, o.x + sx);
                bottom = std::min(bottom, o.y + sy);
                top = std::max(top, o.y + sy);
            }
        }
        r = Rect(left, bottom, right - left, top - bottom);
    }
    r = integralRect(r);
    return isFiniteRect(r) ? r : integralRect(insetRect(bounds_, -1, -1));
}

void MLine::getCopyRect()
{
    outerBounds_ = copyArea();
}

void MLine::getReadyToDisplay()
{
    getCopyRect();
    drawRect_ = bounds_;
}

void MLine::updateRects()
{
    getReadyToDisplay();
}

void MLine::recalcOuterBounds() { }

Rect MLine::extendedBounds() const
{
    return copyArea();
}

void MLine::getCenter(Point* center) const
{
    if (center)
        *center = Point(bounds_.midX(), bounds_.midY());
}

// ----- Creating and resizing ------------------------------------------------------------

bool MLine::isValid()
{
    const float least = 4 / applicationZoom();
    if (bounds_.size.width >= least || bounds_.size.height >= least) {
        if (InspectorControllerRole* controller = inspectorController())
            controller->graphicComplete(this);
        return true;
    }
    AppKestrin* app = AppKestrin::shared();
    return app ? app->graphicNotValid() : false;
}

bool MLine::createIn(const Event& event, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return false;
    bounds_.origin = view->gridOrGuide(view->pagePointOfEvent(event));
    resizeByIn(event, KnobCreating, canvas);
    xscale_ = 1;
    yscale_ = 1;
    drawRect_ = bounds_;
    getCopyRect();
    return keepIfValid(view);
}

void MLine::resizeByIn(const Event& event, int corner, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return;
    if (!gFlags_.active || g2Flags_.hidden || !gFlags_.selected || corner == KnobBody)
        return;
    const bool creating = corner == KnobCreating;
    ty2Flags_.creating = creating ? 1 : 0;
    // The keys of the press decide for the whole drag: Alternate steps the
    // angle by 15 degrees, Shift makes the line horizontal or vertical.
    const bool shift = event.hasModifier(ShiftKeyFlag);
    const bool constrain = shift || event.hasModifier(AlternateKeyFlag);
    const float ratio = shift ? axisRatio : 0;
    if (creating) {
        bounds_.size = Size(1, 1);
        corner = KnobUpperRight;
    }
    const Rect before = extendedBounds();
    const Rect start = beginTrackingOverCache(view, *this);
    const Rect shown = trackOverPageCache(view, *this, event, start, nullptr, [&](Point p) {
        corner = moveCornerToConstrain(corner, p, constrain);
        if (constrain)
            constrainCornerToAspectRatio(corner, ratio);
    });
    // The frame of creation is over: a copy of these effects must not
    // start its next resize as if it were being made.
    ty2Flags_.creating = 0;
    ty2Flags_.mustResizeCache = 1;
    updateRects();
    endTrackingOverCache(view, *this, unionRect(unionRect(shown, before), extendedBounds()), start);
}

bool MLine::scaleWhenCornerMoved() const
{
    return false;
}

int MLine::followCornerChange(int moved, int now)
{
    gFlags_.downhill = lineFollowCornerChange(moved, now, gFlags_.downhill, startCorner_) ? 1 : 0;
    return now;
}

int MLine::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    const int now = MetaGraphic::moveCornerToConstrain(corner, p, constrain);
    drawRect_ = bounds_;
    return followCornerChange(corner, now);
}

int MLine::reallyMoveCornerToConstrain(int corner, Point p, bool)
{
    if (!finitePoint(p))
        return corner;
    return lineMoveCorner(bounds_, corner, p, nullptr);
}

void MLine::constrainCornerToAspectRatio(int corner, float ratio)
{
    bounds_ = lineFrameConstrained(bounds_, corner, ratio);
    drawRect_ = bounds_;
}

void MLine::sizeToNaturalAspectRatio()
{
    const float side = std::max(bounds_.size.width, bounds_.size.height);
    sizeTo(Size(side, side));
}

void MLine::setBounds(const Rect& rect)
{
    Graphic::setBounds(rect);
    getReadyToDisplay();
}

void MLine::moveBy(const Point* delta)
{
    if (!delta || !finitePoint(*delta))
        return;
    // A plain graphic's move; the outline rectangle is the bounds.
    Graphic::moveBy(delta);
    drawRect_ = bounds_;
}

void MLine::sizeTo(Size size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    bounds_.size = Size(std::fabs(size.width), std::fabs(size.height));
    ty2Flags_.mustResizeCache = 1;
    updateRects();
}

// ----- Rotation and scale of the end points -------------------------------------------

LineEndPoints MLine::endPoints() const
{
    return lineEndPoints(bounds_, (cornerMask() & (1 << KnobLowerLeft)) != 0);
}

void MLine::moveEnds(const LineEndPoints& ends, Point factors, float degrees)
{
    const bool flipH = g2Flags_.flipH, flipV = g2Flags_.flipV;
    if (const std::optional<LineSpan> span = lineEndsMoved(ends, startCorner_, factors, degrees, flipH, flipV)) {
        bounds_ = span->frame;
        startCorner_ = span->startCorner;
        gFlags_.downhill = span->downhill ? 1 : 0;
        frameChanged();
    }
}

void MLine::frameChanged()
{
    ty2Flags_.mustResizeCache = 1;
    updateRects();
}

float MLine::rotation() const
{
    return rotation_;
}

void MLine::setRotation(float angle)
{
    if (!std::isfinite(angle))
        return;
    // The ends as they lie before the turn: a straight line turned for the
    // first time turns from its axis.
    const LineEndPoints ends = endPoints();
    const float delta = angle - std::exchange(rotation_, angle);
    // Once turned, a straight line stays a line even when turned back.
    if (angle != 0)
        g2Flags_.rotationSet = 1;
    if (delta != 0)
        moveEnds(ends, Point(1, 1), delta);
}

void MLine::changeRotation(const float* angle)
{
    if (angle)
        setRotation(*angle);
}

void MLine::changeXscaleAndYscale(Point scales)
{
    if (const std::optional<Point> factors = lineChangeScales(xscale_, yscale_, scales))
        moveEnds(endPoints(), *factors, 0);
}

void MLine::changeXscale(const float* scale)
{
    if (const std::optional<Point> scales = lineScalesWithX(Point(xscale_, yscale_), scale))
        changeXscaleAndYscale(*scales);
}

void MLine::changeYscale(const float* scale)
{
    if (const std::optional<Point> scales = lineScalesWithY(Point(xscale_, yscale_), scale))
        changeXscaleAndYscale(*scales);
}

void MLine::scaleBy(const float* factor)
{
    if (const std::optional<Point> scales = lineScalesTimes(Point(xscale_, yscale_), factor))
        changeXscaleAndYscale(*scales);
}

void MLine::setXscaleYScale(float x, float y)
{
    if (lineSetScales(bounds_, xscale_, yscale_, Point(x, y)))
        frameChanged();
}

// ----- Copy offsets -------------------------------------------------------------------

float MLine::deltaX() const
{
    return -deltaX_;
}

float MLine::deltaY() const
{
    return -deltaY_;
}

float* MLine::deltaXPtr()
{
    sharedDelta = -deltaX_;
    return &sharedDelta;
}

float* MLine::deltaYPtr()
{
    sharedDelta = -deltaY_;
    return &sharedDelta;
}

Point* MLine::deltaXAndY()
{
    sharedDeltas = Point(-deltaX_, -deltaY_);
    return &sharedDeltas;
}

void MLine::changeDeltaX(const float* value)
{
    if (!value || !std::isfinite(*value))
        return;
    const float stored = -*value;
    MetaGraphic::changeDeltaX(&stored);
}

void MLine::changeDeltaY(const float* value)
{
    if (!value || !std::isfinite(*value))
        return;
    const float stored = -*value;
    MetaGraphic::changeDeltaY(&stored);
}

void MLine::changeDeltaXandY(const Point* value)
{
    if (!value || !finitePoint(*value))
        return;
    const Point stored(-value->x, -value->y);
    MetaGraphic::changeDeltaXandY(&stored);
}

} // namespace moldra
