// Step methods: how a stepped effect (the copies' colours, the neon strokes'
// colours and widths, the stepped fill, the rose copies) runs from a start
// value to an end value.
//
//   0, 7  linear            start to end
//   1     sine              start to end over the first half, mirrored back
//   2     exponential       start to end
//   3     logarithmic       start to end
//   4-6 and any other value: as 0, so that every entry the drawing reads is
//   filled.
//
// Colours step in calibrated RGB with alpha, or in device CMYK with alpha
// when either end is a CMYK colour. Counts below 1 fill nothing.
#pragma once

#include "platform/color.h"

#include <cstddef>
#include <span>
#include <vector>

namespace moldra {

using InterpolationCurve = float (*)(const float* t);

float linearInterp(const float* t);
float sinInterp(const float* t);
float expInterp(const float* t);
float logInterp(const float* t);

bool isCMYK(const Color& color);
Color KNCMYKColor(const Color& color);

// The ends are exact: values[0] = a, then values[n-1] = b (so a single
// value is b); the inner values take t = i / (n - 1).
void fillFloatArrayWithFunction(InterpolationCurve curve, std::span<float> values, float a, float b);
void fillColorArrayWithFunction(InterpolationCurve curve, std::span<Color> colors, const Color& start,
    const Color& end);

// The whole array by the step method.
void fillColorsArrayNumStartEndMethod(std::span<Color> colors, const Color& start, const Color& end, int method);
void fillFloatArrayNumStartEndMethod(std::span<float> values, float start, float end, int method);

// The order a neon's strokes are drawn in, as indices into their widths
// (which run linearly from the outline's to the neon end's): the widest
// first and the narrowest on top, so that every stroke shows. From the last
// to the first when the first is not the wider (the usual neon, and strokes
// of one width), from the first to the last when it is.
std::vector<std::size_t> widestStrokeFirst(std::span<const float> widths);

} // namespace moldra
