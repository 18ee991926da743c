// What the effect graphic's source files share: the zoom the graphics read,
// writing program text, colours and matrices into the current PostScript
// context, and the guards that keep infinities out of the geometry.
#pragma once

#include "framework/app_kestrin.h"

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/ps_context.h"

#include <cmath>

namespace moldra::effects_detail {

// The application's zoom; 1 when there is no application or no usable zoom.
inline float applicationZoom()
{
    const AppKestrin* app = AppKestrin::shared();
    const float z = app ? app->zoom() : 1.0f;
    return z > 0 && std::isfinite(z) ? z : 1.0f;
}

inline void write(const PSSequence& sequence)
{
    if (PSContext* context = PSContext::current())
        context->writeSequence(sequence);
}

inline void setColor(const Color& color)
{
    if (PSContext* context = PSContext::current())
        context->setColor(color);
}

// "[a b c d e f] concat", a component that is no finite number written as 0.
inline void concatMatrix(const float* m)
{
    PSSequence s;
    s.op("[");
    for (int i = 0; i < 6; ++i)
        s.real(std::isfinite(m[i]) ? m[i] : 0.0f);
    s.op("] concat");
    write(s);
}

inline bool isFiniteRect(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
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
