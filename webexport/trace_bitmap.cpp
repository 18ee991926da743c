/*
 * Turns a bitmap of a stated layout into the form the tracer reads. prepareForTracing names the
 * colour model, has the layout checked, and then either points the description at the caller's
 * samples or fills a buffer of its own with one grey byte per pixel. The check must come first,
 * because the sample reader indexes the data without testing bounds.
 */
#include "webexport/trace_bitmap.h"

#include "platform/failure_reason.h"

#include <algorithm>
#include <cstring>

namespace moldra {

// prepareForTracing asks this only for calibrated white and calibrated RGB, so it gets 1 or 2
// there; names not listed here, the device white and RGB ones among them, give 18.
int colorspacetomask(std::string_view colorSpace)
{
    if (colorSpace == kCalibratedBlackColorSpace || colorSpace == kCalibratedWhiteColorSpace)
        return 1;
    if (colorSpace == kCalibratedRGBColorSpace || colorSpace == kDeviceCMYKColorSpace)
        return 2;
    return 16 | 2;
}

namespace {

enum class ColorModel { White, Black, RGB, CMYK, Unknown };

ColorModel colorModel(std::string_view name)
{
    if (name == kCalibratedWhiteColorSpace || name == kDeviceWhiteColorSpace)
        return ColorModel::White;
    if (name == kCalibratedBlackColorSpace || name == kDeviceBlackColorSpace)
        return ColorModel::Black;
    if (name == kCalibratedRGBColorSpace || name == kDeviceRGBColorSpace)
        return ColorModel::RGB;
    if (name == kDeviceCMYKColorSpace)
        return ColorModel::CMYK;
    return ColorModel::Unknown;
}

// Counts colour samples without alpha; 0 for an unknown model, which checkLayout has refused
// before it compares the count.
int colorSamples(ColorModel model)
{
    switch (model) {
    case ColorModel::White:
    case ColorModel::Black:
        return 1;
    case ColorModel::RGB:
        return 3;
    case ColorModel::CMYK:
        return 4;
    case ColorModel::Unknown:
        break;
    }
    return 0;
}

// Whether the stated layout lies within the data and within the limits.
bool checkLayout(const TraceBitmap& b, ColorModel model, std::string* error)
{
    if (b.pixelsWide < 0 || b.pixelsHigh < 0)
        return failWithReason(error, "The bitmap has a negative size.");
    // Bounds both sides before the products further down are formed; the product here is taken in
    // long long so that it cannot overflow int.
    if (b.pixelsWide > kMaxTracedSide || b.pixelsHigh > kMaxTracedSide
        || (long long)b.pixelsWide * b.pixelsHigh > kMaxTracedPixels)
        return failWithReason(error, "The bitmap is too large to trace.");
    const int bits = b.bitsPerSample;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        return failWithReason(error, "The bitmap's sample size cannot be traced.");
    if (model == ColorModel::Unknown)
        return failWithReason(error, "The bitmap's colour space cannot be traced.");
    if (b.samplesPerPixel != colorSamples(model) + (b.hasAlpha ? 1 : 0))
        return failWithReason(error, "The bitmap's samples do not match its colour space.");
    // An empty bitmap passes whatever its row length and data, since no sample of it is read.
    if (b.pixelsWide == 0 || b.pixelsHigh == 0)
        return true;
    // Bits in one row, of a single plane when planar. Ten pixels of three 1-bit samples take 30
    // bits, so 4 bytes when meshed, but 10 bits, so 2 bytes, in each plane.
    const long long perRow = b.planar ? (long long)b.pixelsWide * bits : (long long)b.pixelsWide * bits * b.samplesPerPixel;
    if (b.bytesPerRow < (perRow + 7) / 8)
        return failWithReason(error, "The bitmap's rows are shorter than its pixels.");
    const long long planes = b.planar ? b.samplesPerPixel : 1;
    if ((long long)b.bytesPerRow * b.pixelsHigh * planes > (long long)b.data.size())
        return failWithReason(error, "The bitmap's data is shorter than its rows.");
    return true;
}

// A sample of any stated layout, scaled to 0..255.
int sample8(const TraceBitmap& b, int x, int y, int s)
{
    const std::uint8_t* row;
    long long index;
    if (b.planar) {
        // Planes follow one another, each pixelsHigh rows long, so sample s starts s * pixelsHigh
        // rows into the data.
        row = b.data.data() + (std::size_t(s) * std::size_t(b.pixelsHigh) + std::size_t(y)) * std::size_t(b.bytesPerRow);
        index = x;
    } else {
        row = b.data.data() + std::size_t(y) * std::size_t(b.bytesPerRow);
        index = (long long)x * b.samplesPerPixel + s;
    }
    switch (b.bitsPerSample) {
    case 16: {
        std::uint16_t v;
        // Copied rather than read through a pointer, as the row may not be aligned for 16 bits;
        // the bytes are taken in the machine's own order.
        std::memcpy(&v, row + index * 2, sizeof v);
        return (v * 255 + 32767) / 65535;
    }
    case 8:
        return row[index];
    default: {
        const int bits = b.bitsPerSample, k = 8 / bits, max = (1 << bits) - 1;
        // The first sample of a byte lies in its highest bits. With 2 bits and index 5, k is 4:
        // byte 1 is shifted right by 4. A value of 2 then scales to (510 + 1) / 3 = 170.
        const int v = (row[index / k] >> ((k - 1 - index % k) * bits)) & max;
        return (v * 255 + max / 2) / max;
    }
    }
}

// The pixel's grey on white.
int greyOnWhite(const TraceBitmap& b, ColorModel model, int x, int y)
{
    int grey = 255;
    switch (model) {
    case ColorModel::White:
        grey = sample8(b, x, y, 0);
        break;
    case ColorModel::Black:
        // Black counts ink, so 0 is white and the scale is turned round.
        grey = 255 - sample8(b, x, y, 0);
        break;
    case ColorModel::RGB:
        grey = greyOfRGB(sample8(b, x, y, 0), sample8(b, x, y, 1), sample8(b, x, y, 2));
        break;
    case ColorModel::CMYK: {
        const int k = sample8(b, x, y, 3);
        // Black is added to each ink and the sum capped at 255: cyan 100 with black 50 leaves 105
        // of red, while 200 with 100 leaves 0.
        const auto ink = [&](int s) { return 255 - std::min(255, sample8(b, x, y, s) + k); };
        grey = greyOfRGB(ink(0), ink(1), ink(2));
        break;
    }
    case ColorModel::Unknown:
        break;
    }
    if (b.hasAlpha) {
        const int alpha = sample8(b, x, y, b.samplesPerPixel - 1);
        // Alpha is the last sample and mixes the grey with white, 127 rounding to the nearest:
        // grey 0 at alpha 128 gives 127. The colour samples are taken as not yet multiplied by
        // alpha.
        grey = (grey * alpha + 255 * (255 - alpha) + 127) / 255;
    }
    return grey;
}

// True when the samples can be handed on without conversion: calibrated white or RGB, at most 8
// bits, no alpha. Device spaces, black and CMYK go through greyOnWhite.
bool readAsItStands(const TraceBitmap& b, ColorModel model)
{
    if (b.bitsPerSample > 8 || b.hasAlpha)
        return false;
    return (b.colorSpace == kCalibratedWhiteColorSpace && model == ColorModel::White)
        || (b.colorSpace == kCalibratedRGBColorSpace && model == ColorModel::RGB);
}

} // namespace

std::optional<PreparedBitmap> prepareForTracing(const TraceBitmap& b, std::string* error)
{
    const ColorModel model = colorModel(b.colorSpace);
    if (!checkLayout(b, model, error))
        return std::nullopt;
    PreparedBitmap prepared;
    BitmapDescription& d = prepared.description;
    d.width = b.pixelsWide;
    d.height = b.pixelsHigh;
    if (d.width == 0 || d.height == 0) {
        // One zero side makes both zero, so 0 by 5 is described as 0 by 0, with no data set.
        d.width = d.height = 0;
        return prepared;
    }
    if (readAsItStands(b, model)) {
        d.mask = colorspacetomask(b.colorSpace);
        d.planar = b.planar;
        d.bitsPerSample = b.bitsPerSample;
        // Exact, as only 1, 2, 4 or 8 bits get here.
        d.samplesPerByte = 8 / b.bitsPerSample;
        d.samplesPerPixel = b.samplesPerPixel;
        d.bytesPerRow = b.bytesPerRow;
        d.maxValue = (1 << b.bitsPerSample) - 1;
        // Borrowed, not copied: the caller's bitmap must outlive the prepared one and keep its
        // data unchanged in place.
        d.data = b.data.data();
        return prepared;
    }
    // Sized once, before its address is taken; growing it later could move the bytes away from
    // under the description.
    prepared.owned.resize(std::size_t(d.width) * std::size_t(d.height));
    std::uint8_t* out = prepared.owned.data();
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            *out++ = std::uint8_t(greyOnWhite(b, model, x, y));
    // Grey as for the white colour space, rows without padding. The fields not set here keep the
    // defaults of BitmapDescription.
    d.mask = 1;
    d.bytesPerRow = d.width;
    d.data = prepared.owned.data();
    return prepared;
}

} // namespace moldra
