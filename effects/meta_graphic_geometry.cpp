// MetaGraphic: creation by dragging out a rectangle, resizing by scale (a
// knob changes the x and y scale and moves the centre; `drawRect_` keeps its
// size), moving, and the other size operations.
//
// Every division by a width, a height or a scale is guarded: a side of 0
// (a graphic valid by its other side alone) leaves the scales as they are.

#include "effects/meta_graphic.h"
#include "effects/meta_graphic_support.h"

#include "graphics/drawing_support.h"
#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/event.h"

#include <cmath>
#include <limits>

namespace moldra {

using namespace effects_detail;

bool MetaGraphic::createIn(const Event& event, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return false;
    bounds_.origin = view->gridOrGuide(view->pagePointOfEvent(event));
    setInitialBounds();
    recalcOuterBounds();
    resizeByIn(event, KnobCreating, canvas);
    if (!drawing_detail::extraPrecise())
        bounds_ = integralRect(bounds_);
    drawRect_ = bounds_;
    getReadyToDisplay();
    return keepIfValid(view);
}

void MetaGraphic::setInitialBounds()
{
    bounds_.size = Size(0, 0);
}

bool MetaGraphic::isValid()
{
    const float least = 4 / applicationZoom();
    AppKestrin* app = AppKestrin::shared();
    if (drawRect_.size.width >= least || drawRect_.size.height >= least) {
        if (auto* controller = dynamic_cast<InspectorControllerRole*>(app ? app->inspector() : nullptr))
            controller->graphicComplete(this);
        return true;
    }
    return app ? app->graphicNotValid() : false;
}

bool MetaGraphic::scaleWhenCornerMoved() const
{
    return true;
}

int MetaGraphic::moveCornerToConstrain(int corner, Point p, bool constrain)
{
    if (ty2Flags_.creating) {
        // The creation drag pulls the frame itself.
        const int moved = Graphic::reallyMoveCornerToConstrain(corner, p, constrain);
        recalcOuterBounds();
        return moved;
    }
    const int moved = reallyMoveCornerToConstrain(corner, p, constrain);
    recalcOuterBounds();
    return moved;
}

int MetaGraphic::reallyMoveCornerToConstrain(int corner, Point p, bool constrain)
{
    Point c(drawRect_.midX(), drawRect_.midY());
    const Point q = unturnedFromCentre(p);
    const Rect scaled = scaledAboutCentre(drawRect_);
    const float zero = 0;
    const float w = scaled.size.width, h = scaled.size.height;
    setDeltasForCornerUsingAndPointConstrain(corner, w / 2, h / 2, q, constrain);

    Point d(dtransX, dtransY);
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&d, 1, 1, 1, rotation_, 0, 0, 0, 1,
        &zero, &zero, false, g2Flags_.flipH, g2Flags_.flipV);
    dtransX = std::isfinite(d.x) ? d.x : 0;
    dtransY = std::isfinite(d.y) ? d.y : 0;
    c = Point(c.x + dtransX, c.y + dtransY);

    float sx = xscale_, sy = yscale_;
    if (w != 0 && h != 0) {
        sx = xscale_ * growthFactor(w, dscaleX);
        sy = yscale_ * growthFactor(h, dscaleY);
    }
    Rect moved = offsetRect(drawRect_, dtransX, dtransY);
    transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&moved, sx, sy, rotation_, 0, 0, xShear_,
        yShear_, &c.x, &c.y, tyFlags_.useSkew, g2Flags_.flipH, g2Flags_.flipV);
    if (isFiniteRect(moved))
        bounds_ = moved;
    return corner;
}

void MetaGraphic::setDeltasForCornerUsingAndPointConstrain(int corner, float w, float h, Point p, bool constrain)
{
    const float f = w / (h == 0 ? 1e-9f : h);
    float sx = 0, sy = 0;
    // The constrained width follows the height, or the height the width,
    // whichever keeps the corner nearer the mouse.
    auto keepRatio = [&](float along, float across) {
        const float slope = std::fabs(along / across);
        if (f < slope)
            sx = f * sy;
        else
            sy = sx / f;
    };
    float tx = 0, ty = 0;
    switch (corner) {
    case KnobLowerLeft:
        sx = -(w + p.x);
        sy = -(h + p.y);
        if (constrain)
            keepRatio(p.x - w, p.y - h);
        tx = -sx / 2;
        ty = -sy / 2;
        break;
    case KnobUpperLeft:
        sx = -(w + p.x);
        sy = p.y - h;
        if (constrain)
            keepRatio(p.x - w, h + p.y);
        tx = -sx / 2;
        ty = sy / 2;
        break;
    case KnobLowerRight:
        sx = p.x - w;
        sy = -(h + p.y);
        if (constrain)
            keepRatio(w + p.x, p.y - h);
        tx = sx / 2;
        ty = -sy / 2;
        break;
    case KnobUpperRight:
        sx = p.x - w;
        sy = p.y - h;
        if (constrain)
            keepRatio(w + p.x, h + p.y);
        tx = sx / 2;
        ty = sy / 2;
        break;
    case KnobLeft:
        sx = -(w + p.x);
        if (constrain)
            sy = sx / f;
        tx = -sx / 2;
        break;
    case KnobRight:
        sx = p.x - w;
        if (constrain)
            sy = sx / f;
        tx = sx / 2;
        break;
    case KnobBottom:
        sy = -(h + p.y);
        if (constrain)
            sx = f * sy;
        ty = -sy / 2;
        break;
    case KnobTop:
        sy = p.y - h;
        if (constrain)
            sx = f * sy;
        ty = sy / 2;
        break;
    default:
        break;
    }
    auto usable = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    dscaleX = usable(sx);
    dscaleY = usable(sy);
    dtransX = usable(tx);
    dtransY = usable(ty);
}

void MetaGraphic::updateScaleAfterResize()
{
    const Rect scaled = scaledAboutCentre(drawRect_);
    if (scaled.size.width == 0 || scaled.size.height == 0)
        return;
    xscale_ *= growthFactor(scaled.size.width, dscaleX);
    yscale_ *= growthFactor(scaled.size.height, dscaleY);
}

void MetaGraphic::resizeByIn(const Event& event, int corner, GraphicView* canvas)
{
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view)
        return;
    const bool creating = corner == KnobCreating;
    ty2Flags_.creating = creating ? 1 : 0;
    dscaleX = dscaleY = dtransX = dtransY = 0;
    if (!gFlags_.active || g2Flags_.hidden || !gFlags_.selected || corner == KnobBody)
        return;
    if (!creating)
        oldRect_ = bounds_;
    const Rect before = extendedBounds();
    bool constrain = event.hasModifier(AlternateKeyFlag);
    if (constrainByDefault())
        constrain = !constrain;
    float ratio = 0;
    if (constrain && creating)
        ratio = bounds_.size.width != 0 && bounds_.size.height != 0 ? bounds_.size.width / bounds_.size.height : 1;
    if (creating)
        corner = KnobUpperRight;

    const Rect start = beginTrackingOverCache(view, *this);
    const Rect shown = trackOverPageCache(view, *this, event, start,
        [this](Point p) { return extraPointConvertInResize(p); },
        [&](Point p) {
            corner = moveCornerToConstrain(corner, p, constrain);
            if (constrain && creating)
                constrainCornerToAspectRatio(corner, ratio);
            afterConstrainInResize();
        });

    if (!creating && scaleWhenCornerMoved() && bounds_.size != oldRect_.size) {
        raiseResize();
        ty2Flags_.wasResized = 1;
        updateScaleAfterResize();
        drawRect_ = offsetRect(drawRect_, dtransX, dtransY);
        getReadyToDisplay();
    } else if (!creating) {
        // A resize that ends where it started changes nothing.
        bounds_ = oldRect_;
        recalcOuterBounds();
    }
    afterResize();
    endTrackingOverCache(view, *this, unionRect(unionRect(shown, before), extendedBounds()), start);
}

void MetaGraphic::moveBy(const Point* delta)
{
    if (!delta || !std::isfinite(delta->x) || !std::isfinite(delta->y))
        return;
    // The same displacement as the bounds: whole screen pixels unless
    // "Extra_Precise" is set (or while the graphic is placed at whole points).
    const Point d = moveDisplacement(*delta);
    Graphic::moveBy(delta);
    drawRect_.origin.x += d.x;
    drawRect_.origin.y += d.y;
}

void MetaGraphic::setBounds(const Rect& rect)
{
    if (!isFiniteRect(rect))
        return;
    getCopyRect();
    const Size extent = copyRect_.size;
    const bool laidOut = bounds_.size == extent && extent.width > 0 && extent.height > 0;
    if (rect.size != extent && laidOut && rect.size.width > 0 && rect.size.height > 0) {
        // Sized: the scales grow as the bounds do, and the extent is laid
        // out anew for them.
        sizeTo(rect.size);
        getCopyRect();
    } else if (rect.size != extent) {
        Graphic::setBounds(rect);
        return;
    }
    drawRect_.origin = Point(rect.origin.x - copyRect_.origin.x, rect.origin.y - copyRect_.origin.y);
    getReadyToDisplay();
}

void MetaGraphic::sizeTo(Size size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    float sx = xscale_, sy = yscale_;
    if (bounds_.size.width != 0 && std::isfinite(xscale_ * size.width / bounds_.size.width))
        sx = xscale_ * size.width / bounds_.size.width;
    if (bounds_.size.height != 0 && std::isfinite(yscale_ * size.height / bounds_.size.height))
        sy = yscale_ * size.height / bounds_.size.height;
    getCopyRect();
    const bool laidOut = boundsAreTheExtent() && bounds_.size == copyRect_.size && size.width > 0 && size.height > 0;
    const Point origin = bounds_.origin;
    const bool precise = drawing_detail::extraPrecise();
    if (laidOut) {
        // The offsets of the shadow and the copies do not scale: the scales
        // that give the extent the size are found, not taken in proportion.
        // Short of whole points by a hair, so that the extent rounds out to
        // exactly the size asked for.
        const float hair = precise ? 0 : 1.0f / 512;
        const Size wanted(precise ? size.width : std::floor(size.width) - 2 * hair,
            precise ? size.height : std::floor(size.height) - 2 * hair);
        const Point solved = scalesForExtentSize(wanted, Point(sx, sy));
        if (std::isfinite(solved.x)) {
            sx = solved.x;
            sy = solved.y;
        }
        Graphic::changeXscaleAndYscale(Point(sx, sy));
        const Rect extent = extentAtScales(xscale_, yscale_);
        drawRect_.origin = Point(origin.x + hair - extent.origin.x, origin.y + hair - extent.origin.y);
        getReadyToDisplay();
    } else {
        Graphic::changeXscaleAndYscale(Point(sx, sy));
    }
    raiseResize();
}

Point MetaGraphic::scalesForExtentSize(Size wanted, Point start) const
{
    // Newton's method on the extent's width and height as functions of the
    // two scales (a turned outline ties each to both); the extent is
    // piecewise linear in them, so a step or two lands on it.
    const double tolerance = 1.0 / 4096;
    double sx = start.x, sy = start.y;
    for (int step = 0; step < 12; ++step) {
        if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0)
            break;
        const Rect e = extentAtScales(float(sx), float(sy));
        const double dw = double(e.size.width) - wanted.width, dh = double(e.size.height) - wanted.height;
        if (std::fabs(dw) <= tolerance && std::fabs(dh) <= tolerance)
            return Point(float(sx), float(sy));
        const double hx = sx / 64, hy = sy / 64;
        const Rect ex = extentAtScales(float(sx + hx), float(sy));
        const Rect ey = extentAtScales(float(sx), float(sy + hy));
        const double a = (double(ex.size.width) - e.size.width) / hx, b = (double(ey.size.width) - e.size.width) / hy;
        const double c = (double(ex.size.height) - e.size.height) / hx;
        const double d = (double(ey.size.height) - e.size.height) / hy;
        const double det = a * d - b * c;
        if (!std::isfinite(det) || std::fabs(det) < 1e-9)
            break;
        const double nx = sx - (d * dw - b * dh) / det, ny = sy - (a * dh - c * dw) / det;
        // A scale does not change sign, nor vanish, on the way.
        if (!(nx / sx > 0) || !(ny / sy > 0))
            break;
        sx = nx;
        sy = ny;
    }
    return Point(std::numeric_limits<float>::quiet_NaN(), 0);
}

void MetaGraphic::scaleBy(const float* factor)
{
    if (factor && *factor != 0 && std::isfinite(*factor)) {
        xscale_ *= *factor;
        yscale_ *= *factor;
    }
    raiseResize();
}

void MetaGraphic::revertToDefaultMatrix()
{
    const bool changed = xscale_ != 1 || yscale_ != 1 || rotation_ != 0;
    Graphic::revertToDefaultMatrix();
    raiseResize(changed);
}

void MetaGraphic::sizeToNaturalAspectRatio()
{
    // A square of the outline's larger side on the page: the bounds hold
    // the copies and the shadow too, whose offsets do not scale, and
    // squaring them would leave the outline out of square.
    const float w = drawRect_.size.width, h = drawRect_.size.height;
    const float side = std::max(std::fabs(w * xscale_), std::fabs(h * yscale_));
    if (w == 0 || h == 0 || !std::isfinite(side))
        return;
    Graphic::changeXscaleAndYscale(Point(std::copysign(side / w, xscale_), std::copysign(side / h, yscale_)));
    raiseResize();
    getReadyToDisplay();
}

void MetaGraphic::unscale(GraphicView*)
{
    // The outline as the page shows it: its size times the scales, about
    // the same centre. Its effects are then laid out anew at scale 1.
    const float w = drawRect_.size.width * std::fabs(xscale_);
    const float h = drawRect_.size.height * std::fabs(yscale_);
    if (std::isfinite(w) && std::isfinite(h))
        drawRect_ = Rect(drawRect_.midX() - w / 2, drawRect_.midY() - h / 2, w, h);
    xscale_ = 1;
    yscale_ = 1;
    raiseResize();
    getReadyToDisplay();
}

float MetaGraphic::naturalAspectRatio() const
{
    return 1.0f;
}

Object* MetaGraphic::firstInspector() const
{
    if (lastFirstInspector_ && KNGetDefaultBoolValue(QStringLiteral("RemembersLastLoadedInspector")))
        return lastFirstInspector_;
    // The inspector of the graphic's effects, chosen by the controller.
    InspectorControllerRole* controller = inspectorController();
    return controller ? controller->findFirstAppropriateInspectorFor(const_cast<MetaGraphic*>(this)) : nullptr;
}

Object* MetaGraphic::secondInspector() const
{
    if (lastSecondInspector_)
        return lastSecondInspector_;
    InspectorControllerRole* controller = inspectorController();
    return controller ? controller->findSecondAppropriateInspectorFor(const_cast<MetaGraphic*>(this)) : nullptr;
}

void MetaGraphic::finalInit() { }

Rect MetaGraphic::scaledAboutCentre(const Rect& rect) const
{
    Rect r = rect;
    const float cx = rect.midX(), cy = rect.midY();
    transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&r, xscale_, yscale_, 0, 0, 0, xShear_,
        yShear_, &cx, &cy, tyFlags_.useSkew, false, false);
    return r;
}

Point MetaGraphic::unturnedFromCentre(Point p) const
{
    Point q(p.x - drawRect_.midX(), p.y - drawRect_.midY());
    if (g2Flags_.flipH)
        q.x = -q.x;
    if (g2Flags_.flipV)
        q.y = -q.y;
    const float zero = 0;
    transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&q, 1, 1, 1, -rotation_, 0, 0, 0, 1,
        &zero, &zero, false, false, false);
    return q;
}

} // namespace moldra
