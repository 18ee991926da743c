// What the drawing code of graphics shares (the group family, the effect
// graphics): the zoom graphics read, program text and colours into the
// current PostScript context, and the guards that keep infinities out of
// the geometry.
#pragma once

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/ps_context.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace moldra::drawing_detail {

// The application's zoom; 1 when there is no application or no usable zoom.
inline float applicationZoom()
{
    const AppKestrin* app = AppKestrin::shared();
    const float z = app ? app->zoom() : 1.0f;
    return z > 0 && std::isfinite(z) ? z : 1.0f;
}

// Whether geometry is worked out with the user's "Extra_Precise" default on.
inline bool extraPrecise()
{
    return KNGetDefaultBoolValue(QStringLiteral("Extra_Precise"));
}

// The application's zoom as it is set; 1 when there is no application.
inline float zoomAsSet()
{
    const AppKestrin* app = AppKestrin::shared();
    return app ? app->zoom() : 1.0f;
}

inline bool drawingToScreen()
{
    const PSContext* context = PSContext::current();
    return context && context->isDrawingToScreen();
}

// Program text of our own.
inline void writeProgram(std::string_view text)
{
    if (PSContext* context = PSContext::current())
        context->writeSequence(PSSequence().op(text));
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

// now / last, or none when either side is 0 or no finite number, or the
// ratio is none: a side that has no length gives no scale.
inline std::optional<float> sideRatio(float now, float last)
{
    if (!std::isfinite(now) || !std::isfinite(last) || now == 0 || last == 0)
        return std::nullopt;
    const float ratio = now / last;
    if (!std::isfinite(ratio) || ratio == 0)
        return std::nullopt;
    return ratio;
}

// A scale that may divide: 1 in place of 0 or of no finite number.
inline float usableScale(float scale)
{
    return std::isfinite(scale) && scale != 0 ? scale : 1.0f;
}

inline bool isFiniteRect(const Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
}

} // namespace moldra::drawing_detail
