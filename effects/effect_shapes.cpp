/*
 * Draws a rectangle, a round box and a circle with the effects of MetaGraphic, each giving its
 * outline as a path, a fill and a stroke. These take their size from drawRect_ and no origin from
 * it, so the coordinate system must already stand at the shape; the resize drawings work from
 * bounds_ with its origin instead. The round box also keeps a corner radius, which setRadius and
 * changeRelativeRadius pass on to changeRadius for checking. The radius is written to the archive
 * after the inherited fields and must be read back in that order.
 */
#include "effects/effect_shapes.h"

#include "graphics/circle.h"
#include "graphics/drawing_support.h"
#include "graphics/graphic_roles.h"
#include "graphics/ps_wraps.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"

#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/string_table.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>

namespace moldra {

// MRoundBox's 421 matches the version from which its initWithCoder expects a radius in the
// archive.
MOLDRA_DEFINE_CLASS(MRectangle, MetaGraphic, 420)
MOLDRA_DEFINE_CLASS(MRoundBox, MetaGraphic, 421)
MOLDRA_DEFINE_CLASS(MCircle, MetaGraphic, 420)

namespace {

bool hasArea(const Rect& r)
{
    return r.size.width != 0 && r.size.height != 0;
}

// One buffer for all round boxes: the next relativeRadiusPtr call overwrites it, so read the value
// at once.
float shapesRelativeRadius = 0;

} // namespace

// ----- MRectangle -------------------------------------------------------------------

const ClassInfo* MRectangle::plainGraphic() const
{
    return &Rectangle::staticClassInfo();
}

QString MRectangle::title() const
{
    return kestrinLibText("Rectangle");
}

void MRectangle::drawPath()
{
    PSrectpath(0, 0, drawRect_.size.width, drawRect_.size.height);
}

void MRectangle::drawPathAndFill()
{
    drawing_detail::write(PSSequence().real(0).real(0).real(drawRect_.size.width).real(drawRect_.size.height).op("rectfill"));
}

void MRectangle::drawPathAndStroke()
{
    drawing_detail::write(PSSequence().real(0).real(0).real(drawRect_.size.width).real(drawRect_.size.height).op("rectstroke"));
}

// ----- MRoundBox ----------------------------------------------------------------------

const ClassInfo* MRoundBox::plainGraphic() const
{
    return &RoundBox::staticClassInfo();
}

QString MRoundBox::title() const
{
    return kestrinLibText("Round Box");
}

Graphic* MRoundBox::init()
{
    MetaGraphic::init();
    radius_ = 20;
    return this;
}

// Null, NaN and infinity leave the radius alone; a negative value becomes 0. The upper limit
// ignores the size of the box, which isValid takes into account.
void MRoundBox::changeRadius(const float* radius)
{
    if (!radius || !std::isfinite(*radius))
        return;
    radius_ = std::clamp(*radius, 0.0f, kLargestEffectLength);
    raiseRedraw();
}

void MRoundBox::setRadius(float radius)
{
    changeRadius(&radius);
}

// A relative radius of 1 is half the shorter side: in a 100 by 40 box, 0.5 gives 10.
float MRoundBox::relativeToRadius(float value) const
{
    return value * std::min(bounds_.size.width, bounds_.size.height) / 2;
}

float MRoundBox::radiusToRelative() const
{
    // A side of 0 would make this a division by zero, so such a box answers 0.
    const float half = std::min(bounds_.size.width, bounds_.size.height) / 2;
    return half == 0 ? 0.0f : radius_ / half;
}

void MRoundBox::changeRelativeRadius(const float* value)
{
    if (!value)
        return;
    const float r = relativeToRadius(*value);
    changeRadius(&r);
}

float* MRoundBox::relativeRadiusPtr()
{
    shapesRelativeRadius = radiusToRelative();
    return &shapesRelativeRadius;
}

void MRoundBox::changeRadiusIsRelative(bool relative)
{
    ty2Flags_.radiusIsRelative = relative ? 1 : 0;
    raiseRedraw();
}

bool MRoundBox::isValid()
{
    // Rounded down to whole points: a 30 by 25 box allows 12, so a radius of 20 shrinks to 12.
    const float fits = std::floor(std::min(drawRect_.size.width / 2, drawRect_.size.height / 2));
    if (radius_ > fits)
        radius_ = std::max(fits, 0.0f);
    return MetaGraphic::isValid();
}

void MRoundBox::drawResizing()
{
    const Rect& b = bounds_;
    // The quick outline takes no angle and needs room for two corners on each side; a radius of 20
    // needs sides of at least 40.
    if (rotation_ == 0 && 2 * radius_ <= b.size.width && 2 * radius_ <= b.size.height) {
        KNsetlinewidth(0);
        if (PSContext* context = PSContext::current())
            context->setColor(Color::darkGray());
        PSFramedRoundBox(radius_, b.origin.x, b.origin.y, b.size.width, b.size.height);
        return;
    }
    MetaGraphic::drawResizing();
}

void MRoundBox::takeEffectsFrom(const Graphic* other)
{
    // The radius belongs to the shape, so it survives whatever the inherited method takes over.
    const float kept = radius_;
    MetaGraphic::takeEffectsFrom(other);
    radius_ = kept;
}

Object* MRoundBox::firstInspector() const
{
    const InspectorControllerRole* controller = inspectorController();
    return controller ? controller->objectRadiusInspector() : nullptr;
}

Object* MRoundBox::defaultInspector() const
{
    return firstInspector();
}

void MRoundBox::encodeWithCoder(Archiver& coder) const
{
    MetaGraphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("f", radius_);
}

void MRoundBox::initWithCoder(Unarchiver& coder)
{
    MetaGraphic::initWithCoder(coder);
    // Archives older than 421 hold no radius and keep this one.
    radius_ = 20;
    if (coder.versionForClassName("MRoundBox").value_or(0) >= 421) {
        float r = 0;
        coder.decodeValuesOfObjCTypes("f", r);
        if (!std::isfinite(r))
            throw ArchiveError(ArchiveErrorKind::Malformed, "MRoundBox: a radius that is not a finite number",
                coder.offset());
        bool damaged = false;
        // Damage found here is only reported and reading goes on, whereas a non-finite radius has
        // already thrown.
        radius_ = std::max(finiteWithin(r, kLargestEffectLength, 0.0f, damaged), 0.0f);
        if (damaged)
            reportDamagedGeometry(*this);
    }
}

void MRoundBox::drawPath()
{
    // The lengths passed are the straight parts between the corners: 100 by 60 with radius 20
    // gives 60 and 20.
    if (hasArea(drawRect_))
        PSNewRoundBoxPath(radius_, drawRect_.size.width - 2 * radius_, drawRect_.size.height - 2 * radius_);
}

void MRoundBox::drawPathAndFill()
{
    if (hasArea(drawRect_))
        PSNewFilledRoundBox(radius_, drawRect_.size.width - 2 * radius_, drawRect_.size.height - 2 * radius_);
}

void MRoundBox::drawPathAndStroke()
{
    if (hasArea(drawRect_))
        PSNewFramedRoundBox(radius_, drawRect_.size.width - 2 * radius_, drawRect_.size.height - 2 * radius_);
}

// ----- MCircle -------------------------------------------------------------------------

const ClassInfo* MCircle::plainGraphic() const
{
    return &Circle::staticClassInfo();
}

QString MCircle::title() const
{
    return kestrinLibText("Circle");
}

void MCircle::drawPath()
{
    if (hasArea(drawRect_))
        PSovalpath(0, 0, drawRect_.size.width, drawRect_.size.height);
}

void MCircle::drawPathAndFill()
{
    if (!hasArea(drawRect_))
        return;
    drawing_detail::write(PSSequence().op("gsave"));
    PSFilledOval(0, 0, drawRect_.size.width, drawRect_.size.height);
    drawing_detail::write(PSSequence().op("grestore"));
}

void MCircle::drawPathAndStroke()
{
    const float w = drawRect_.size.width, h = drawRect_.size.height;
    // Both sides and both scales serve as divisors below.
    if (!hasArea(drawRect_) || xscale_ == 0 || yscale_ == 0)
        return;
    // The axis with the larger scale gets the smaller factor: for 100 by 50 at scales 2 and 1, sx
    // is 0.005 and sy 0.02.
    const float sx = (1 / w) * std::min(1.0f, yscale_ / xscale_);
    const float sy = (1 / h) * std::min(1.0f, xscale_ / yscale_);
    drawing_detail::write(PSSequence().op("gsave"));
    PSNewFramedOval(0, 0, w, h, sx, sy);
    drawing_detail::write(PSSequence().op("grestore"));
}

void MCircle::drawResizing()
{
    if (rotation_ != 0) {
        MetaGraphic::drawResizing();
        return;
    }
    if (PSContext* context = PSContext::current())
        context->setColor(Color::darkGray());
    const Rect& b = bounds_;
    PSrFramedOval(rotation_, b.origin.x, b.origin.y, b.size.width, b.size.height);
}

} // namespace moldra
