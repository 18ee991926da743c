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
