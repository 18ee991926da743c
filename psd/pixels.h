// Word-by-word work on 32-bit rasters: grounds, and the two result formats.
#pragma once

#include <cstdint>

namespace moldra::psd {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Sets every word of the rectangle to `value`.
void fillWords(std::uint8_t* base, int stride, PixelRect rect, std::uint32_t value);

// dst = src with alpha 0xff (QImage::Format_RGB32, also valid premultiplied).
void copyOpaque(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, PixelRect rect);

// Recovers a premultiplied ARGB word from the same pixel rendered on white
// (read from and replaced in `dst`) and on black (`black`): alpha = 255 minus
// how much the white ground shows through, colour = the pixel on black, which
// is already the colour times its alpha.
void combineWhiteBlack(const std::uint8_t* black, int blackStride, std::uint8_t* dst, int dstStride, PixelRect rect);

} // namespace moldra::psd
