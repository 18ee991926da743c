/*
 * Turns pictures into plain 8-bit samples and hands them out one row at a time in the pixel layout
 * a writer asks for. A QImage is first converted to grey, RGB or RGBA, and the bitmap then points
 * into that converted copy, which it carries along. Reading a row checks nothing itself: isUsable
 * must have returned true, and y must lie within the height.
 */
#include "platform/sample_bitmap.h"

namespace moldra {

bool SampleBitmap::isUsable() const
{
    if (width <= 0 || height <= 0 || samplesPerPixel < 1 || samplesPerPixel > 4)
        return false;
    // Widened before multiplying, so that a large width times the samples cannot overflow int.
    const qsizetype rowBytes = planar ? qsizetype(width) : qsizetype(width) * samplesPerPixel;
    if (bytesPerRow < rowBytes)
        return false;
    const int planeCount = planar ? samplesPerPixel : 1;
    for (int i = 0; i < planeCount; ++i)
        if (!planes[size_t(i)])
            return false;
    return true;
}

SampleBitmap sampleBitmapOf(const QImage& picture)
{
    SampleBitmap bitmap;
    if (picture.isNull())
        return bitmap;
    if (picture.isGrayscale() && !picture.hasAlphaChannel()) {
        bitmap.pixels = picture.convertToFormat(QImage::Format_Grayscale8);
        bitmap.samplesPerPixel = 1;
    } else if (picture.hasAlphaChannel()) {
        bitmap.pixels = picture.convertToFormat(QImage::Format_RGBA8888);
        bitmap.samplesPerPixel = 4;
    } else {
        bitmap.pixels = picture.convertToFormat(QImage::Format_RGB888);
        bitmap.samplesPerPixel = 3;
    }
    bitmap.width = bitmap.pixels.width();
    bitmap.height = bitmap.pixels.height();
    // Taken from the image, as QImage pads its rows to 4 bytes: 5 RGB pixels fill 15 bytes but
    // take 16.
    bitmap.bytesPerRow = bitmap.pixels.bytesPerLine();
    // constBits does not detach, so the pointer stays on the data that pixels keeps alive.
    bitmap.planes[0] = bitmap.pixels.constBits();
    return bitmap;
}

void readSampleRow(const SampleBitmap& bitmap, int y, int components, std::uint8_t* out)
{
    const int spp = bitmap.samplesPerPixel;
    const qsizetype rowStart = qsizetype(y) * bitmap.bytesPerRow;
    // Sample s of pixel x, wherever the layout keeps it.
    auto sample = [&](int x, int s) -> int {
        if (bitmap.planar)
            return bitmap.planes[size_t(s)][rowStart + x];
        return bitmap.planes[0][rowStart + qsizetype(x) * spp + s];
    };
    const bool colour = spp >= 3;
    const int alphaSample = bitmap.hasAlpha() ? spp - 1 : -1;
    for (int x = 0; x < bitmap.width; ++x) {
        int r = sample(x, 0);
        int g = colour ? sample(x, 1) : r;
        int b = colour ? sample(x, 2) : r;
        const int a = alphaSample >= 0 ? sample(x, alphaSample) : 255;
        if (bitmap.premultiplied && a > 0 && a < 255) {
            // Divides the alpha out again, rounding to nearest: 64 at alpha 128 gives (16320 + 64)
            // / 128 = 128. The cap holds colour samples larger than their alpha at 255.
            r = std::min(255, (r * 255 + a / 2) / a);
            g = std::min(255, (g * 255 + a / 2) / a);
            b = std::min(255, (b * 255 + a / 2) / a);
        }
        std::uint8_t* pixel = out + qsizetype(x) * components;
        switch (components) {
        case 1:
            // The weights add up to 1000 and the 500 rounds: pure red gives (76245 + 500) / 1000 =
            // 76.
            pixel[0] = std::uint8_t(colour ? (r * 299 + g * 587 + b * 114 + 500) / 1000 : r);
            break;
        case 3:
            pixel[0] = std::uint8_t(r);
            pixel[1] = std::uint8_t(g);
            pixel[2] = std::uint8_t(b);
            break;
        default:
            pixel[0] = std::uint8_t(r);
            pixel[1] = std::uint8_t(g);
            pixel[2] = std::uint8_t(b);
            pixel[3] = std::uint8_t(a);
            break;
        }
    }
}

} // namespace moldra
