// Pixels laid over the painter's image by the painter's own sources, to the
// values QPainter's raster engine gives a solid fill's span.
#pragma once

#include <QRgb>

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace moldra {

// Each channel of x times a / 255, rounded as QPainter's raster engine
// rounds it: (t + (t >> 8) + 128) >> 8, t = c · a.
inline QRgb byteMul(QRgb x, std::uint32_t a)
{
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    std::uint32_t u = ((x >> 8) & 0xff00ffu) * a;
    u = (u + ((u >> 8) & 0xff00ffu) + 0x800080u);
    u &= 0xff00ff00u;
    return u | t;
}

// `part` + byteMul(pixel, rest) for each of the `count` pixels. The pixels
// under a band's partly covered row are mostly one colour (the band before
// laid over the same background), so the last pixel blended and what it
// became are kept, and pixels equal to it take that without the sums.
inline void blendOver(QRgb* pixels, int count, QRgb part, std::uint32_t rest)
{
    if (count <= 0)
        return;
    QRgb under = pixels[0];
    QRgb laid = part + byteMul(under, rest);
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, a channel to each 16-bit lane: c·a is at most
    // 255·255, and t + (t >> 8) + 128 stays within 16 bits, so the lanes
    // give byteMul's bytes exactly; `part` is added to each whole pixel, as
    // byteMul's caller adds it.
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(short(rest)),
                  half = _mm_set1_epi16(0x80), over = _mm_set1_epi32(int(part));
    const auto scale = [&](__m128i lanes) {
        const __m128i t = _mm_mullo_epi16(lanes, factor);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
    };
    __m128i unders = _mm_set1_epi32(int(under)), laids = _mm_set1_epi32(int(laid));
    const auto blendFour = [&](int at, __m128i before) {
        const __m128i scaled
            = _mm_packus_epi16(scale(_mm_unpacklo_epi8(before, zero)), scale(_mm_unpackhi_epi8(before, zero)));
        const __m128i after = _mm_add_epi32(scaled, over);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + at), after);
        // The last of the four is the one the next are likeliest to equal.
        unders = _mm_shuffle_epi32(before, 0xff);
        laids = _mm_shuffle_epi32(after, 0xff);
    };
    const auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at)); };
    const auto allUnder = [&](__m128i four) { return _mm_cmpeq_epi32(four, unders); };
    // Eight at a time while they are all the kept pixel, four where not.
    for (; i + 8 <= count; i += 8) {
        const __m128i first = load(i), second = load(i + 4);
        if (_mm_movemask_epi8(_mm_and_si128(allUnder(first), allUnder(second))) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), laids);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i + 4), laids);
            continue;
        }
        blendFour(i, first);
        blendFour(i + 4, second);
    }
    if (i + 4 <= count) {
        const __m128i four = load(i);
        if (_mm_movemask_epi8(allUnder(four)) == 0xffff)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), laids);
        else
            blendFour(i, four);
        i += 4;
    }
    under = QRgb(_mm_cvtsi128_si32(unders));
    laid = QRgb(_mm_cvtsi128_si32(laids));
#endif
    for (; i < count; ++i) {
        if (pixels[i] != under) {
            under = pixels[i];
            laid = part + byteMul(under, rest);
        }
        pixels[i] = laid;
    }
}

// An opaque colour laid over `count` pixels at `coverage` (1-255), as
// QPainter lays a span of a solid opaque fill: the colour itself where the
// span is whole.
inline void laySpan(QRgb* pixels, int count, QRgb color, std::uint32_t coverage)
{
    if (coverage >= 255) {
        std::fill_n(pixels, count, color);
        return;
    }
    blendOver(pixels, count, byteMul(color, coverage), 255 - coverage);
}

} // namespace moldra
