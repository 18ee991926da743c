// What the effect graphic's source files share: the zoom the graphics read,
// writing program text, colours and matrices into the current PostScript
// context, and the guards that keep infinities out of the geometry.
#pragma once

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "framework/app_kestrin.h"

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/ps_context.h"

#include <cmath>

namespace moldra::effects_detail {

using drawing_detail::applicationZoom;
using drawing_detail::isFiniteRect;
using drawing_detail::setColor;
using drawing_detail::write;

// "[a b c d e f] concat", a component that is no finite number written as 0.
inline void concatMatrix(const float* m)
{
    KNconcat(m);
}

// The factor by which a side of w grows by d: (w + d) / w, or 1 when w is 0
// or the factor is no finite number.
inline float growthFactor(float w, float d)
{
    if (w == 0)
        return 1;
    const float f = (w + d) / w;
    return std::isfinite(f) ? f : 1.0f;
}

// a / b, or 0 where that is no finite number.
inline float guardedRatio(float a, float b)
{
    const float r = a / b;
    return std::isfinite(r) ? r : 0.0f;
}

} // namespace moldra::effects_detail
