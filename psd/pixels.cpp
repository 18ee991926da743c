/*
 * Works on rectangles of 32-bit words inside rasters given by a base pointer and a stride in
 * bytes. A ground is laid with fillWords, something else draws over it, and copyOpaque takes the
 * result; for transparency, combineWhiteBlack then merges a second drawing, made on black, into
 * that copy. One rectangle serves source and destination alike and must lie inside both.
 */
#include "psd/pixels.h"

#include <algorithm>
#include <cstring>

namespace moldra::psd {

namespace {

// The offset is widened to ptrdiff_t before it is multiplied, so a tall raster with a long stride
// does not overflow int.
std::uint32_t* row(std::uint8_t* base, int stride, int y) { return reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t(stride) * y); }
const std::uint32_t* row(const std::uint8_t* base, int stride, int y)
{
    return reinterpret_cast<const std::uint32_t*>(base + std::ptrdiff_t(stride) * y);
}

} // namespace

void fillWords(std::uint8_t* base, int stride, PixelRect rect, std::uint32_t value)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        std::fill_n(row(base, stride, y) + rect.x, rect.width, value);
}

void copyOpaque(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, PixelRect rect)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::uint32_t* from = row(src, srcStride, y) + rect.x;
        std::uint32_t* to = row(dst, dstStride, y) + rect.x;
        for (int x = 0; x < rect.width; ++x)
            to[x] = from[x] | 0xff000000u;
    }
}

void combineWhiteBlack(const std::uint8_t* black, int blackStride, std::uint8_t* dst, int dstStride, PixelRect rect)
{
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::uint32_t* onBlack = row(black, blackStride, y) + rect.x;
        std::uint32_t* to = row(dst, dstStride, y) + rect.x;
        for (int x = 0; x < rect.width; ++x) {
            const std::uint32_t w = to[x];
            const std::uint32_t b = onBlack[x];
            int shown = 0;
            int colour[3];
            for (int c = 0; c < 3; ++c) {
                const int wc = int((w >> (16 - 8 * c)) & 0xff);
                const int bc = int((b >> (16 - 8 * c)) & 0xff);
                // Rounding can leave a channel darker on white than on black; such a negative
                // difference counts as nothing.
                shown += std::max(wc - bc, 0);
                colour[c] = bc;
            }
            // The three channels agree up to rounding; their mean is the
            // steadiest estimate.
            const int alpha = 255 - (shown + 1) / 3;
            // Premultiplied colour must not exceed alpha. For w = 0xffff7f7f and b = 0xff800000
            // each channel differs by 127, so shown is 381, alpha is 255 - 382 / 3 = 128 and the
            // result is 0x80800000.
            for (int& c : colour)
                c = std::min(c, alpha);
            to[x] = std::uint32_t(alpha) << 24 | std::uint32_t(colour[0]) << 16 | std::uint32_t(colour[1]) << 8
                | std::uint32_t(colour[2]);
        }
    }
}

} // namespace moldra::psd
