// A bitmap's 8-bit samples as they lie in memory, for the writers that
// compress pictures (JPEG, GIF): grey or RGB, with or without an alpha
// sample, meshed (the samples of a pixel side by side) or planar (one plane a
// sample), and rows as long as the bitmap says, padding included.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>

namespace moldra {

struct SampleBitmap {
    int width = 0;
    int height = 0;
    // 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha.
    int samplesPerPixel = 0;
    // The bytes from the start of one row to the start of the next (of one
    // plane, when planar): at least width x samples (meshed) or width.
    qsizetype bytesPerRow = 0;
    bool planar = false;
    // Meshed: planes[0] only. Planar: one plane a sample, in sample order.
    std::array<const std::uint8_t*, 4> planes {};
    // The alpha samples are premultiplied into the colour ones.
    bool premultiplied = false;
    // Keeps the pixels of a bitmap made from a picture alive.
    QImage pixels;

    bool hasAlpha() const { return samplesPerPixel == 2 || samplesPerPixel == 4; }
    int colorSamples() const { return samplesPerPixel >= 3 ? 3 : 1; }
    // The layout is one the writers can read: sizes positive and rows long
    // enough, every plane given.
    bool isUsable() const;
};

// The samples of a picture: grey pictures as one sample, others as RGB, with
// alpha when the picture has it (straight, not premultiplied). A null picture
// gives an unusable bitmap.
SampleBitmap sampleBitmapOf(const QImage& picture);

// One row of the bitmap as `components` bytes a pixel into `out` (width x
// components bytes): 1 grey (RGB averaged by luminance), 3 RGB, 4 RGBA with
// straight alpha (255 where the bitmap has none). Colour values are taken as
// stored unless the bitmap is premultiplied.
void readSampleRow(const SampleBitmap& bitmap, int y, int components, std::uint8_t* out);

} // namespace moldra
