// The bitmaps the tracer reads, and its sample reader.
//
// A TraceBitmap describes raw samples in memory as an image representation
// holds them: a colour space by name, 1 to 16 bits a sample, the samples of
// a pixel side by side (meshed) or one plane after the other (planar), with
// a stated number of bytes a row. The tracer's reader (`pixel`) reads 1, 2,
// 4 and 8 bits a sample of grey (one sample) and RGB (three samples) as
// they stand. Every other layout would be misread by it (more bits than
// eight, CMYK, an alpha sample, a colour space it does not name, black
// drawn as the highest value), so `prepareForTracing` turns those into 8-bit
// grey first, with transparent pixels as the white they show on. It also
// refuses, before anything is allocated, a bitmap larger than the picture
// readers accept or whose rows would lie outside its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moldra {

// The colour-space names a bitmap states.
inline constexpr std::string_view kCalibratedWhiteColorSpace = "CalibratedWhiteColorSpace";
inline constexpr std::string_view kCalibratedBlackColorSpace = "CalibratedBlackColorSpace";
inline constexpr std::string_view kCalibratedRGBColorSpace = "CalibratedRGBColorSpace";
inline constexpr std::string_view kDeviceWhiteColorSpace = "DeviceWhiteColorSpace";
inline constexpr std::string_view kDeviceBlackColorSpace = "DeviceBlackColorSpace";
inline constexpr std::string_view kDeviceRGBColorSpace = "DeviceRGBColorSpace";
inline constexpr std::string_view kDeviceCMYKColorSpace = "DeviceCMYKColorSpace";

struct TraceBitmap {
    std::string colorSpace { kCalibratedWhiteColorSpace };
    int pixelsWide = 0;
    int pixelsHigh = 0;
    // 1, 2, 4, 8 or 16 (16-bit samples in the machine's byte order).
    int bitsPerSample = 8;
    // Colour samples and alpha together.
    int samplesPerPixel = 1;
    // The last sample of a pixel is its coverage (not premultiplied).
    bool hasAlpha = false;
    bool planar = false;
    int bytesPerRow = 0;
    std::span<const std::uint8_t> data;
};

// colorspacetomask: 1 for one sample a pixel (calibrated white or black), 2
// for three colour samples (calibrated RGB, and device CMYK, whose fourth
// sample the reader never reads), 18 for any other name (three colour
// samples and one further sample).
int colorspacetomask(std::string_view colorSpace);

// What the reader needs of a bitmap, filled once per trace.
struct BitmapDescription {
    int mask = 1;
    bool planar = false;
    int width = 0;
    int height = 0;
    int bitsPerSample = 8;
    int samplesPerByte = 1;
    int samplesPerPixel = 1;
    int bytesPerRow = 0;
    int maxValue = 255;
    const std::uint8_t* data = nullptr;
};

// Channel 0, 1 or 2 reads that colour sample; channel 3 the pixel's grey:
// (77 R + 150 G + 29 B) >> 8 for three-sample classes, the sample itself
// for one-sample classes. A position outside the bitmap answers maxValue.
inline int pixel(int x, int y, int channel, const BitmapDescription& bitmap);

// A bitmap the reader reads right: the description, over the given
// bitmap's own data or over the grey copy `owned` (empty when none was
// made).
struct PreparedBitmap {
    PreparedBitmap() = default;
    PreparedBitmap(PreparedBitmap&&) = default;
    PreparedBitmap& operator=(PreparedBitmap&&) = default;
    // A copy would point into the other's grey data.
    PreparedBitmap(const PreparedBitmap&) = delete;
    PreparedBitmap& operator=(const PreparedBitmap&) = delete;

    BitmapDescription description;
    std::vector<std::uint8_t> owned;
};

// The largest bitmap traced: what the picture readers decode.
inline constexpr long long kMaxTracedPixels = 120'000'000;
inline constexpr int kMaxTracedSide = 65535;

// The description the tracer reads, converting a layout the reader would
// misread into 8-bit grey; none, with the reason in `error`, for a bitmap
// too large, of an unknown sample size or sample count, or whose stated rows
// do not lie within its data.
std::optional<PreparedBitmap> prepareForTracing(const TraceBitmap& bitmap, std::string* error = nullptr);

// The grey the reader computes from red, green and blue.
inline int greyOfRGB(int red, int green, int blue)
{
    return (77 * red + 150 * green + 29 * blue) >> 8;
}

namespace trace_detail {

// One sample of the pixel, its first sample in the most significant bits of
// a byte.
inline int sampleOf(int x, int y, int channel, const BitmapDescription& b)
{
    const std::uint8_t* row;
    int index;
    if (b.planar) {
        row = b.data + std::size_t(y + channel * b.height) * std::size_t(b.bytesPerRow);
        index = x;
    } else {
        row = b.data + std::size_t(y) * std::size_t(b.bytesPerRow);
        index = channel + x * b.samplesPerPixel;
    }
    if (b.samplesPerByte == 1)
        return row[index] & b.maxValue;
    const int k = b.samplesPerByte;
    return (row[index / k] >> ((k - 1 - index % k) * b.bitsPerSample)) & b.maxValue;
}

} // namespace trace_detail

inline int pixel(int x, int y, int channel, const BitmapDescription& bitmap)
{
    if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height)
        return bitmap.maxValue;
    if (channel == 3) {
        if (bitmap.mask & 2)
            return greyOfRGB(trace_detail::sampleOf(x, y, 0, bitmap), trace_detail::sampleOf(x, y, 1, bitmap),
                trace_detail::sampleOf(x, y, 2, bitmap));
        return trace_detail::sampleOf(x, y, 0, bitmap);
    }
    return trace_detail::sampleOf(x, y, channel, bitmap);
}

} // namespace moldra
