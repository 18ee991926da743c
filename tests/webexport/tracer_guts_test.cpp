// The bitmap tracer alone, on small bitmaps made here: what it sends for the
// shapes whose traces are worked out by hand, the bitmaps it refuses, every
// sample layout against the 8-bit grey form of the same picture, and random
// bitmaps that must trace to finite points.
#include "webexport/tracer_guts.h"

#include "support/trace_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace moldra {
namespace {

using test::TextBitmap;
using test::TraceLog;

// 15 degrees, as the panel's default gives it.
constexpr float kFifteenDegrees = float(15 * 0.017453277777777776);

// Rows run from the top of the picture down, while the traces count y upward: a pixel in row r of
// a bitmap h rows high is sent with y = h - r. The top-left black pixel here is in column 1, row 1
// of 4, so its contour opens with "moveTo 1 3".
const std::vector<const char*> kRectangle { ".....", ".###.", ".###.", "....." };
const std::vector<const char*> kRing { "......", "..##..", ".#..#.", ".#..#.", "..#.#.", "......" };

// The table fills this by position, so a field added or moved in the middle shifts the values of
// the rows below; new fields belong at the end or need the whole table edited.
struct Case {
    const char* name;
    std::vector<const char*> rows;
    // An angle in radians. A larger margin absorbs more turns of the boundary: the rectangle has a
    // vertex at (3, 2) with 0, at (2, 2) with 15 degrees and none with 1e6.
    float margin = kFifteenDegrees;
    // A distance in pixels that a run may bow away from its chord and still be sent as a line. The
    // rectangle's bow of 1.41 stays a lineTo at 4 and becomes a curveTo at 0.
    float curveMargin = 4;
    bool fill = false;
    // 0 lets the trace run to its end. With 2 the trace stops at its second progress report: that
    // report is still logged, but no moveTo and no closing "progress 1" follow it.
    int cancelAt = 0;
    TraceOutcome outcome = TraceOutcome::Finished;
    std::vector<std::string> lines;
};

TEST(TracerGutsTest, SendsTheOperationsOfEachShape)
{
    const std::vector<Case> cases {
        { "all white", { "....", "....", "...." }, kFifteenDegrees, 4, false, 0, TraceOutcome::Finished,
            { "progress 0", "progress 1" } },
        // Starts at the top-left pixel, goes right first (clockwise on
        // screen) and closes back on it; one vertex where the boundary
        // turns down and back.
        { "rectangle", kRectangle, kFifteenDegrees, 4, false, 0, TraceOutcome::Finished,
            { "progress 0", "progress 0.3", "moveTo 1 3", "lineTo 2 2", "closePath", "progress 1" } },
        { "rectangle filled with the grey below its start", kRectangle, kFifteenDegrees, 4, true, 0,
            TraceOutcome::Finished, { "progress 0", "progress 0.3", "moveTo 1 3", "lineTo 2 2", "fill 0 0", "progress 1" } },
        { "margin 0: every turn is a vertex", kRectangle, 0, 4, false, 0, TraceOutcome::Finished,
            { "progress 0", "progress 0.3", "moveTo 1 3", "lineTo 3 2", "closePath", "progress 1" } },
        { "huge margin: no vertex", kRectangle, 1e6f, 4, false, 0, TraceOutcome::Finished,
            { "progress 0", "progress 0.3", "moveTo 1 3", "closePath", "progress 1" } },
        // The run's farthest point (3, 1) is 1.41 pixels off the chord:
        // control points a third of that off it, 0.1875 chords along it.
        { "curve margin 0: the vertex is a curve", kRectangle, kFifteenDegrees, 0, false, 0, TraceOutcome::Finished,
            { "progress 0", "progress 0.3", "moveTo 1 3", "curveTo 2.854 2.479 2.479 2.854 2 2", "closePath",
                "progress 1" } },
        // Outside the bitmap is background: the same rectangle without
        // its white frame traces the same, one pixel down and left.
        { "on the border", { "###", "###" }, kFifteenDegrees, 4, false, 0, TraceOutcome::Finished,
            { "progress 0", "progress 0", "moveTo 0 2", "lineTo 1 1", "closePath", "progress 1" } },
        { "a line of three starts at its second pixel", { ".....", ".###.", "....." }, kFifteenDegrees, 4, false, 0,
            TraceOutcome::Finished, { "progress 0", "progress 0.4667", "moveTo 2 2", "closePath", "progress 1" } },
        { "a line of two is never traced", { "....", ".##.", "...." }, kFifteenDegrees, 4, false, 0,
            TraceOutcome::Finished, { "progress 0", "progress 1" } },
        { "a single pixel is never traced", { "...", ".#.", "..." }, kFifteenDegrees, 4, false, 0,
            TraceOutcome::Finished, { "progress 0", "progress 1" } },
        { "a column traced down and back up", { "...", ".#.", ".#.", ".#.", "..." }, kFifteenDegrees, 4, false, 0,
            TraceOutcome::Finished, { "progress 0", "progress 0.2667", "moveTo 1 4", "closePath", "progress 1" } },
        // The ring comes back to the vertex at (4, 2) and leaves it again:
        // a segment from that vertex to itself, sent straight (a curve
        // would have no chord to bend from). The second contour starts at
        // (1, 3) and steps at once into the ring's start, entered twice:
        // it ends open.
        { "a segment back onto its vertex; a boundary into pixels entered twice", kRing, kFifteenDegrees, 4, false,
            0, TraceOutcome::Finished,
            { "progress 0", "progress 0.3611", "moveTo 1 4", "lineTo 2 5", "lineTo 4 4", "lineTo 4 4", "lineTo 2 5",
                "closePath", "progress 0.5278", "moveTo 1 3", "stroke", "progress 1" } },
        { "the same with curves", kRing, kFifteenDegrees, 0, false, 0, TraceOutcome::Finished,
            { "progress 0", "progress 0.3611", "moveTo 1 4", "lineTo 2 5", "curveTo 3.308 4.679 2.558 5.054 4 4",
                "lineTo 4 4", "curveTo 3.308 4.679 2.558 5.054 2 5", "closePath", "progress 0.5278", "moveTo 1 3",
                "stroke", "progress 1" } },
        { "cancelled before the first contour", kRectangle, kFifteenDegrees, 4, false, 2, TraceOutcome::Cancelled,
            { "progress 0", "progress 0.3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBitmap bitmap(c.rows);
        TraceLog log;
        log.cancelAt = c.cancelAt;
        EXPECT_EQ(TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(bitmap.bitmap, c.margin,
                      c.curveMargin, c.fill, log),
            c.outcome);
        // Order, count and number format must all match. The progress sent before a moveTo is the
        // start pixel's place in a row-by-row scan, divided by the number of pixels: in the 5 by 4
        // rectangle the start is at index 1 * 5 + 1 = 6, and 6 / 20 gives 0.3. For the ring's
        // second contour it is (3 * 6 + 1) / 36 = 0.5278.
        EXPECT_EQ(log.lines, c.lines);
    }
}

TEST(TracerGutsTest, RefusesBitmapsItCannotReadWithinTheirDataBeforeSendingAnything)
{
    // The bitmaps below are views into this one buffer, so it must stay alive and keep its size
    // until the last trace. No case may pass a size above 64, as the span is built without a
    // check.
    std::vector<std::uint8_t> data(64, 0);
    // Fills in what the cases vary; hasAlpha and planar keep their defaults, so the sample count
    // alone has to agree with the colour space.
    const auto bitmap = [&](int w, int h, int bits, int samples, int bytesPerRow, std::string_view space,
                            std::size_t size) {
        TraceBitmap b;
        b.colorSpace = std::string(space);
        b.pixelsWide = w;
        b.pixelsHigh = h;
        b.bitsPerSample = bits;
        b.samplesPerPixel = samples;
        b.bytesPerRow = bytesPerRow;
        b.data = std::span<const std::uint8_t>(data.data(), size);
        return b;
    };
    // Several cases are off in one respect only. Eight rows of 8 bytes need 64 bytes where 63 are
    // given; 8 RGB pixels need 24 bytes a row where 8 are given; the three-bit case has room
    // enough for its rows and its data, so only the depth can be refused.
    const struct {
        const char* name;
        TraceBitmap bitmap;
    } cases[] {
        { "wider than any picture read", bitmap(70000, 1, 8, 1, 70000, kCalibratedWhiteColorSpace, 64) },
        { "more pixels than any picture read", bitmap(20000, 20000, 1, 1, 2500, kCalibratedWhiteColorSpace, 64) },
        { "rows longer than the data", bitmap(8, 8, 8, 1, 8, kCalibratedWhiteColorSpace, 63) },
        { "rows shorter than the pixels", bitmap(8, 2, 8, 3, 8, kCalibratedRGBColorSpace, 64) },
        { "three bits a sample", bitmap(4, 4, 3, 1, 4, kCalibratedWhiteColorSpace, 64) },
        { "samples that do not fit the colour space", bitmap(4, 4, 8, 2, 8, kCalibratedRGBColorSpace, 64) },
        { "a colour space of no known kind", bitmap(4, 4, 8, 1, 4, "PatternColorSpace", 64) },
        { "a negative size", bitmap(-4, 4, 8, 1, 4, kCalibratedWhiteColorSpace, 64) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceLog log;
        std::string error;
        EXPECT_EQ(TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(c.bitmap, kFifteenDegrees, 4,
                      false, log, &error),
            TraceOutcome::Refused);
        // Not even "progress 0" may reach the owner, so the checks have to come before the first
        // report.
        EXPECT_TRUE(log.lines.empty());
        // Only the presence of a message is checked, not its wording or which check produced it.
        EXPECT_FALSE(error.empty());
    }
    // A bitmap without pixels scans nothing and is done.
    TraceLog log;
    // Zero width is not an error, unlike the negative width above: the empty span is accepted and
    // the owner still gets both the opening and the closing report.
    EXPECT_EQ(TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(
                  bitmap(0, 5, 8, 1, 0, kCalibratedWhiteColorSpace, 0), kFifteenDegrees, 4, false, log),
        TraceOutcome::Finished);
    EXPECT_EQ(log.lines, (std::vector<std::string> { "progress 0", "progress 1" }));
}

// ----- Sample layouts ----------------------------------------------------------------------------

// A black-and-white picture; 'o' is black but fully transparent where the
// layout has alpha, and white where it has none.
const std::vector<const char*> kPicture {
    "..........",
    ".####.....",
    ".####..oo.",
    ".####..oo.",
    "......#...",
    ".....###..",
    "....#####.",
    "..........",
};

// How ink is written into samples, kept apart from the colour space's name because two names,
// calibrated and device RGB, share one encoding. White stores black as 0, Black stores it as the
// largest value.
enum class Model { White, Black, RGB, CMYK };

struct Layout {
    const char* name;
    std::string_view space;
    Model model;
    int bits;
    bool alpha = false;
    // Planar keeps each sample, alpha included, in a plane of its own, one after another;
    // otherwise a pixel's samples lie side by side.
    bool planar = false;
};

// Colour samples only; the encoder adds one more for alpha.
int colourSamples(Model model)
{
    return model == Model::RGB ? 3 : model == Model::CMYK ? 4 : 1;
}

// The picture in the layout, each row one byte longer than it needs.
struct EncodedPicture {
    std::vector<std::uint8_t> data;
    TraceBitmap bitmap;

    explicit EncodedPicture(const Layout& layout)
    {
        // The width comes from the first row alone, so the picture's rows must all have the same
        // length.
        const int w = int(std::strlen(kPicture[0])), h = int(kPicture.size());
        const int spp = colourSamples(layout.model) + (layout.alpha ? 1 : 0);
        const int bits = layout.bits;
        const int perRowBits = layout.planar ? w * bits : w * bits * spp;
        // Bits are rounded up to whole bytes before the spare byte is added: 10 grey pixels of 1
        // bit take 2 bytes and get 3, 10 RGB pixels of 1 bit take 4 and get 5. A reader that works
        // out the stride from the width instead of using bytesPerRow would drift from the second
        // row on.
        const int bytesPerRow = (perRowBits + 7) / 8 + 1;
        const int planes = layout.planar ? spp : 1;
        // The zeros matter: put() ORs samples shorter than 16 bits into their byte, so old bits
        // would mix with the new ones.
        data.assign(std::size_t(bytesPerRow) * h * planes, 0);
        const unsigned max = (1u << bits) - 1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = kPicture[std::size_t(y)][x];
                const bool transparent = c == 'o' && layout.alpha;
                // A transparent pixel is given black ink on purpose. A reader that ignored alpha
                // would see a black square there, and its trace would differ from the expected
                // one, where those pixels are white.
                const bool black = c == '#' || transparent;
                std::vector<unsigned> samples;
                switch (layout.model) {
                case Model::White:
                    samples = { black ? 0 : max };
                    break;
                case Model::Black:
                    samples = { black ? max : 0 };
                    break;
                case Model::RGB:
                    samples = { black ? 0 : max, black ? 0 : max, black ? 0 : max };
                    break;
                case Model::CMYK:
                    // Black is made with the fourth ink alone, and white is no ink at all.
                    samples = { 0, 0, 0, black ? max : 0 };
                    break;
                }
                // Alpha goes last, after the colours, in both the planar and the interleaved form.
                if (layout.alpha)
                    samples.push_back(transparent ? 0 : max);
                // For a planar layout the plane is turned into a row offset. The alpha (s = 3) of
                // the RGBA pixel at x = 2, y = 1 goes to row 3 * 8 + 1 = 25, index 2; interleaved
                // it goes to row 1, index 2 * 4 + 3 = 11.
                for (int s = 0; s < spp; ++s)
                    put(layout.planar ? std::size_t(s * h + y) : std::size_t(y), layout.planar ? x : x * spp + s,
                        bytesPerRow, bits, samples[std::size_t(s)]);
            }
        bitmap.colorSpace = std::string(layout.space);
        bitmap.pixelsWide = w;
        bitmap.pixelsHigh = h;
        bitmap.bitsPerSample = bits;
        bitmap.samplesPerPixel = spp;
        bitmap.hasAlpha = layout.alpha;
        bitmap.planar = layout.planar;
        bitmap.bytesPerRow = bytesPerRow;
        // A view of the vector above, not a copy: data must not be resized from here on.
        bitmap.data = data;
    }
    // A copied object would have its own data, but its bitmap would still point into the
    // original's.
    EncodedPicture(const EncodedPicture&) = delete;

    void put(std::size_t row, int index, int bytesPerRow, int bits, unsigned value)
    {
        std::uint8_t* at = data.data() + row * std::size_t(bytesPerRow);
        if (bits == 16) {
            const std::uint16_t v = std::uint16_t(value);
            // The extra byte makes the 16-bit strides odd, so every other row starts at an odd
            // offset; memcpy writes there without needing alignment. The value is stored in the
            // machine's own byte order.
            std::memcpy(at + index * 2, &v, 2);
            return;
        }
        // Samples per byte, the first in the highest bits. At 2 bits, k is 4 and index 5 lands in
        // byte 1, shifted left by (4 - 1 - 1) * 2 = 4. At 8 bits, k is 1 and the shift is 0.
        const int k = 8 / bits;
        at[index / k] |= std::uint8_t(value << ((k - 1 - index % k) * bits));
    }
};

// Returns the path operations without progress reports. A wrong outcome is recorded as a failure
// but does not stop the test, so the caller still compares the lines.
std::vector<std::string> traced(const TraceBitmap& bitmap, bool fill)
{
    TraceLog log;
    log.recordProgress = false;
    EXPECT_EQ(TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(bitmap, kFifteenDegrees, 1, fill,
                  log),
        TraceOutcome::Finished);
    return log.lines;
}

TEST(TracerGutsTest, EveryLayoutTracesAsTheEightBitGreyFormOfItsPicture)
{
    std::vector<const char*> greyRows;
    std::vector<std::string> whiteForTransparent;
    for (const char* row : kPicture) {
        std::string r(row);
        std::replace(r.begin(), r.end(), 'o', '.');
        whiteForTransparent.push_back(r);
    }
    // The pointers are taken in a second loop, once all strings are in place: growing the vector
    // moves its strings, and c_str() of a short string held inside the object would then dangle.
    for (const std::string& r : whiteForTransparent)
        greyRows.push_back(r.c_str());
    TextBitmap grey(greyRows);
    const std::vector<std::string> expected = traced(grey.bitmap, true);
    // Makes sure the reference holds both black shapes, the rectangle and the triangle. If it were
    // empty, layouts that traced nothing would compare equal and pass.
    ASSERT_GE(std::count(expected.begin(), expected.end(), "fill 0 0"), 2);

    const Layout layouts[] {
        { "grey 1 bit", kCalibratedWhiteColorSpace, Model::White, 1 },
        { "grey 2 bits", kCalibratedWhiteColorSpace, Model::White, 2 },
        { "grey 4 bits", kCalibratedWhiteColorSpace, Model::White, 4 },
        { "grey 8 bits planar", kCalibratedWhiteColorSpace, Model::White, 8, false, true },
        { "grey 16 bits", kCalibratedWhiteColorSpace, Model::White, 16 },
        { "grey with alpha", kCalibratedWhiteColorSpace, Model::White, 8, true },
        { "black is one, 1 bit", kCalibratedBlackColorSpace, Model::Black, 1 },
        { "RGB 1 bit", kCalibratedRGBColorSpace, Model::RGB, 1 },
        { "RGB 4 bits planar", kCalibratedRGBColorSpace, Model::RGB, 4, false, true },
        { "RGB 8 bits", kCalibratedRGBColorSpace, Model::RGB, 8 },
        { "RGB 16 bits", kCalibratedRGBColorSpace, Model::RGB, 16 },
        { "RGBA 8 bits", kCalibratedRGBColorSpace, Model::RGB, 8, true },
        { "RGBA 8 bits planar", kCalibratedRGBColorSpace, Model::RGB, 8, true, true },
        { "RGBA 16 bits", kCalibratedRGBColorSpace, Model::RGB, 16, true },
        { "device RGB", kDeviceRGBColorSpace, Model::RGB, 8 },
        { "CMYK 8 bits", kDeviceCMYKColorSpace, Model::CMYK, 8 },
        { "CMYK 8 bits planar with alpha", kDeviceCMYKColorSpace, Model::CMYK, 8, true, true },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        EncodedPicture picture(layout);
        EXPECT_EQ(traced(picture.bitmap, true), expected);
    }
}

TEST(TracerGutsTest, RandomBitmapsTraceToFinitePointsWithEverySetting)
{
    // A fixed seed, and remainders instead of library distributions, give the same bitmaps on
    // every platform, so the round number in a failure is enough to find the bitmap again.
    std::mt19937 random(42);
    for (int round = 0; round < 400; ++round) {
        // Sizes from 1 to 12 include bitmaps one pixel wide or high, where each pixel is on the
        // border.
        const int w = 1 + int(random() % 12), h = 1 + int(random() % 12);
        std::vector<std::uint8_t> data(std::size_t(w * h));
        // Two to four evenly spaced greys, from 0 to 255: with 3 the values are 0, 127 and 255,
        // with 4 they are 0, 85, 170 and 255.
        const int greys = 2 + int(random() % 3);
        for (std::uint8_t& v : data)
            v = std::uint8_t(255 * (random() % std::uint32_t(greys)) / std::uint32_t(greys - 1));
        TraceBitmap bitmap;
        bitmap.pixelsWide = w;
        bitmap.pixelsHigh = h;
        bitmap.bytesPerRow = w;
        bitmap.data = data;
        const float margins[] { 0, kFifteenDegrees, 3 };
        const float curves[] { 0, 1, 4 };
        TraceLog log;
        // The margin changes each round, the curve margin every third and the fill every second,
        // so any 18 rounds in a row cover all 3 * 3 * 2 settings. Round 5, for example, takes
        // margin 3, curve margin 1 and no fill.
        EXPECT_EQ(TracerGuts::instance().traceImageRepMarginCurveMarginFillItForOwner(bitmap, margins[round % 3],
                      curves[(round / 3) % 3], round % 2 == 0, log),
            TraceOutcome::Finished);
        // Stops at the first bad round, since later ones would add little to the report.
        ASSERT_FALSE(log.nonFinite) << "round " << round;
    }
}

} // namespace
} // namespace moldra
