// MetaGraphic: the extent of the effects, the drawing entry points, the
// frame shown while resizing, and the picture the graphic keeps of itself
// on screen.
//
// The picture is the graphic rendered once at the zoom on a transparent
// ground; the page renderer lays it in its place in the page's order
// (graphics/own_picture_role.h). It is made again only when a setting raised
// mustResizeCache or mustRedrawCache, when the zoom changed, or when the
// graphic moved by anything but whole device pixels. Only making a picture
// clears the flags. Print, EPS and every screen drawing that uses no picture
// emit the effects directly.

#include "effects/meta_graphic.h"

#include "graphics/drawing_support.h"
#include "graphics/own_picture_role.h"
#include "effects/meta_graphic_support.h"

#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/logging.h"
#include "platform/ps_context.h"

#include <algorithm>
#include <cmath>

namespace moldra {

using namespace effects_detail;

// ----- Drawing -------------------------------------------------------------------

bool MetaGraphic::draw(const Rect& rect)
{
    if (!gFlags_.active || g2Flags_.hidden)
        return false;
    if (!isEmptyRect(rect) && !intersectsRect(rect, extendedBounds()))
        return false;
    setGraphicsState();
    draw();
    write(PSSequence().op("grestore"));
    if (gFlags_.selected && drawing_detail::drawingToScreen())
        drawHandles();
    return true;
}

bool MetaGraphic::draw()
{
    const float z = applicationZoom();
    if (z * bounds_.size.width < 1 || z * bounds_.size.height < 1)
        return false;
    if (DrawStatus == 1 || (gFlags_.locked && g2Flags_.lockDrawsMinimum)) {
        drawResizing();
        return true;
    }
    emitBoundedPS();
    return true;
}

std::int64_t MetaGraphic::drawingWork() const
{
    auto count = [](int n) { return std::int64_t(std::clamp(n, 0, kEffectCountLimit)); };
    const std::int64_t copies = tyFlags_.useMultiple ? count(numCopies_) : 1;
    std::int64_t perCopy = 1;
    if (tyFlags_.useFill)
        perCopy += count(numFillSteps_);
    if (tyFlags_.useOutline)
        perCopy += tyFlags_.useNeon ? count(outlineNeonNumber_) : 1;
    return copies * perCopy + (tyFlags_.useShadow ? 1 : 0);
}

void MetaGraphic::emitBoundedPS()
{
    const std::int64_t work = drawingWork();
    if (work <= kDrawingWorkBudget) {
        emitPS();
        return;
    }
    if (!overBudgetSaid_) {
        overBudgetSaid_ = true;
        qCWarning(lcGraphics, "%s: %lld drawing operations are past the budget of %lld; drawn as its outline only",
            qPrintable(title()), static_cast<long long>(work), static_cast<long long>(kDrawingWorkBudget));
    }
    drawOutlineOnly();
}

void MetaGraphic::drawOutlineOnly()
{
    write(PSSequence().op("gsave"));
    doTransforms(0);
    KNsetlinewidth(1);
    setColor(tyFlags_.useOutline ? outColor_ : color());
    KNnewpath();
    drawPathAndStroke();
    write(PSSequence().op("grestore"));
}

void MetaGraphic::setPenWhileCreating()
{
    if (gFlags_.locked && g2Flags_.lockDrawsMinimum) {
        setColor(Color::darkGray());
        KNsetlinewidth(0);
    } else if (!tyFlags_.useOutline) {
        setColor(Color::black());
        KNsetlinewidth(0);
    } else if (tyFlags_.useNeon) {
        setColor(outEndColor_);
        KNsetlinewidth(outEndWidth_);
    } else {
        setColor(outColor_);
        KNsetlinewidth(outWidth_);
    }
}

void MetaGraphic::startPlainForCreation()
{
    rotation_ = 0;
    g2Flags_.rotationSet = 0;
    linewidth_ = 0.15f;
    xscale_ = 1;
    yscale_ = 1;
}

void MetaGraphic::drawResizing()
{
    const bool neon = tyFlags_.useOutline && tyFlags_.useNeon;
    KNsetlinewidth(neon ? outEndWidth_ : outWidth_);
    setColor(neon ? outEndColor_ : outColor_);
    if (ty2Flags_.creating) {
        write(PSSequence().real(bounds_.origin.x).real(bounds_.origin.y).real(bounds_.size.width)
                  .real(bounds_.size.height).op("rectstroke"));
        return;
    }
    const Rect scaled = scaledAboutCentre(drawRect_);
    const float cx = drawRect_.midX(), cy = drawRect_.midY();
    const float sx = xscale_ * growthFactor(scaled.size.width, dscaleX);
    const float sy = yscale_ * growthFactor(scaled.size.height, dscaleY);
    const float zero = 0;
    float m[6];
    getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, sx, sy, rotation_, cx + dtransX,
        cy + dtransY, xShear_, yShear_, &zero, &zero, tyFlags_.useSkew, g2Flags_.flipH, g2Flags_.flipV);
    write(PSSequence().op("gsave"));
    concatMatrix(m);
    PSSequence s;
    s.real(-drawRect_.size.width / 2).real(-drawRect_.size.height / 2).real(drawRect_.size.width)
        .real(drawRect_.size.height).op("rectstroke grestore");
    write(s);
}

// ----- The picture -----------------------------------------------------------------

Rect MetaGraphic::pictureRectAtZoom(float zoom) const
{
    return moldra::pictureRectAtZoom(pictureExtent(), zoom);
}

QImage MetaGraphic::pictureAtZoom(float zoom, Rect* pageRect)
{
    return pictureInOneStep(*this, zoom, pageRect);
}

bool MetaGraphic::picturePossibleAtZoom(float zoom) const
{
    if (!gFlags_.active || g2Flags_.hidden)
        return false;
    // The cheap frames of a resize and of a locked graphic are PostScript.
    if (DrawStatus == 1 || (gFlags_.locked && g2Flags_.lockDrawsMinimum))
        return false;
    return !ty2Flags_.dontCache && !ty2Flags_.usePattern && zoom > 0 && std::isfinite(zoom);
}

bool MetaGraphic::drawsPictureAtZoom(float zoom) const
{
    if (!picturePossibleAtZoom(zoom))
        return false;
    const Rect extent = pictureExtent();
    if (zoom * extent.size.width < 1 || zoom * extent.size.height < 1 || !isFiniteRect(extent))
        return false;
    return !picturePixelsAtZoom(pictureRectAtZoom(zoom), zoom).isEmpty();
}

QImage MetaGraphic::preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job)
{
    if (!picturePossibleAtZoom(zoom))
        return {};
    // A setting that may change the extent: the picture is made for the
    // extent the settings give now.
    if (ty2Flags_.mustResizeCache)
        getReadyToDisplay();
    if (!drawsPictureAtZoom(zoom)) {
        // Below a device pixel, or too large to keep (a large graphic at a
        // high zoom): it draws directly, as often as the page is drawn.
        freeCache();
        return {};
    }
    const Rect where = pictureRectAtZoom(zoom);
    const QSize pixels = picturePixelsAtZoom(where, zoom);
    // Where the outline stands in the picture: a move by whole device
    // pixels leaves it where it was, and the picture stays good.
    const Point anchor = pictureAnchor();
    const Point offset(anchor.x - where.origin.x, anchor.y - where.origin.y);
    if (!picture_.isNull() && !ty2Flags_.mustResizeCache && !ty2Flags_.mustRedrawCache && pictureZoom_ == zoom
        && picture_.size() == pixels && std::fabs(offset.x - pictureOffset_.x) * zoom < 1e-3f
        && std::fabs(offset.y - pictureOffset_.y) * zoom < 1e-3f) {
        pictureRect_ = where;
        *pageRect = where;
        return picture_;
    }

    PSScreenContext context;
    {
        PSContextScope scope(context);
        drawingPicture_ = true;
        pictureOrigin_ = where.origin;
        setGraphicsState();
        emitBoundedPS();
        write(PSSequence().op("grestore"));
        drawingPicture_ = false;
    }
    const bool usesAlpha = context.usesAlpha();
    *job = OwnPictureJob { context.takeJob(), usesAlpha, pixels, zoom, where };
    pendingPictureOffset_ = offset;
    return {};
}

QImage MetaGraphic::takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect)
{
    // A failed job leaves the flags raised: the graphic draws as PostScript
    // and the picture is tried again at the next render.
    if (made.isNull())
        return {};
    const Rect where = job.pageRect;
    const float zoom = job.zoom;
    const Point offset = pendingPictureOffset_;
    ty2Flags_.wasResized = 0;
    ty2Flags_.mustRedrawCache = 0;
    ty2Flags_.mustResizeCache = 0;
    picture_ = std::move(made);
    pictureZoom_ = zoom;
    pictureRect_ = where;
    pictureOffset_ = offset;
    ++picturesMade_;
    *pageRect = where;
    return picture_;
}

bool MetaGraphic::isCacheable() const
{
    return !ty2Flags_.dontCache;
}

void MetaGraphic::setCacheable(bool cacheable)
{
    // A pattern-filled graphic never keeps a picture, whoever allows it one
    // (a group giving its members back, an ungroup).
    ty2Flags_.dontCache = cacheable && !ty2Flags_.usePattern ? 0 : 1;
    if (!cacheable)
        freeCache();
}

void MetaGraphic::freeCache()
{
    picture_ = QImage();
    pictureZoom_ = 0;
}

void MetaGraphic::disposeOfPointers()
{
    // A QImage shares its pixels by value: forgetting it is all there is.
    picture_ = QImage();
    pictureZoom_ = 0;
}

void MetaGraphic::setMustResizeCache(bool must)
{
    if (must)
        ty2Flags_.mustResizeCache = 1;
}

bool MetaGraphic::useCacheWithDepth(int) const
{
    return true;
}

// ----- Extent -----------------------------------------------------------------------

void MetaGraphic::getTransformedRectAroundPoint(Rect* rect, float x, float y) const
{
    if (!rect)
        return;
    transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(rect, xscale_, yscale_, rotation_, 0, 0,
        xShear_, yShear_, &x, &y, tyFlags_.useSkew, g2Flags_.flipH, g2Flags_.flipV);
}

Rect MetaGraphic::extentAtScales(float sx, float sy) const
{
    const float w = drawRect_.size.width, h = drawRect_.size.height;
    Rect r(0, 0, w, h);
    float o = 0;
    if (tyFlags_.useOutline)
        o = (tyFlags_.useNeon ? std::max(outEndWidth_, outWidth_) : outWidth_) / 2;
    if (o > 0)
        r = insetRect(r, -o, -o);
    if (tyFlags_.useShadow) {
        Rect s;
        getSkewedRectOfIntoSkewXSkewY(r, &s, shadX_, shadY_);
        if (tyFlags_.shadowTopCopy) {
            const float n = float(std::clamp(numCopies_, 0, kEffectCountLimit));
            const float mx = deltaX_ * n / sy, my = deltaY_ * n / sx;
            s = offsetRect(s, std::isfinite(mx) ? mx : 0, std::isfinite(my) ? my : 0);
        }
        // The shadow moves by -off in y: the extent reaches where it goes.
        const float off = tyFlags_.useShadowOffset ? shadOff_ : 0;
        s = unionRect(s, offsetRect(s, 0, -off));
        r = unionRect(r, s);
    }
    if (tyFlags_.useMultiple) {
        const float steps = float(std::max(std::clamp(numCopies_, 0, kEffectCountLimit) - 1, 0));
        float ox = deltaX_ / sx * steps, oy = deltaY_ / sy * steps;
        ox = std::isfinite(ox) ? ox : 0;
        oy = std::isfinite(oy) ? oy : 0;
        if (ox < 0)
            r.origin.x += ox;
        r.size.width += std::fabs(ox);
        if (oy < 0)
            r.origin.y += oy;
        r.size.height += std::fabs(oy);
    }
    float cx = w / 2, cy = h / 2;
    transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&r, sx, sy, rotation_, 0, 0, xShear_,
        yShear_, &cx, &cy, tyFlags_.useSkew, g2Flags_.flipH, g2Flags_.flipV);
    return r;
}

void MetaGraphic::getCopyRect()
{
    Rect r = extentAtScales(xscale_, yscale_);
    if (!KNGetDefaultBoolValue(QStringLiteral("Extra_Precise"))) {
        // Out to whole points of the page, not of the outline's origin: an
        // outline placed off whole points (as sizing places it) still has
        // bounds on whole points, of any whole size. With the origin on a
        // whole point this is the extent made integral.
        const float fx = drawRect_.origin.x - std::floor(drawRect_.origin.x);
        const float fy = drawRect_.origin.y - std::floor(drawRect_.origin.y);
        const Rect page = integralRect(offsetRect(r, fx, fy));
        r = offsetRect(page, -fx, -fy);
    }
    if (isFiniteRect(r))
        copyRect_ = r;
}

void MetaGraphic::getReadyToDisplay()
{
    getCopyRect();
    Rect b(drawRect_.origin.x + copyRect_.origin.x, drawRect_.origin.y + copyRect_.origin.y,
        copyRect_.size.width, copyRect_.size.height);
    // On whole points by construction; the sum can be a rounding step off.
    if (!KNGetDefaultBoolValue(QStringLiteral("Extra_Precise")))
        b.origin = Point(std::round(b.origin.x), std::round(b.origin.y));
    if (isFiniteRect(b)) {
        bounds_ = b;
        outerBounds_ = b;
    }
}

void MetaGraphic::updateRects()
{
    getReadyToDisplay();
}

void MetaGraphic::display()
{
    getReadyToDisplay();
}

void MetaGraphic::niceDisplay()
{
    getReadyToDisplay();
}

void MetaGraphic::recalcOuterBounds()
{
    outerBounds_ = bounds_;
}

Rect MetaGraphic::extendedBounds() const
{
    const float knob = KNOB_WIDTH;
    float e = tyFlags_.useOutline ? std::ceil(outWidth_ / 2) + knob + 1 : knob + 1;
    e = std::trunc(e);
    if (tyFlags_.useOutline && tyFlags_.useNeon)
        e = std::trunc(e + std::max(0.0f, (outEndWidth_ - outWidth_) / 2));
    Rect r = bounds_;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    r.size.width = std::max(r.size.width, 1.0f);
    r.size.height = std::max(r.size.height, 1.0f);
    if (gFlags_.arrow != 0) {
        const float a = linewidth_ == 0 ? 13.0f : 2.5f * linewidth_;
        r = insetRect(r, -a, -a);
    }
    return integralRect(insetRect(r, -e, -e));
}

void MetaGraphic::getCenter(Point* center) const
{
    if (center)
        *center = Point(drawRect_.midX(), drawRect_.midY());
}

void MetaGraphic::flipH()
{
    Graphic::flipH();
    raiseRedraw();
}

void MetaGraphic::flipV()
{
    Graphic::flipV();
    raiseRedraw();
}

void MetaGraphic::resetDefaults() { }

void MetaGraphic::resetDefaultsAndDisplay(bool)
{
    resetDefaults();
    niceDisplay();
}

void MetaGraphic::getShadowRectForAngleCapHeightYoffset(Rect* rect, float a, float b, float angle, float capHeight,
    float yoffset) const
{
    if (!rect)
        return;
    const double theta = double(angle) * 3.141592653589793 / 180.0;
    const double phi = a == 0 ? (b >= 0 ? 3.141592653589793 / 2 : -3.141592653589793 / 2) : std::atan2(double(b), double(a));
    const double u = std::fabs(a * std::cos(theta)) + std::fabs(b * std::sin(theta));
    const double e = u * xscale_ * capHeight;
    const double m = u * xscale_ * yoffset;
    double p, q;
    if (b > 0) {
        const double v = std::fabs(a * std::sin(theta)) + std::fabs((b - 1) * std::cos(theta));
        q = v * yscale_ * capHeight;
        p = v * yscale_ * yoffset;
        rect->origin.y -= float(std::sin(phi - theta) < 0 ? p : q);
    } else {
        const double v = std::fabs(a * std::sin(theta)) + std::fabs(b * std::cos(theta));
        p = v * yscale_ * capHeight;
        q = v * yscale_ * yoffset;
        rect->origin.y -= float(std::sin(phi - theta) > 0 ? p : q);
    }
    rect->origin.x -= float(std::cos(phi - theta) < 0 ? e : m);
    rect->size.width += float(e + m);
    rect->size.height += float(p + q);
}

} // namespace moldra
