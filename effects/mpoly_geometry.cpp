// MPoly: hit testing, picking and dragging a point, moving the path, and
// turning, mirroring and scaling it by transforming its points.

#include "effects/mpoly.h"
#include "effects/meta_graphic_support.h"

#include "graphics/drawing_support.h"
#include "graphics/graphic_roles.h"
#include "graphics/page_canvas_role.h"
#include "graphics/tracking_support.h"

#include "framework/app_kestrin.h"

#include "platform/event.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

namespace moldra {

using namespace effects_detail;

namespace {

bool finitePointer(const float* v)
{
    return v && std::isfinite(*v);
}

} // namespace

// ----- Hits -----------------------------------------------------------------------------

bool MPoly::hit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    return mouseInRect(p, bounds_, false);
}

int MPoly::checkIfKnobHit(Point p) const
{
    if (handledByGraphic(1))
        return Graphic::checkIfKnobHit(p);
    if (handledByMetaGraphic(1))
        return MetaGraphic::checkIfKnobHit(p);
    const float tolerance = 3 / applicationZoom();
    const Point q = convertPointFromView(p);
    const int fps = floatsPerSegment();
    const int count = std::min(length_ + 1, int(points_.size()) / fps);
    for (int i = 0; i < count; ++i) {
        const Point at = pointAt(i * fps);
        if (withinTolPoints(tolerance, &at, q)) {
            activePoint_ = knobForPoint(i);
            return activePoint_;
        }
    }
    return 0;
}

int MPoly::knobHit(Point p) const
{
    if (!gFlags_.active || g2Flags_.hidden || gFlags_.locked)
        return KnobNone;
    const bool body = mouseInRect(p, bounds_, false) && isOpaque();
    if (gFlags_.selected && mouseInRect(p, extendedBounds(), false)) {
        const int knob = checkIfKnobHit(p);
        if (knob > 0)
            return knob;
    }
    return body ? KnobBody : KnobNone;
}

// ----- The point drag ---------------------------------------------------------------------

void MPoly::resizeByIn(const Event& event, int knob, GraphicView* canvas)
{
    if (handledByGraphic(3)) {
        Graphic::resizeByIn(event, knob, canvas);
        return;
    }
    if (handledByMetaGraphic(3)) {
        MetaGraphic::resizeByIn(event, knob, canvas);
        return;
    }
    PageCanvasRole* view = pageCanvas(canvas);
    if (!view || !gFlags_.active || g2Flags_.hidden || !gFlags_.selected || knob <= 0)
        return;
    // The loop hides the knobs by deselecting the path for a while; that
    // is no real deselection, and the point stays active.
    const int active = activePoint_;
    const bool offPage = drawnOffPage_;
    // The points before the drag: a drag that leaves the box as it was has
    // the kept picture drawn again only near the points it moved.
    const int lengthBefore = length_;
    std::vector<float> pointsBefore = offPage ? std::vector<float>() : points_;
    std::vector<std::uint8_t> opsBefore = offPage ? std::vector<std::uint8_t>() : ops_;
    const Rect before = extendedBounds();
    // The page as it stands, with the path: where the drag leaves the box
    // as it was, all but the area near the moved points stays so.
    const QImage pageUnder = offPage ? QImage() : view->cachePixels(before);
    const Rect start = beginTrackingOverCache(view, *this);
    activePoint_ = active;
    dragView_ = view;
    static std::uint64_t drags = 0;
    dragFrameSerial_ = offPage ? 0 : ++drags;
    frameChange_ = Rect();
    // A click on a knob picks the point; it moves once the mouse does.
    const Rect shown = trackKnobOverPageCache(view, *this, event, start, [&](Point p) {
        std::vector<float> was = dragFrameSerial_ != 0 ? points_ : std::vector<float>();
        knob = moveCornerToConstrain(knob, p, false);
        // The box only grows while dragging; the bounds follow it.
        updateRects();
        doWhatYouNeedToInResize(knob);
        if (dragFrameSerial_ != 0 && frameChange_ && was.size() == points_.size()) {
            // Where the step changed the frame: the points compared as
            // the point commands compare them.
            std::vector<float> now = std::exchange(points_, std::move(was));
            const std::optional<Rect> step = localChangeArea(length_, now.data(), ops_.data());
            points_ = std::move(now);
            frameChange_ = !step ? std::nullopt
                : isEmptyRect(*frameChange_) ? step
                : isEmptyRect(*step) ? frameChange_
                : std::optional<Rect>(unionRect(*frameChange_, *step));
        } else {
            frameChange_.reset();
        }
    });
    dragFrameSerial_ = 0;
    frameChange_.reset();
    dragView_ = nullptr;
    view->clearInstance();
    activePoint_ = active;
    const std::size_t floats = (std::size_t(std::max(length_, 0)) + 1) * std::size_t(floatsPerSegment());
    bool keepsPicture = false;
    if (!offPage && length_ == lengthBefore && pointsBefore.size() >= floats && points_.size() >= floats
        && opsBefore.size() >= std::size_t(length_) + 1 && ops_.size() >= std::size_t(length_) + 1) {
        // As the point commands set their points: the old ones put back,
        // then the dragged ones set over them.
        std::vector<float> dragged = std::exchange(points_, std::move(pointsBefore));
        std::vector<std::uint8_t> ops = std::exchange(ops_, std::move(opsBefore));
        updateAllRects();
        setLengthPointsOps(length_, dragged.data(), ops.data());
        activePoint_ = active;
        keepsPicture = lastPointsChangeArea().has_value();
    } else {
        updateAllRects();
        raiseResize();
    }
    Rect changed = unionRect(unionRect(shown, before), extendedBounds());
    if (keepsPicture && extendedBounds() == before && view->restoreCachePixels(before, pageUnder))
        changed = *lastPointsChangeArea();
    if (offPage)
        endCreationOverCache(view, *this, changed);
    else
        endTrackingOverCache(view, *this, changed, start, keepsPicture);
}

std::optional<Rect> MPoly::takeFrameChange()
{
    return std::exchange(frameChange_, Rect());
}

void MPoly::limitFrameTo(const std::optional<Rect>& area)
{
    if (!area) {
        strokeNear_.reset();
        return;
    }
    // In the path's own coordinates, grown by what a stroke reaches.
    const float reach = strokeReach() + 1;
    strokeNear_ = Rect(area->minX() - translate2_.x - reach, area->minY() - translate2_.y - reach,
        area->size.width + 2 * reach, area->size.height + 2 * reach);
}

int MPoly::moveCornerToConstrain(int knob, Point p, bool constrain)
{
    if (handledByGraphic(6))
        return Graphic::moveCornerToConstrain(knob, p, constrain);
    if (handledByMetaGraphic(6))
        return MetaGraphic::moveCornerToConstrain(knob, p, constrain);
    if (knob < 1 || std::size_t(knob) >= points_.size())
        return knob;
    bounds_ = unionRect(bounds_, Rect(p, Size(0, 0)));
    setPointAt(knob - 1, convertPointFromView(p));
    updateBbox(knob - 1);
    return knob;
}

void MPoly::addPointToRectAtCorner(Point p, Rect* rect, int) const
{
    if (rect)
        *rect = unionRect(*rect, Rect(p, Size(0, 0)));
}

void MPoly::doWhatYouNeedToInResize(int) { }

// ----- Moving -----------------------------------------------------------------------------

void MPoly::moveBy(const Point* delta)
{
    if (!delta || !std::isfinite(delta->x) || !std::isfinite(delta->y))
        return;
    const Point d = moveDisplacement(*delta);
    translate2_.x += d.x;
    translate2_.y += d.y;
    bounds_.origin.x += d.x;
    bounds_.origin.y += d.y;
    outerBounds_.origin.x += d.x;
    outerBounds_.origin.y += d.y;
}

void MPoly::setBounds(const Rect& rect)
{
    if (!isFiniteRect(rect))
        return;
    translate2_.x += rect.origin.x - bounds_.origin.x;
    translate2_.y += rect.origin.y - bounds_.origin.y;
    bounds_ = rect;
    outerBounds_ = rect;
}

void MPoly::sizeTo(Size size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    // The effects' margins stay as they are; the points take the rest.
    const float marginX = bounds_.size.width - drawRect_.size.width;
    const float marginY = bounds_.size.height - drawRect_.size.height;
    const float fx = drawRect_.size.width > 0 ? (size.width - marginX) / drawRect_.size.width : 1;
    const float fy = drawRect_.size.height > 0 ? (size.height - marginY) / drawRect_.size.height : 1;
    if (!(fx > 0) || !(fy > 0) || !std::isfinite(fx) || !std::isfinite(fy))
        return;
    const Point origin = bounds_.origin;
    transformAllPoints(fx, fy, 0, Point(drawRect_.origin.x, drawRect_.origin.y));
    xscale_ *= fx;
    yscale_ *= fy;
    const Point back(origin.x - bounds_.origin.x, origin.y - bounds_.origin.y);
    translate2_.x += back.x;
    translate2_.y += back.y;
    updateRects();
    raiseResize();
}

// ----- Turning, mirroring, scaling ------------------------------------------------------------

void MPoly::transformAllPoints(float sx, float sy, float angle, Point pivot)
{
    const int fps = floatsPerSegment();
    const std::size_t count = std::min(std::size_t(length_) + 1, points_.size() / std::size_t(fps));
    const std::size_t n = count * std::size_t(fps) / 2;
    if (n == 0)
        return;
    std::vector<Point> pts(n);
    for (std::size_t i = 0; i < n; ++i)
        pts[i] = Point(points_[2 * i], points_[2 * i + 1]);
    transformPointsLengthScaleRotationTranslationSkewAroundPoint(pts.data(), int(n), sx, sy, angle, 0, 0, 0, 1,
        &pivot.x, &pivot.y);
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y))
            return; // a collapsed transform leaves the path as it was
    }
    for (std::size_t i = 0; i < n; ++i) {
        points_[2 * i] = pts[i].x;
        points_[2 * i + 1] = pts[i].y;
    }
    updateAllRects();
}

void MPoly::setRotation(float angle)
{
    if (!std::isfinite(angle))
        return;
    const float d = angle - rotation_;
    rotation_ = angle;
    g2Flags_.rotationSet = angle != 0 ? 1 : 0;
    if (d == 0)
        return;
    transformAllPoints(1, 1, d, Point(drawRect_.midX(), drawRect_.midY()));
    // The copies keep their distance and turn with the shape.
    const double r = std::sqrt(double(deltaX_) * deltaX_ + double(deltaY_) * deltaY_);
    const double a = std::atan2(double(deltaX_), double(deltaY_)) - std::numbers::pi * d / 180.0;
    deltaX_ = float(r * std::sin(a));
    deltaY_ = float(r * std::cos(a));
    updateAllRects();
    raiseResize();
}

void MPoly::flipH()
{
    MetaGraphic::flipH();
    const float cx = (bbox_[0] + bbox_[2]) / 2, cy = (bbox_[1] + bbox_[3]) / 2;
    transformAllPoints(-1, 1, 0, Point(cx, cy));
    raiseResize();
}

void MPoly::flipV()
{
    MetaGraphic::flipV();
    const float cx = (bbox_[0] + bbox_[2]) / 2, cy = (bbox_[1] + bbox_[3]) / 2;
    transformAllPoints(1, -1, 0, Point(cx, cy));
    raiseResize();
}

void MPoly::changeXscaleAndYscale(Point scales)
{
    if (!std::isfinite(scales.x) || !std::isfinite(scales.y) || scales.x == 0 || scales.y == 0)
        return;
    // Each factor divides by the old scale: an old scale of 0 counts as 1.
    const float fx = scales.x / drawing_detail::usableScale(xscale_);
    const float fy = scales.y / drawing_detail::usableScale(yscale_);
    xscale_ = scales.x;
    yscale_ = scales.y;
    const Point c(drawRect_.midX(), drawRect_.midY());
    // Along the shape's own axes: unturned, scaled, turned back.
    if (rotation_ != 0)
        transformAllPoints(1, 1, -rotation_, c);
    transformAllPoints(fx, fy, 0, c);
    if (rotation_ != 0)
        transformAllPoints(1, 1, rotation_, c);
    updateAllRects();
    raiseResize();
}

void MPoly::changeXscale(const float* scale)
{
    if (finitePointer(scale) && *scale != 0)
        changeXscaleAndYscale(Point(*scale, yscale_));
}

void MPoly::changeYscale(const float* scale)
{
    if (finitePointer(scale) && *scale != 0)
        changeXscaleAndYscale(Point(xscale_, *scale));
}

void MPoly::setXscaleYScale(float x, float y)
{
    changeXscaleAndYscale(Point(x, y));
}

void MPoly::scaleBy(const float* factor)
{
    if (finitePointer(factor) && *factor != 0)
        changeXscaleAndYscale(Point(xscale_ * *factor, yscale_ * *factor));
}

void MPoly::unscale(GraphicView*)
{
    xscale_ = 1;
    yscale_ = 1;
    updateAllRects();
    raiseResize();
}

void MPoly::revertToDefaultMatrix()
{
    // The points carry the mirroring, the turn and the scale: each is
    // undone on them.
    if (g2Flags_.flipH)
        flipH();
    if (g2Flags_.flipV)
        flipV();
    setRotation(0);
    changeXscaleAndYscale(Point(1, 1));
    raiseResize();
}

bool MPoly::isValid()
{
    const float least = 4 / applicationZoom();
    AppKestrin* app = AppKestrin::shared();
    if (length_ > 0 && (bbox_[2] - bbox_[0] >= least || bbox_[3] - bbox_[1] >= least)) {
        if (InspectorControllerRole* controller = inspectorController())
            controller->graphicComplete(this);
        return true;
    }
    return app ? app->graphicNotValid() : false;
}

// ----- The shadow's x ------------------------------------------------------------------------

void MPoly::changeShadX(const float* value)
{
    if (!finitePointer(value))
        return;
    shadX_ = -*value;
    raiseResize(tyFlags_.useShadow);
}

void MPoly::changeShadXandY(const Point* value)
{
    if (!value || !std::isfinite(value->x) || !std::isfinite(value->y))
        return;
    shadX_ = -value->x;
    shadY_ = value->y;
    raiseResize(tyFlags_.useShadow);
}

} // namespace moldra
