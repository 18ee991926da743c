#include "plugins/animator/frame_tables.h"

#include <cmath>
#include <span>

namespace moldra {

namespace {

InterpolationCurve curveOfMethod(int method)
{
    switch (method) {
    case 1:
        return sinInterp2;
    case 2:
        return expInterp2;
    case 3:
        return logInterp2;
    default:
        return linearInterp2;
    }
}

// Entries h .. n-1 copied backwards from the entries before them, from h-2
// when n is odd and from h-1 when n is even; negated in a relative table.
void mirrorIntoSecondHalf(float* a, int n, int h, bool relative)
{
    const int from = (n % 2 == 1) ? h - 2 : h - 1;
    for (int k = 0; h + k < n; ++k) {
        const float value = a[from - k];
        a[h + k] = relative ? -value : value;
    }
}

} // namespace

void fillFloatArrayWithFunct(InterpolationCurve curve, float* a, int n, float start, float end, bool relative)
{
    if (n < 1 || !a)
        return;
    if (!relative) {
        fillFloatArrayWithFunction(curve, std::span<float>(a, std::size_t(n)), start, end);
        return;
    }
    const float d = end - start;
    const float count = float(n);
    for (int i = 0; i < n; ++i) {
        const float t0 = float(i) / count;
        const float t1 = float(i + 1) / count;
        a[i] = (curve(&t1) - curve(&t0)) * d;
    }
}

void fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(float* a, int n, float start, float end, int method,
    bool loop, bool relative)
{
    if (n < 1 || !a)
        return;
    const int h = (n + 1) / 2;
    if (method != 1) {
        fillFloatArrayWithFunct(curveOfMethod(method), a, loop ? h : n, start, end, relative);
        if (loop)
            mirrorIntoSecondHalf(a, n, h, relative);
        return;
    }
    if (!loop) {
        fillFloatArrayWithFunct(sinInterp2, a, h, start, end, relative);
        mirrorIntoSecondHalf(a, n, h, relative);
        return;
    }
    // ceil(n / 4) is ceil(h / 2): the first half is folded as a table of
    // length h would be.
    const int q = (n + 3) / 4;
    fillFloatArrayWithFunct(sinInterp2, a, q, start, end, relative);
    mirrorIntoSecondHalf(a, h, q, relative);
    mirrorIntoSecondHalf(a, n, h, relative);
}

} // namespace moldra
