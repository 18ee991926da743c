/*
 * Fills arrays of floats or colours with values that run from a start to an end along a curve. The
 * two NumStartEndMethod functions turn a method number into a curve and hand the array to the
 * matching fill, which writes both ends outright and calls the curve for the entries between.
 * Method 1 instead fills the leading half on a sine curve and copies it back in reverse.
 * Everything is written in place through the caller's span.
 */
#include "effects/step_methods.h"

#include <cmath>
#include <numbers>

namespace moldra {

float linearInterp(const float* t)
{
    return *t;
}

// A quarter sine wave: 0.5 gives about 0.71, so the run moves fast at first and flattens towards
// the end.
float sinInterp(const float* t)
{
    return float(std::sin(double(*t) * std::numbers::pi / 2));
}

// Subtracting 1 and dividing by 9 pins 0 to 0 and 1 to 1; 0.5 gives about 0.24, a slow start.
float expInterp(const float* t)
{
    return float((std::pow(10.0, double(*t)) - 1) / 9);
}

// The inverse of expInterp: 0.5 gives about 0.74.
float logInterp(const float* t)
{
    return float(std::log10(9.0 * double(*t) + 1));
}

bool isCMYK(const Color& color)
{
    return color.colorSpace() == ColorSpace::DeviceCMYK;
}

Color KNCMYKColor(const Color& color)
{
    // Every colour of ours converts; the conversion keeps the stored alpha.
    return color.usingColorSpace(ColorSpace::DeviceCMYK);
}

void fillFloatArrayWithFunction(InterpolationCurve curve, std::span<float> values, float a, float b)
{
    const std::size_t n = values.size();
    // The size is unsigned, so n - 1 would wrap round for an empty span.
    if (n < 1)
        return;
    values[0] = a;
    values[n - 1] = b;
    // One or two values skip the loop, so n - 1 is at least 2 as a divisor.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float t = float(i) / float(n - 1);
        values[i] = a + curve(&t) * (b - a);
    }
}

namespace {

struct Components {
    float c[5] {};
};

Components componentsOf(const Color& color, bool cmyk)
{
    Components out;
    if (cmyk) {
        out.c[0] = color.cyanComponent();
        out.c[1] = color.magentaComponent();
        out.c[2] = color.yellowComponent();
        out.c[3] = color.blackComponent();
        out.c[4] = color.storedAlpha();
    } else {
        out.c[0] = color.redComponent();
        out.c[1] = color.greenComponent();
        out.c[2] = color.blueComponent();
        out.c[3] = color.storedAlpha();
    }
    return out;
}

} // namespace

void fillColorArrayWithFunction(InterpolationCurve curve, std::span<Color> colors, const Color& start,
    const Color& end)
{
    const std::size_t n = colors.size();
    if (n < 1)
        return;
    // One CMYK end puts the whole run in CMYK, because the blend below pairs components slot by
    // slot.
    const bool cmyk = isCMYK(start) || isCMYK(end);
    colors[0] = cmyk ? KNCMYKColor(start) : start;
    colors[n - 1] = cmyk ? KNCMYKColor(end) : end;
    const Components a = componentsOf(start, cmyk);
    const Components b = componentsOf(end, cmyk);
    const int count = cmyk ? 5 : 4;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float t = float(i) / float(n - 1);
        const float f = curve(&t);
        float v[5];
        for (int k = 0; k < count; ++k)
            v[k] = a.c[k] + f * (b.c[k] - a.c[k]);
        colors[i] = cmyk ? Color::deviceCMYK(v[0], v[1], v[2], v[3], v[4]) : Color::calibratedRGB(v[0], v[1], v[2], v[3]);
    }
}

namespace {

InterpolationCurve curveOf(int method)
{
    switch (method) {
    case 2:
        return expInterp;
    case 3:
        return logInterp;
    default:
        // 0 and 7 are linear; 4 to 6 and anything else fill as 0 does.
        return linearInterp;
    }
}

// Method 1: the first ceil(n/2) entries from start to end, then mirrored
// back, the end standing once (n odd) or twice (n even) in the middle.
template <class T, class Fill>
void fillMirrored(std::span<T> values, Fill fill)
{
    const std::size_t n = values.size();
    const std::size_t h = (n + 1) / 2;
    fill(values.first(h));
    // With n = 5, h is 3 and entries 3 and 4 copy 1 and 0; with n = 4, h is 2 and entries 2 and 3
    // copy 1 and 0.
    for (std::size_t k = 0; h + k < n; ++k)
        values[h + k] = (n % 2 == 1) ? values[h - 2 - k] : values[h - 1 - k];
}

} // namespace

void fillColorsArrayNumStartEndMethod(std::span<Color> colors, const Color& start, const Color& end, int method)
{
    if (colors.empty())
        return;
    if (method == 1) {
        fillMirrored(colors, [&](std::span<Color> head) { fillColorArrayWithFunction(sinInterp, head, start, end); });
        return;
    }
    fillColorArrayWithFunction(curveOf(method), colors, start, end);
}

void fillFloatArrayNumStartEndMethod(std::span<float> values, float start, float end, int method)
{
    if (values.empty())
        return;
    if (method == 1) {
        fillMirrored(values, [&](std::span<float> head) { fillFloatArrayWithFunction(sinInterp, head, start, end); });
        return;
    }
    fillFloatArrayWithFunction(curveOf(method), values, start, end);
}

std::vector<std::size_t> widestStrokeFirst(std::span<const float> widths)
{
    std::vector<std::size_t> order(widths.size());
    // The size test comes first because front() and back() need a non-empty span.
    const bool firstWidest = widths.size() > 1 && widths.front() > widths.back();
    for (std::size_t step = 0; step < order.size(); ++step)
        order[step] = firstWidest ? step : order.size() - 1 - step;
    return order;
}

} // namespace moldra
