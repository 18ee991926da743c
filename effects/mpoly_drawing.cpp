// MPoly: drawing the effects along the path, the quick frame of a drag,
// the extent everything drawn may touch, and the point knobs.
//
// The effects are the effect graphic's (emitPS); a path only places its
// coordinate system at its own origin (`translate2_`), with the copies one
// unscaled copy offset apart: the points themselves carry scale and turn.

#include "effects/mpoly.h"

#include "graphics/own_picture_role.h"
#include "effects/meta_graphic_support.h"

#include "graphics/ps_wraps.h"

#include "platform/logging.h"
#include "platform/ps_context.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace moldra {

using namespace effects_detail;

bool MPoly::draw()
{
    if (DrawStatus == 1 || (gFlags_.locked && g2Flags_.lockDrawsMinimum)) {
        drawWhileCreating();
        return true;
    }
    emitBoundedPS();
    return true;
}

std::int64_t MPoly::drawingWork() const
{
    return pathSegments() * MetaGraphic::drawingWork();
}

void MPoly::drawWhileCreating()
{
    write(PSSequence().op("gsave"));
    setPenWhileCreating();
    KNtranslate(translate2_.x, translate2_.y);
    drawPathAndStroke();
    write(PSSequence().op("grestore"));
}

Point MPoly::copyStep() const
{
    // The copies stand one stored offset apart: the points carry the scale.
    return Point(std::isfinite(deltaX_) ? deltaX_ : 0, std::isfinite(deltaY_) ? deltaY_ : 0);
}

Point MPoly::pictureAnchor() const
{
    return translate2_;
}

void MPoly::doTransforms(float half)
{
    const Point origin = drawingPicture_ ? pictureOrigin_ : Point();
    const Point step = copyStep();
    // The back copy first: (n - 1) offsets from the front one.
    KNtranslate(translate2_.x - origin.x + 2 * half * step.x, translate2_.y - origin.y + 2 * half * step.y);
}

void MPoly::inverseTransforms(float half)
{
    const Point origin = drawingPicture_ ? pictureOrigin_ : Point();
    const Point step = copyStep();
    KNtranslate(-(translate2_.x - origin.x + 2 * half * step.x), -(translate2_.y - origin.y + 2 * half * step.y));
}

void MPoly::drawPathAndStroke()
{
    if (strokeNear_ && !g2Flags_.closepath)
        writeSegmentsNear(*strokeNear_);
    else
        drawPath();
    KNstroke();
    if (gFlags_.arrow != 0 && !g2Flags_.closepath && DrawStatus != 1)
        drawArrow();
}

void MPoly::writeSegmentsNear(const Rect& area)
{
    // A segment none of whose stroke reaches the area leaves no pixel there:
    // the pixels inside come out as with the whole path. Where a run of
    // kept segments begins or ends, the join it loses and the cap it gains
    // lie around a point of a segment left out, out of the area's reach.
    const std::size_t fps = std::size_t(floatsPerSegment());
    const std::size_t count = std::size_t(std::max(length_, 0)) + 1;
    if (points_.size() < count * fps || ops_.size() < count) {
        drawPath();
        return;
    }
    // A polyline's points are its anchors; a Bézier path's segments are
    // curves (a poly-spline's as their operators say).
    const bool bezier = fps == 6;
    const bool curvesAlways = className() == "MBezier";
    const std::size_t anchor = bezier ? 2 : 0;
    const auto at = [&](std::size_t i, std::size_t offset) {
        return Point(points_[i * fps + offset], points_[i * fps + offset + 1]);
    };
    PSSequence s;
    bool running = false;
    for (std::size_t i = 1; i < count; ++i) {
        float x0 = points_[(i - 1) * fps], y0 = points_[(i - 1) * fps + 1], x1 = x0, y1 = y0;
        for (std::size_t k = (i - 1) * fps; k + 1 < (i + 1) * fps; k += 2) {
            x0 = std::min(x0, points_[k]), x1 = std::max(x1, points_[k]);
            y0 = std::min(y0, points_[k + 1]), y1 = std::max(y1, points_[k + 1]);
        }
        if (x1 < area.minX() || x0 > area.maxX() || y1 < area.minY() || y0 > area.maxY()) {
            running = false;
            continue;
        }
        if (!running) {
            const Point from = at(i - 1, anchor);
            s.real(from.x).real(from.y).op("m");
            running = true;
        }
        const Point to = at(i, anchor);
        if (bezier && (curvesAlways || ops_[i] == CurveToOp)) {
            const Point c1 = at(i - 1, 4), c2 = at(i, 0);
            s.real(c1.x).real(c1.y).real(c2.x).real(c2.y).real(to.x).real(to.y).op("c");
        } else {
            s.real(to.x).real(to.y).op("l");
        }
    }
    write(s);
}

void MPoly::drawPathAndFill()
{
    drawPath();
    if (gFlags_.eofill)
        write(PSSequence().op("eofill"));
    else
        KNfill();
}

void MPoly::drawPath()
{
    qCWarning(lcGraphics, "DrawPath: write your own, buddy");
}

void MPoly::drawArrow()
{
    qCWarning(lcGraphics, "drawArrow: write your own, buddy");
}

// ----- Knobs ---------------------------------------------------------------------------

void MPoly::drawSegKnob(int i, float w, float h) const
{
    if (i < 0 || std::size_t(i) + 1 >= points_.size())
        return;
    const Point p = pointAt(i);
    // A raised button: light inside, dark frame.
    PSSequence s;
    s.op("gsave 0.667 setgray").real(p.x - w).real(p.y - h).real(2 * w).real(2 * h).op("rectfill");
    s.op("0 setgray 0 L").real(p.x - w).real(p.y - h).real(2 * w).real(2 * h).op("rectstroke grestore");
    write(s);
}

void MPoly::drawSegKnobFilled(int i, float w, float h) const
{
    if (i < 0 || std::size_t(i) + 1 >= points_.size())
        return;
    const Point p = pointAt(i);
    write(PSSequence().real(p.x - w).real(p.y - h).real(2 * w).real(2 * h).op("rectstroke"));
}

void MPoly::drawBoxedSegKnob(int i, float zoom) const
{
    if (i < 0 || std::size_t(i) + 1 >= points_.size())
        return;
    const Point p = pointAt(i);
    const float side = std::ceil(KNOB_HEIGHT / zoom);
    const float half = std::ceil(KNOB_HEIGHT / (2 * zoom));
    setColor(Color::red());
    write(PSSequence().real(p.x - half).real(p.y - half).real(side).real(side).op("rectstroke"));
}

void MPoly::beginDrawingHandles()
{
    write(PSSequence().op("gsave"));
    KNtranslate(translate2_.x, translate2_.y);
    drawXAt(drawRect_.midX(), drawRect_.midY());
    KNsetlinewidth(0);
    setColor(handleColor());
}

void MPoly::drawHandles()
{
    if (points_.empty())
        return;
    const float z = applicationZoom();
    const float w = std::ceil(KNOB_HEIGHT / (2 * z));
    beginDrawingHandles();
    // One sequence for every plain knob: a long path has thousands.
    PSSequence knobs;
    const int fps = floatsPerSegment();
    const int count = std::min(length_ + 1, int(points_.size()) / fps);
    for (int i = 0; i < count; ++i) {
        if (knobForPoint(i) == activePoint_)
            continue;
        const Point p = pointAt(i * fps);
        if (!knobInArea(p, w))
            continue;
        knobs.real(p.x - w).real(p.y - w).real(2 * w).real(2 * w).op("rectstroke");
    }
    write(knobs);
    if (activePoint_ != 0 && cornerForPoint(activePoint_) <= length_)
        drawBoxedSegKnob(knobForPoint(cornerForPoint(activePoint_)) - 1, z);
    write(PSSequence().op("grestore"));
}

// ----- The picture -------------------------------------------------------------------------

QImage MPoly::preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job)
{
    partialPixels_ = QRect();
    const QImage kept = MetaGraphic::preparePicture(zoom, pageRect, job);
    if (kept.isNull() || !pictureDamage_)
        return kept;
    // The kept picture is right but for the damaged area: its whole pixels
    // (rows from the top) are rendered again.
    const Rect where = pictureRect_;
    const float slack = 2 / zoom;
    const Rect area = intersectionRect(insetRect(*pictureDamage_, -slack, -slack), where);
    QRect pixels;
    if (!isEmptyRect(area)) {
        const double z = zoom;
        const int left = int(std::floor((double(area.minX()) - where.minX()) * z));
        const int right = int(std::ceil((double(area.maxX()) - where.minX()) * z));
        const int top = int(std::floor((double(where.maxY()) - area.maxY()) * z));
        const int bottom = int(std::ceil((double(where.maxY()) - area.minY()) * z));
        pixels = QRect(left, top, right - left, bottom - top).intersected(kept.rect());
    }
    if (pixels.isEmpty()) {
        pictureDamage_.reset();
        return kept;
    }
    // The whole graphic, clipped a few pixels wider than the pixels taken
    // from it: inside, each pixel comes out as in a render of the whole
    // picture.
    const float margin = 4 / zoom;
    PSScreenContext context;
    {
        PSContextScope scope(context);
        drawingPicture_ = true;
        pictureOrigin_ = where.origin;
        // Strokes draw only the segments that reach the clip: a long path
        // costs the interpreter as much clipped as whole.
        const float reach = strokeReach() + 1 + margin;
        strokeNear_ = Rect(where.origin.x - translate2_.x + float(pixels.left()) / zoom - reach,
            where.origin.y - translate2_.y + float(kept.height() - pixels.bottom() - 1) / zoom - reach,
            float(pixels.width()) / zoom + 2 * reach, float(pixels.height()) / zoom + 2 * reach);
        write(PSSequence()
                  .real(float(pixels.left()) / zoom - margin)
                  .real(float(kept.height() - pixels.bottom() - 1) / zoom - margin)
                  .real(float(pixels.width()) / zoom + 2 * margin)
                  .real(float(pixels.height()) / zoom + 2 * margin)
                  .op("rectclip"));
        setGraphicsState();
        emitBoundedPS();
        write(PSSequence().op("grestore"));
        drawingPicture_ = false;
        strokeNear_.reset();
    }
    if (context.usesAlpha()) {
        // Colours with alpha go through the interpreter's compositor, which
        // renders a clipped area otherwise: the whole picture is made.
        pictureDamage_.reset();
        raiseRedraw();
        return MetaGraphic::preparePicture(zoom, pageRect, job);
    }
    // Made as the whole picture's job is: only its pixels differ.
    *job = OwnPictureJob { context.takeJob(), false, kept.size(), zoom, where };
    pendingPictureOffset_ = pictureOffset_;
    partialPixels_ = pixels;
    return {};
}

QImage MPoly::takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect)
{
    const QRect pixels = std::exchange(partialPixels_, QRect());
    if (pixels.isEmpty()) {
        QImage taken = MetaGraphic::takePicture(job, std::move(made), pageRect);
        if (!taken.isNull())
            pictureDamage_.reset();
        return taken;
    }
    // A failed job leaves the damage: the graphic draws as PostScript this
    // time and the area is tried again at the next render.
    if (made.isNull() || made.size() != picture_.size())
        return {};
    {
        QPainter painter(&picture_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(pixels, made, pixels);
    }
    pictureDamage_.reset();
    *pageRect = pictureRect_;
    return picture_;
}

// ----- Extent ------------------------------------------------------------------------------

float MPoly::strokeReach() const
{
    if (!tyFlags_.useOutline)
        return 0;
    const float half = std::max(outWidth_, tyFlags_.useNeon ? outEndWidth_ : 0.0f) / 2;
    float factor = 1;
    if (gFlags_.linejoin == 0)
        factor = std::max(factor, miterLimit_);
    if (gFlags_.linecap == 2)
        factor = std::max(factor, 1.5f);
    const float reach = half * factor;
    return std::isfinite(reach) ? reach : 0;
}

Rect MPoly::pictureExtent() const
{
    // The copy rectangle allows one stroke width; a mitred corner reaches
    // further, and so do arrow heads at the open ends.
    const float margin = tyFlags_.useOutline
        ? std::ceil(std::max({ outWidth_, tyFlags_.useNeon ? outEndWidth_ : 0.0f, 1.0f }))
        : 1.0f;
    float grow = std::max(0.0f, strokeReach() - margin);
    if (gFlags_.arrow != 0 && !g2Flags_.closepath)
        grow = std::max(grow, 12 + strokeReach());
    return integralRect(insetRect(bounds_, -grow, -grow));
}

Rect MPoly::extendedBounds() const
{
    const Rect knobs = insetRect(pictureExtent(), -(KNOB_WIDTH + 1), -(KNOB_HEIGHT + 1));
    return integralRect(unionRect(MetaGraphic::extendedBounds(), knobs));
}

} // namespace moldra
