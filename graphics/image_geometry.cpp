// Image: scale and skew, rotation and mirroring, the outer bounds of a
// turned image, its knobs and hit testing.
#include "graphics/image.h"

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"

#include "platform/ps_context.h"

#include <cmath>

namespace moldra {

namespace {

float currentZoom()
{
    const AppKestrin* app = AppKestrin::shared();
    return app ? app->zoom() : 1.0f;
}

// A ratio that stays finite: a side of 0 gives 1.
float ratio(float a, float b)
{
    // Dividing by 0 gives infinity or NaN, and 0 over anything else gives 0; each of these becomes
    // 1, so callers can divide by the result.
    const float r = a / b;
    return std::isfinite(r) && r != 0 ? r : 1.0f;
}

// The unscaled frame centred in `frame`, scaled and skewed (when `skew`),
// not turned.
Rect scaledSkewedFrame(const Rect& frame, Size original, float xs, float ys, float kx, float ky, bool skew)
{
    // Starts from the original size around the frame's centre, because the scales still have to be
    // applied: a 40 by 20 picture centred on (100, 100) starts at (80, 90).
    Rect r(frame.midX() - original.width / 2, frame.midY() - original.height / 2, original.width, original.height);
    const float cx = frame.midX(), cy = frame.midY();
    Graphic::transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&r, xs, ys, 0, 0, 0, kx, ky, &cx,
        &cy, skew, false, false);
    return r;
}

// Multiplies the matrix into the current coordinate system and does not restore it; without a
// current context nothing is written.
void concat(const float m[6])
{
    if (PSContext* context = PSContext::current())
        context->writeSequence(PSSequence().op("[").real(m[0]).real(m[1]).real(m[2]).real(m[3]).real(m[4]).real(m[5])
                .op("] concat"));
}

// One set of buffers serves all images. A pointer handed out by the methods below shows new values
// after the next call of the same method, on whichever image, so the value must be copied before
// that.
Point sharedScales;
Point sharedShears;
float sharedXScale;
float sharedYScale;

} // namespace

// Derived from the frame, so it is right even before recalcOuterBounds refreshes the stored
// xscale_: a frame 300 wide for a picture 200 wide gives 1.5.
float Image::xscale() const
{
    return ratio(bounds_.size.width, originalSize_.width);
}

float Image::yscale() const
{
    return ratio(bounds_.size.height, originalSize_.height);
}

float* Image::xscalePtr()
{
    sharedXScale = xscale();
    return &sharedXScale;
}

float* Image::yscalePtr()
{
    sharedYScale = yscale();
    return &sharedYScale;
}

Point* Image::xscaleAndYscale()
{
    sharedScales = Point(xscale(), yscale());
    return &sharedScales;
}

Point* Image::xAndYShearPtr()
{
    sharedShears = Point(xShear_, yShear_);
    return &sharedShears;
}

// Sizes the frame from the original size and leaves its origin in place, whereas
// changeXscaleAndYscale keeps the centre.
void Image::setXscaleYScale(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0)
        return;
    bounds_.size = Size(x * originalSize_.width, y * originalSize_.height);
    xscale_ = x;
    yscale_ = y;
    recalcOuterBounds();
}

void Image::changeXscaleAndYscale(Point s)
{
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || s.x <= 0 || s.y <= 0)
        return;
    // The wanted scales are absolute, so they are divided by the present ones to get the growth of
    // the frame. A frame at (10, 10) of 100 by 50, going from scale 1 to 2, keeps its centre (60,
    // 35) and becomes 200 by 100 at (-40, -15).
    const float fx = s.x / xscale(), fy = s.y / yscale();
    xscale_ = s.x;
    yscale_ = s.y;
    const float cx = bounds_.midX(), cy = bounds_.midY();
    bounds_ = Rect(cx - bounds_.size.width * fx / 2, cy - bounds_.size.height * fy / 2, bounds_.size.width * fx,
        bounds_.size.height * fy);
    freeCacheAndRecalc();
}

// Passing the present y scale makes the factor for the height 1, so only the width changes.
void Image::changeXscale(const float* scale)
{
    if (scale)
        changeXscaleAndYscale(Point(*scale, yscale()));
}

void Image::changeYscale(const float* scale)
{
    if (scale)
        changeXscaleAndYscale(Point(xscale(), *scale));
}

void Image::changeXShear(const float* shear)
{
    if (!shear || !std::isfinite(*shear))
        return;
    xShear_ = *shear;
    freeCacheAndRecalc();
}

void Image::changeYShear(const float* shear)
{
    // A y shear of 0 would flatten the picture to a line.
    if (!shear || !std::isfinite(*shear) || *shear == 0)
        return;
    yShear_ = *shear;
    freeCacheAndRecalc();
}

void Image::changeXShearAndY(const Point* shear)
{
    if (!shear || !std::isfinite(shear->x) || !std::isfinite(shear->y) || shear->y == 0)
        return;
    xShear_ = shear->x;
    yShear_ = shear->y;
    freeCacheAndRecalc();
}

void Image::changeUseSkew(bool use)
{
    iFlags_.useSkew = use ? 1 : 0;
    // The flag stands for a turn or a skew, either of which makes outerBounds_ differ from
    // bounds_. It must be set before the recalculation, which branches on it.
    g2Flags_.rotationSet = (rotation_ != 0 || use) ? 1 : 0;
    freeCacheAndRecalc();
}

void Image::setRotation(float angle)
{
    // Link buttons and icons keep the angle they have.
    if (amLinkButton_ || iFlags_.amIcon || !std::isfinite(angle))
        return;
    rotation_ = angle;
    g2Flags_.rotationSet = (angle != 0 || iFlags_.useSkew) ? 1 : 0;
    freeCache();
    recalcOuterBounds();
}

void Image::revertToDefaultMatrix()
{
    setRotation(0);
    g2Flags_.flipV = 0;
    g2Flags_.flipH = 0;
    iFlags_.useSkew = 0;
    // Worked out again because setRotation ran while useSkew could still be on, and because it may
    // have refused the angle and left rotation_ as it was.
    g2Flags_.rotationSet = rotation_ != 0 ? 1 : 0;
    bounds_.size = originalSize_;
    xscale_ = yscale_ = 1;
    outerBounds_ = Rect(bounds_.origin, originalSize_);
    freeCache();
}

// The outer box needs no update for mirroring, since recalcOuterBounds passes false for both
// flips.
void Image::flipH()
{
    Graphic::flipH();
    freeCache();
}

void Image::flipV()
{
    Graphic::flipV();
    freeCache();
}

// The scales count from the original size, not from the present frame, so repeated calls do not
// pile up: 2 followed by 2 still gives twice the original.
void Image::groupScaled(Point s)
{
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || s.x <= 0 || s.y <= 0)
        return;
    bounds_.size = Size(s.x * originalSize_.width, s.y * originalSize_.height);
    recalcOuterBounds();
    freeCache();
}

// The first call remembers the image's own angle, and each call adds the given angle to that. An
// image at 30 given 10 and then 20 goes to 40 and then 50, not 60.
void Image::groupRotated(const float* angle)
{
    if (!angle)
        return;
    if (!iFlags_.isGrouped) {
        iFlags_.isGrouped = 1;
        originalRotation_ = rotation_;
    }
    setRotation(*angle + originalRotation_);
}

// Has to run after a change to bounds_, the rotation, the skew or the shears. bounds_ stays the
// frame before turning, and outerBounds_ becomes the box around the result.
void Image::recalcOuterBounds()
{
    xscale_ = xscale();
    yscale_ = yscale();
    if (!g2Flags_.rotationSet) {
        outerBounds_ = bounds_;
        return;
    }
    // Begins at the original size because the transform applies the scales; beginning with bounds_
    // would scale the picture twice.
    Rect r(bounds_.midX() - originalSize_.width / 2, bounds_.midY() - originalSize_.height / 2, originalSize_.width,
        originalSize_.height);
    const float cx = bounds_.midX(), cy = bounds_.midY();
    transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&r, xscale_, yscale_, rotation_, 0, 0,
        xShear_, yShear_, &cx, &cy, iFlags_.useSkew, false, false);
    // A result that is not finite is dropped and the previous outer box stays.
    if (drawing_detail::isFiniteRect(r))
        outerBounds_ = r;
}

void Image::freeCacheAndRecalc()
{
    recalcOuterBounds();
    freeCache();
}

// Callers get the outer box of a turned or skewed image, while the methods here that need the
// frame before turning read bounds_ directly.
Rect Image::bounds() const
{
    return g2Flags_.rotationSet ? outerBounds_ : bounds_;
}

Rect Image::drawnRect() const
{
    return g2Flags_.rotationSet ? outerBounds_ : bounds_;
}

void Image::setBounds(const Rect& rect)
{
    Graphic::setBounds(rect);
    freeCacheAndRecalc();
}

void Image::moveBy(const Point* delta)
{
    Graphic::moveBy(delta);
    recalcOuterBounds();
}

Rect Image::extendedBounds() const
{
    // Room for the link outline on every side.
    constexpr float linkFrame = 3;
    // Negative insets grow the rectangle, and bounds() makes the outline's room count from the
    // outer box when the image is turned.
    return unionRect(insetRect(bounds(), -linkFrame, -linkFrame), Graphic::extendedBounds());
}

// ----- Knobs and hits ------------------------------------------------------------------------

void Image::drawHandles()
{
    const float zoom = currentZoom();
    if (!g2Flags_.rotationSet) {
        drawKnobs(bounds_, cornerMask(), zoom);
        return;
    }
    // The knobs sit on the scaled and skewed frame. The coordinate system is moved to its corner
    // and turned about its centre, hence the centre given as half the size and the knobs drawn
    // from (0, 0).
    const Rect r = scaledSkewedFrame(bounds_, originalSize_, xscale(), yscale(), xShear_, yShear_, iFlags_.useSkew);
    float m[6];
    const float px = r.size.width / 2, py = r.size.height / 2;
    getConcatMatrixScaleRotationTranslationSkewAroundPoint(m, 1, 1, rotation_, r.origin.x, r.origin.y, 0, 1, &px, &py);
    concat(m);
    drawKnobs(Rect(0, 0, r.size.width, r.size.height), cornerMask(), zoom);
}

void Image::drawHandlesOnly()
{
    PSContext* context = PSContext::current();
    if (!context)
        return;
    // drawHandles leaves its matrix in force for a turned image, so the graphics state is saved
    // around it.
    context->writeSequence(PSSequence().op("gsave"));
    drawHandles();
    context->writeSequence(PSSequence().op("grestore"));
}

// Undoes only the turn, about the frame's centre; scale and skew remain. After a half turn about
// (100, 100), the point (100, 150) becomes (100, 50).
Point Image::convertPointFromView(Point p) const
{
    Point q = p;
    const float cx = bounds_.midX(), cy = bounds_.midY();
    transformPointsLengthScaleRotationTranslationSkewAroundPoint(&q, 1, 1, 1, -rotation_, 0, 0, 0, 1, &cx, &cy);
    return q;
}

int Image::knobHit(Point p) const
{
    if (g2Flags_.rotationSet)
        return checkIfKnobHit(convertPointFromView(p));
    return Graphic::checkIfKnobHit(p);
}

// With rotationSet on, the point must already be turned back, as knobHit does; a raw view point
// would be tested against the wrong frame.
int Image::checkIfKnobHit(Point p) const
{
    if (!g2Flags_.rotationSet)
        return Graphic::checkIfKnobHit(p);
    Rect r = scaledSkewedFrame(bounds_, originalSize_, xscale(), yscale(), xShear_, yShear_, iFlags_.useSkew);
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return KnobNone;
    if (!gFlags_.selected)
        return mouseInRect(p, r, false) && isOpaque() ? KnobBody : KnobNone;
    const float hw = KNOB_WIDTH / 2, hh = KNOB_HEIGHT / 2;
    // Knobs are centred on the frame's edge and stick out by half their size, so the quick
    // rejection uses a frame grown by that much.
    const Rect grown(r.origin.x - hw, r.origin.y - hh, r.size.width + KNOB_WIDTH, r.size.height + KNOB_HEIGHT);
    if (!mouseInRect(p, grown, false))
        return KnobNone;
    const int mask = cornerMask();
    const struct {
        int code;
        float x, y;
    } knobs[] = { { KnobLowerLeft, 0, 0 }, { KnobLeft, 0, 0.5f }, { KnobUpperLeft, 0, 1 }, { KnobTop, 0.5f, 1 },
        { KnobUpperRight, 1, 1 }, { KnobRight, 1, 0.5f }, { KnobLowerRight, 1, 0 }, { KnobBottom, 0.5f, 0 } };
    // The first match wins, so where knobs overlap on a small image the earlier entry in the table
    // is taken.
    for (const auto& k : knobs) {
        if (!((unsigned(mask) >> k.code) & 1u))
            continue;
        // The half knob already taken off grown's origin centres each knob on its point: with
        // knobs 6 wide on a frame from 0 to 100, the right one spans 97 to 103.
        const Rect knob(grown.origin.x + k.x * r.size.width, grown.origin.y + k.y * r.size.height, KNOB_WIDTH,
            KNOB_HEIGHT);
        if (mouseInRect(p, knob, false))
            return k.code;
    }
    return mouseInRect(p, bounds_, false) && isOpaque() ? KnobBody : KnobNone;
}

Point Image::extraPointConvertInResize(Point p)
{
    if (iFlags_.useSkew)
        convertPointFromSkewRect(&p);
    return p;
}

// Changes the point in place, scaling its distance from the frame's centre on each axis.
void Image::convertPointFromSkewRect(Point* p) const
{
    if (!p)
        return;
    Rect r(bounds_.midX() - originalSize_.width / 2, bounds_.midY() - originalSize_.height / 2, originalSize_.width,
        originalSize_.height);
    const float cx = bounds_.midX(), cy = bounds_.midY();
    if (iFlags_.useSkew)
        transformRectScaleRotationTranslationSkewAroundPoint(&r, 1, 1, 0, 0, 0, xShear_, yShear_, &cx, &cy);
    transformRectScaleRotationTranslationSkewAroundPoint(&r, xscale(), yscale(), 0, 0, 0, 0, 1, &cx, &cy);
    // The skewed and scaled box is measured against the frame: 100 against 125 gives 0.8, so a
    // point 50 right of the centre moves to 40. Vertically a y shear of 0.5 gives 2, and 10 above
    // becomes 20.
    const float fx = ratio(bounds_.size.width, r.size.width);
    const float fy = ratio(1, yShear_);
    p->x = cx + (p->x - cx) * fx;
    p->y = cy + (p->y - cy) * fy;
}

} // namespace moldra
