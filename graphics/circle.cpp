#include "graphics/circle.h"

#include "graphics/ps_wraps.h"
#include "graphics/rectangle.h"

#include <algorithm>
#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(Circle, Graphic, 0)

int Circle::cornerMask() const
{
    return -1;
}

float Circle::naturalAspectRatio() const
{
    return 1.0f;
}

bool Circle::draw()
{
    const Rect b = bounds_;
    const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
    if (!(w >= 1 && h >= 1))
        return false;
    const bool filled = isFilled();
    const bool both = filled && isFramed();
    const float a = rotation();
    if (a != 0) {
        if (!filled)
            PSrFramedOval(a, x, y, w, h);
        else if (!both)
            PSrFilledOval(a, x, y, w, h);
        else
            PSrOval(plainShapeOutlineGray(borderColor()), a, x, y, w, h);
    } else {
        if (!filled)
            PSFramedOval(x, y, w, h);
        else if (!both)
            PSFilledOval(x, y, w, h);
        else
            PSOval2(plainShapeOutlineGray(borderColor()), x, y, w, h);
    }
    return true;
}

Rect Circle::opaqueInterior() const
{
    const std::optional<Rect> b = opaquePlainShapeBounds(*this, staticClassInfo());
    if (!b)
        return Rect();
    // The corners of the largest rectangle inside an ellipse lie on it, in
    // 1 - 1/sqrt(2) of each half axis from the bounds' sides (0.1464 of a
    // side): a little further in, the curve drawn as segments still covers
    // them.
    const float dx = 0.15f * b->size.width, dy = 0.15f * b->size.height;
    return Rect(b->origin.x + dx, b->origin.y + dy, b->size.width - 2 * dx, b->size.height - 2 * dy);
}

bool Circle::outerhit(Point p) const
{
    if (!gFlags_.active || gFlags_.locked || g2Flags_.hidden)
        return false;
    return mouseInRect(p, rotation() != 0 ? outerBounds_ : bounds_, false);
}

bool Circle::hit(Point p) const
{
    if (!outerhit(p))
        return false;
    // A turned oval is an unturned one in its own frame.
    if (rotation() != 0)
        p = convertPointFromView(p);
    const Rect b = bounds_;
    const float w = b.size.width, h = b.size.height;
    // Scale the offsets so that the ellipse becomes a circle of diameter m.
    const float m = std::min(w, h);
    if (!(m > 0))
        return false;
    const float cx = b.origin.x + w / 2, cy = b.origin.y + h / 2;
    const float dx = std::abs(cx - p.x) / (w / m);
    const float dy = std::abs(cy - p.y) / (h / m);
    const float r = m / 2;
    // Inside when nearer the centre than the radius. (Comparing against
    // r cos(theta) and r sin(theta) separately, strictly, would lose every
    // point on the horizontal centre line, the centre included.)
    return double(dx) * dx + double(dy) * dy < double(r) * r;
}

const ClassInfo* Circle::plainGraphic() const
{
    return &classInfo();
}

} // namespace moldra
