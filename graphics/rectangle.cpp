#include "graphics/rectangle.h"

#include "graphics/ps_wraps.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(Rectangle, Graphic, 0)

float plainShapeOutlineGray(const Color& lineColor)
{
    return lineColor.usingColorSpace(ColorSpace::CalibratedWhite).whiteComponent();
}

float Rectangle::naturalAspectRatio() const
{
    return 1.0f;
}

bool Rectangle::draw()
{
    const Rect b = bounds_;
    const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    if (!(w >= 1 && h >= 1))
        return false;
    const bool filled = isFilled();
    const bool both = filled && isFramed();
    if (g2Flags_.rotationSet) {
        const float a = rotation();
        if (!filled)
            PSrFramedRectangle(a, x, y, w, h);
        else if (!both)
            PSrFilledRectangle(a, x, y, w, h);
        else
            PSrRectangle(plainShapeOutlineGray(borderColor()), a, x, y, w, h);
    } else {
        if (!filled)
            PSFramedRectangle(x, y, w, h);
        else if (!both)
            PSFilledRectangle(x, y, w, h);
        else
            PSRectangle2(plainShapeOutlineGray(borderColor()), x, y, w, h);
    }
    return true;
}

} // namespace moldra
