// What the effect graphic's source files share: the zoom the graphics read,
// writing program text, colours and matrices into the current PostScript
// context, and the guards that keep infinities out of the geometry.
#pragma once

#include "graphics/drawing_support.h"
#include "graphics/ps_wraps.h"

#include "effects/meta_graphic.h"

#include "framework/app_kestrin.h"

#include "platform/color.h"
#include "platform/event.h"
#include "platform/event_pump.h"
#include "platform/geometry.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// Pi as the path effects turn degrees into radians: to four places only, as
// the angles they have always drawn came out with it.
constexpr float pathPi = 3.1415f;

// An effect's stored count, clamped to what may be drawn.
inline int usableCount(int count)
{
    return std::clamp(count, 0, kEffectCountLimit);
}

// Whether the event being handled holds Alternate.
inline bool alternateHeld()
{
    return EventPump::shared().currentEvent().hasModifier(AlternateKeyFlag);
}

// `length` archived bytes, the count checked against what the archive holds.
inline QByteArray readBytes(Unarchiver& coder, std::int32_t length)
{
    std::vector<char> bytes;
    coder.decodeArrayOfObjCType("c", coder.checkCount(length, 1), bytes);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The bytes of one "V" record holding one value of `size` bytes.
constexpr std::size_t valueRecordBytes(std::size_t size)
{
    return 3 + size;
}

} // namespace moldra::effects_detail
