#include "graphics/round_box.h"

#include "graphics/finite_geometry.h"
#include "graphics/ps_wraps.h"
#include "graphics/rectangle.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(RoundBox, Graphic, 0)

Graphic* RoundBox::init()
{
    Graphic::init();
    radius_ = 50;
    return this;
}

void RoundBox::setRadius(float radius)
{
    // A negative radius would give corners the interpreter refuses to draw.
    radius_ = std::max(radius, 0.0f);
}

float RoundBox::radius() const
{
    return radius_;
}

float RoundBox::naturalAspectRatio() const
{
    return 1.0f;
}

bool RoundBox::draw()
{
    const Rect b = bounds_;
    const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    if (!(w >= 1 && h >= 1))
        return false;
    const float r = std::min(w, h) * radius_ / 100;
    const bool filled = isFilled();
    const bool both = filled && isFramed();
    if (g2Flags_.rotationSet) {
        const float a = rotation();
        if (!filled)
            PSrFramedRoundBox(a, r, x, y, w, h);
        else if (!both)
            PSrFilledRoundBox(a, r, x, y, w, h);
        else
            PSrRoundBox(plainShapeOutlineGray(borderColor()), a, r, x, y, w, h);
    } else {
        if (!filled)
            PSFramedRoundBox(r, x, y, w, h);
        else if (!both)
            PSFilledRoundBox(r, x, y, w, h);
        else
            PSRoundBox(plainShapeOutlineGray(borderColor()), r, x, y, w, h);
    }
    return true;
}

Rect RoundBox::opaqueInterior() const
{
    const std::optional<Rect> b = opaquePlainShapeBounds(*this, staticClassInfo());
    // Past half the smaller side the corners no longer meet as drawn.
    if (!b || !(radius_ <= 50))
        return Rect();
    // The fill's outline lies half a point up and right of the bounds
    // (firb); its corners bend no further in than a quarter circle of the
    // radius would, whose rectangle inside has its corners 1 - 1/sqrt(2)
    // (0.293) of the radius in from the sides.
    const float r = std::min(b->size.width, b->size.height) * radius_ / 100;
    const float in = 0.3f * r;
    return Rect(b->origin.x + 0.5f + in, b->origin.y + 0.5f + in, b->size.width - 2 * in, b->size.height - 2 * in);
}

void RoundBox::encodeWithCoder(Archiver& coder) const
{
    Graphic::encodeWithCoder(coder);
    coder.encodeValuesOfObjCTypes("f", radius_);
}

void RoundBox::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    coder.decodeValuesOfObjCTypes("f", radius_);
    // A radius that is not finite, or too large to draw, is none.
    if (!(std::fabs(radius_) <= largestCoordinate)) {
        radius_ = 0;
        reportDamagedGeometry(*this);
    }
}

const ClassInfo* RoundBox::plainGraphic() const
{
    return &classInfo();
}

} // namespace moldra
