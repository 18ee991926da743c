/*
 * Picks one of six PostScript wrappers from the fill, frame and rotation flags, and works out
 * which area a shape is certain to hide. The two free functions serve the round box as well as the
 * rectangle.
 */
#include "graphics/rectangle.h"

#include "graphics/ps_wraps.h"

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Rectangle, Graphic, 0)

float plainShapeOutlineGray(const Color& lineColor)
{
    return lineColor.usingColorSpace(ColorSpace::CalibratedWhite).whiteComponent();
}

std::optional<Rect> opaquePlainShapeBounds(const Graphic& shape, const ClassInfo& plainClass)
{
    // The exact class is compared, so an object of a derived class gets no bounds. Writing the
    // alpha test as !(alpha >= 1) refuses NaN too.
    if (&shape.classInfo() != &plainClass || !shape.isActive() || !shape.isVisible() || !shape.isFilled()
        || shape.rotation() != 0 || !(shape.fillColor().alpha() >= 1))
        return std::nullopt;
    const Rect b = shape.bounds();
    if (!(b.size.width >= 1 && b.size.height >= 1) || !std::isfinite(b.origin.x) || !std::isfinite(b.origin.y)
        || !std::isfinite(b.size.width) || !std::isfinite(b.size.height))
        return std::nullopt;
    return b;
}

Rect Rectangle::opaqueInterior() const
{
    // Filled alone or under its outline, the fill covers the bounds.
    return opaquePlainShapeBounds(*this, staticClassInfo()).value_or(Rect());
}

float Rectangle::naturalAspectRatio() const
{
    return 1.0f;
}

bool Rectangle::draw()
{
    const Rect b = bounds_;
    const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    // The negated test also stops NaN sizes, which w < 1 would let through.
    if (!(w >= 1 && h >= 1))
        return false;
    const bool filled = isFilled();
    const bool both = filled && isFramed();
    // The flag, not the angle, chooses the turned wrappers, so a flagged angle of 0 still goes
    // through them.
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
