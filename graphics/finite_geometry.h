// Numbers that a file puts into a graphic's geometry: finite, and within
// reach of the PostScript interpreter. A damaged file may hold an infinity,
// a NaN or a huge value (3e38) where a coordinate belongs; the readers of
// graphics replace it, so that the graphic stays harmless on every page it
// is drawn on, and log that they did.
#pragma once

#include "platform/geometry.h"

#include <cmath>

namespace moldra {

class Graphic;

// The largest coordinate or size, in points, that a graphic read from a file
// keeps: about seventy times the largest page (14,400 points). Numbers up to
// it, scaled, turned and added up as drawing does, stay far from a float's
// range, and the interpreter draws them (checked up to 3e37); an infinity, a
// NaN or 3e38 doubled do not.
inline constexpr float largestCoordinate = 1000000.0f;

// `value` when it is finite and no further from 0 than `limit`; else the
// limit with the value's sign (an infinity, a huge number) or `fallback` (a
// NaN). `damaged` is set when the value changes.
inline float finiteWithin(float value, float limit, float fallback, bool& damaged)
{
    if (std::isnan(value)) {
        damaged = true;
        return fallback;
    }
    if (std::fabs(value) > limit) {
        damaged = true;
        return std::copysign(limit, value);
    }
    return value;
}

inline float finiteCoordinate(float value, bool& damaged)
{
    return finiteWithin(value, largestCoordinate, 0.0f, damaged);
}

// A scale (or a factor like a shear) of at most this size either way: a
// graphic scaled further is beyond any page.
inline constexpr float largestScale = 10000.0f;

// A scale within ±largestScale and no nearer 0 than 1e-4 (it is divided by);
// a NaN or one too near 0 becomes 1.
inline float finiteScale(float value, bool& damaged)
{
    value = finiteWithin(value, largestScale, 1.0f, damaged);
    if (std::fabs(value) < 1e-4f) {
        damaged = true;
        return 1.0f;
    }
    return value;
}

// The same for a value a setter takes: a finite number, held to its range
// without a word (a field or a drag asked for more than can be drawn).
inline float heldWithin(float value, float limit)
{
    return std::fabs(value) > limit ? std::copysign(limit, value) : value;
}

// A finite scale a setter takes, held to what finiteScale keeps unchanged.
inline float heldScale(float value)
{
    if (std::fabs(value) < 1e-4f)
        return std::copysign(1e-4f, value);
    return heldWithin(value, largestScale);
}

// A rectangle's origin within reach, and its size no larger than from one
// end of that reach to the other: a rectangle around coordinates at the
// limit (a path's box, a frame with its stroke) is kept as it is.
inline Rect finiteRect(const Rect& r, bool& damaged)
{
    return Rect(finiteCoordinate(r.origin.x, damaged), finiteCoordinate(r.origin.y, damaged),
        finiteWithin(r.size.width, 2 * largestCoordinate, 0.0f, damaged),
        finiteWithin(r.size.height, 2 * largestCoordinate, 0.0f, damaged));
}

// A frame `size` that its contents of `natural` size are scaled into: held
// to what finiteScale keeps, else the natural size. A frame a file gives a
// million times its contents' size (or 1e-30 of it) would scale them past
// what a graphic keeps, and the next reading would repair them again.
inline Size frameWithinScale(Size size, Size natural, bool& damaged)
{
    const auto held = [&damaged](float side, float naturalSide) {
        if (naturalSide == 0 || std::isnan(naturalSide) || side == 0)
            return side;
        bool outOfScale = false;
        finiteScale(side / naturalSide, outOfScale);
        if (!outOfScale)
            return side;
        damaged = true;
        return std::copysign(naturalSide, side);
    };
    return Size(held(size.width, natural.width), held(size.height, natural.height));
}

// Logs, once per graphic read, that its geometry was damaged and replaced,
// and notes it for the file's one alert (platform/read_repairs.h).
void reportDamagedGeometry(const Graphic& graphic);

} // namespace moldra
