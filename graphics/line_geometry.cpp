#include "graphics/line_geometry.h"

#include "graphics/graphic.h"

#include <cmath>

namespace moldra {

Point lineCornerPoint(const Rect& frame, int corner)
{
    const float x = frame.origin.x, y = frame.origin.y, w = frame.size.width, h = frame.size.height;
    switch (corner) {
    case KnobUpperLeft:
        return Point(x, y + h);
    case KnobLowerRight:
        return Point(x + w, y);
    case KnobUpperRight:
        return Point(x + w, y + h);
    default:
        return Point(x, y);
    }
}

Size lineAngleStep(Size size, float ratio)
{
    const double length = std::hypot(double(size.width), double(size.height));
    double degrees = lineDegrees(std::atan2(double(size.height), double(size.width)));
    degrees = std::floor(degrees / 15 + 0.5) * 15;
    const double theta = lineRadians(degrees);
    float w = float(std::floor(std::cos(theta) * length + 0.5));
    float h = float(std::floor(std::sin(theta) * length + 0.5));
    if (ratio == 999) {
        if (h < w)
            h = 0;
        else
            w = 0;
    }
    return Size(w, h);
}

} // namespace moldra
