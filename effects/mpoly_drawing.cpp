// MPoly: drawing the effects along the path, the quick frame of a drag,
// the extent everything drawn may touch, and the point knobs.
//
// The effects are the effect graphic's (emitPS); a path only places its
// coordinate system at its own origin (`translate2_`), with the copies one
// unscaled copy offset apart: the points themselves carry scale and turn.

#include "effects/mpoly.h"
#include "effects/meta_graphic_support.h"

#include "graphics/ps_wraps.h"

#include "platform/logging.h"

#include <algorithm>
#include <cmath>

namespace moldra {

using namespace effects_detail;

bool MPoly::draw()
{
    if (DrawStatus == 1 || (gFlags_.locked && g2Flags_.lockDrawsMinimum)) {
        drawWhileCreating();
        return true;
    }
    emitPS();
    return true;
}

void MPoly::drawWhileCreating()
{
    write(PSSequence().op("gsave"));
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
    drawPath();
    KNstroke();
    if (gFlags_.arrow != 0 && !g2Flags_.closepath && DrawStatus != 1)
        drawArrow();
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

void MPoly::drawHandles()
{
    if (points_.empty())
        return;
    const float z = applicationZoom();
    const float w = std::ceil(KNOB_HEIGHT / (2 * z));
    write(PSSequence().op("gsave"));
    KNtranslate(translate2_.x, translate2_.y);
    drawXAt(drawRect_.midX(), drawRect_.midY());
    KNsetlinewidth(0);
    setColor(handleColor());
    // One sequence for every plain knob: a long path has thousands.
    PSSequence knobs;
    const int fps = floatsPerSegment();
    const int count = std::min(length_ + 1, int(points_.size()) / fps);
    for (int i = 0; i < count; ++i) {
        if (knobForPoint(i) == activePoint_)
            continue;
        const Point p = pointAt(i * fps);
        knobs.real(p.x - w).real(p.y - w).real(2 * w).real(2 * w).op("rectstroke");
    }
    write(knobs);
    if (activePoint_ != 0 && cornerForPoint(activePoint_) <= length_)
        drawBoxedSegKnob(knobForPoint(cornerForPoint(activePoint_)) - 1, z);
    write(PSSequence().op("grestore"));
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
