// The lines that alignment and distribution go by, named by the codes the
// canvas keeps: horizontally 1 the left edge, 2 the centre, 3 the right
// edge; vertically 1 the top, 2 the centre, 3 the bottom; 0 no line (the
// axis is left alone). Page coordinates: y grows upwards, so a rectangle's
// top is y + height.
#pragma once

#include "platform/geometry.h"

namespace moldra::alignment {

inline double keyX(const Rect& b, int leftRight)
{
    switch (leftRight) {
    case 1: return b.origin.x;
    case 2: return double(b.origin.x) + double(b.size.width) / 2;
    case 3: return double(b.origin.x) + double(b.size.width);
    default: return 0;
    }
}

inline double keyY(const Rect& b, int topBottom)
{
    switch (topBottom) {
    case 1: return double(b.origin.y) + double(b.size.height);
    case 2: return double(b.origin.y) + double(b.size.height) / 2;
    case 3: return b.origin.y;
    default: return 0;
    }
}

} // namespace moldra::alignment
