// The bitmap tracer on small bitmaps of any layout and any settings: the
// first ten bytes choose the size, the sample size, the colour space, alpha,
// planes, the row padding, the two margins and the fill flag; the rest is
// the data, exactly as long as it is. No crash, no read outside the data
// (the sanitizers watch), and no point that is not finite.
#include "webexport/tracer_guts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class FiniteOwner : public moldra::TracerProtocol {
public:
    bool percentageDone(float) override { return true; }
    void moveTo(float x, float y) override { check({ x, y }); }
    void lineTo(float x, float y) override { check({ x, y }); }
    void curveTo(float x1, float y1, float x2, float y2, float x3, float y3) override
    {
        check({ x1, y1, x2, y2, x3, y3 });
    }
    void stroke() override { }
    void closePathAndStroke() override { }
    void closePathAndStrokeWithGrayAndFillWithGray(float stroke, float fill) override { check({ stroke, fill }); }

private:
    static void check(std::initializer_list<float> values)
    {
        for (float v : values)
            if (!std::isfinite(v))
                std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 10)
        return 0;
    static constexpr std::string_view spaces[] { moldra::kCalibratedWhiteColorSpace,
        moldra::kCalibratedBlackColorSpace, moldra::kCalibratedRGBColorSpace, moldra::kDeviceRGBColorSpace,
        moldra::kDeviceCMYKColorSpace, moldra::kDeviceWhiteColorSpace, "NamedColorSpace" };
    static constexpr int bits[] { 1, 2, 4, 8, 16, 3 };
    moldra::TraceBitmap bitmap;
    bitmap.pixelsWide = data[0] % 40;
    bitmap.pixelsHigh = data[1] % 40;
    bitmap.bitsPerSample = bits[data[2] % 6];
    bitmap.colorSpace = std::string(spaces[data[3] % 7]);
    bitmap.hasAlpha = data[4] & 1;
    bitmap.planar = data[4] & 2;
    // The samples the colour space needs, and sometimes one too many.
    const int colour = data[3] % 7 == 2 || data[3] % 7 == 3 ? 3 : data[3] % 7 == 4 ? 4 : 1;
    bitmap.samplesPerPixel = colour + (bitmap.hasAlpha ? 1 : 0) + ((data[4] & 4) ? 1 : 0);
    const int rowBits = bitmap.planar ? bitmap.pixelsWide * bitmap.bitsPerSample
                                      : bitmap.pixelsWide * bitmap.bitsPerSample * bitmap.samplesPerPixel;
    bitmap.bytesPerRow = (rowBits + 7) / 8 + (data[5] % 4) - 1;
    const float margin = float(data[6]) / 64.0f;
    const float curveMargin = float(data[7] % 16) / 2.0f;
    const bool fill = data[8] & 1;
    bitmap.data = std::span<const std::uint8_t>(data + 10, size - 10);
    FiniteOwner owner;
    moldra::TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(bitmap, margin, curveMargin, fill,
        owner);
    return 0;
}
