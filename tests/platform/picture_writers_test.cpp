// The JPEG and GIF writers: bitmaps of every layout (grey, grey with alpha,
// RGB, RGBA, rows padded, planes apart) are written and read back with the
// program's own readers, at the size and quality asked; a GIF keeps up to 255
// flat colours exactly, takes its transparency from alpha alone, and brings
// a picture of many colours close with each entry the mean of its pixels.
#include "platform/gif_writer.h"
#include "platform/image_rep.h"
#include "platform/jpeg_writer.h"

#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace moldra {
namespace {

// A bitmap of the test pattern in one layout, owning its bytes.
struct OwnedBitmap {
    // The plane pointers in `bitmap` point into these buffers. Moving an OwnedBitmap keeps them
    // valid, as the inner vectors keep their storage; in a copy they would still point at the
    // bytes of the original.
    std::vector<std::vector<std::uint8_t>> planes;
    SampleBitmap bitmap;
};

// Fills a bitmap with the pattern, sample by sample. Colour or grey comes first and alpha, if
// there is one, last; `padding` is the number of spare bytes at the end of a row, in every plane
// when the bitmap is planar.
OwnedBitmap patternBitmap(int width, int height, int samples, int padding, bool planar)
{
    OwnedBitmap owned;
    SampleBitmap& b = owned.bitmap;
    b.width = width;
    b.height = height;
    b.samplesPerPixel = samples;
    b.planar = planar;
    // For a width of 37, RGB with 7 bytes of padding gives 37 * 3 + 7 = 118, while a plane with 3
    // bytes of padding gives 37 + 3 = 40.
    b.bytesPerRow = (planar ? width : width * samples) + padding;
    const int planeCount = planar ? samples : 1;
    // Padding bytes keep the value 0xEE, since the loops below write samples only. A writer that
    // took them for pixels would shift the rows that follow.
    owned.planes.assign(size_t(planeCount), std::vector<std::uint8_t>(size_t(b.bytesPerRow) * size_t(height), 0xEE));
    const bool alpha = samples == 2 || samples == 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QColor c = test::patternColor(x, y, width, height, false);
            std::vector<int> values;
            if (samples >= 3)
                values = { c.red(), c.green(), c.blue() };
            else
                values = { c.green() };
            // The left half is opaque and the right half has alpha 128, just over half of 255. At
            // width 37 the right half starts at x = 18.
            if (alpha)
                values.push_back(x < width / 2 ? 255 : 128);
            for (int s = 0; s < samples; ++s) {
                // In planes, sample s has its own buffer and x counts bytes; otherwise the samples
                // of a pixel lie side by side. With rows of 118 bytes, the green of pixel (2, 1)
                // in RGB is at 118 + 2 * 3 + 1 = 125.
                if (planar)
                    owned.planes[size_t(s)][size_t(y) * size_t(b.bytesPerRow) + size_t(x)] = std::uint8_t(values[size_t(s)]);
                else
                    owned.planes[0][size_t(y) * size_t(b.bytesPerRow) + size_t(x) * size_t(samples) + size_t(s)] =
                        std::uint8_t(values[size_t(s)]);
            }
        }
    // Pointers are taken once the buffers have their final size; resizing one afterwards could
    // leave its pointer dangling.
    for (int i = 0; i < planeCount; ++i)
        b.planes[size_t(i)] = owned.planes[size_t(i)].data();
    return owned;
}

struct LayoutCase {
    const char* name;
    int samples;
    int padding;
    bool planar;
};

// Shared by the JPEG and the GIF test. The padded cases make bytesPerRow differ from the bytes the
// samples need, so a writer that works out the row length from the width alone fails on them.
const LayoutCase layouts[] = {
    { "grey", 1, 0, false },
    { "grey and alpha", 2, 0, false },
    { "RGB", 3, 0, false },
    { "RGBA", 4, 0, false },
    { "RGB with padded rows", 3, 7, false },
    { "RGBA in planes, padded", 4, 3, true },
};

// The largest channel difference from the pattern (colour only; grey
// bitmaps hold the pattern's green).
int largestDifference(const QImage& read, int samples)
{
    int largest = 0;
    for (int y = 0; y < read.height(); y += 2)
        for (int x = 0; x < read.width(); x += 2) {
            // The pattern is computed for the size of the image read, so the result means
            // something only if that is also the size written; the callers check the size first.
            const QColor want = test::patternColor(x, y, read.width(), read.height(), false);
            const QColor got = QColor::fromRgba(qUnpremultiply(read.pixel(x, y)));
            if (samples >= 3)
                largest = std::max({ largest, std::abs(want.red() - got.red()), std::abs(want.green() - got.green()),
                    std::abs(want.blue() - got.blue()) });
            else
                largest = std::max({ largest, std::abs(want.green() - got.red()), std::abs(got.red() - got.blue()) });
        }
    return largest;
}

TEST(PictureWriters, JPEGOfEveryLayoutReadsBackAtTheQualityAsked)
{
    for (const LayoutCase& c : layouts) {
        SCOPED_TRACE(c.name);
        const OwnedBitmap owned = patternBitmap(37, 21, c.samples, c.padding, c.planar);
        for (int quality : { 40, 92 }) {
            SCOPED_TRACE(quality);
            QString error;
            const QByteArray data = writeJPEGData(owned.bitmap, quality, &error);
            ASSERT_FALSE(data.isNull()) << error.toStdString();
            const std::shared_ptr<BitmapImageRep> read = readJPEGData(data, 1, &error);
            ASSERT_TRUE(read) << error.toStdString();
            EXPECT_EQ(read->pixels().size(), QSize(37, 21));
            EXPECT_EQ(read->layout().colorSpace, c.samples >= 3 ? QStringLiteral("RGB") : QStringLiteral("Gray"));
            EXPECT_FALSE(read->hasAlpha()) << "the alpha sample is dropped";
            // The factor read back must follow the request: 38 to 42 for quality 40, 90 to 94 for
            // 92. One fixed quality could not satisfy both.
            EXPECT_NEAR(read->layout().compressionFactor, quality, 2);
            // Alpha samples skipped and rows at their own offsets: a skew
            // or an overread would tear the pattern far beyond JPEG's loss.
            EXPECT_LT(largestDifference(read->pixels(), c.samples), quality > 50 ? 24 : 48);
        }
    }
}

TEST(PictureWriters, GIFOfEveryLayoutKeepsItsSizeAndTransparencyFromAlpha)
{
    for (const LayoutCase& c : layouts) {
        SCOPED_TRACE(c.name);
        const OwnedBitmap owned = patternBitmap(37, 21, c.samples, c.padding, c.planar);
        QString error;
        const QByteArray data = writeGIFData(owned.bitmap, true, &error);
        ASSERT_FALSE(data.isNull()) << error.toStdString();
        const std::shared_ptr<BitmapImageRep> read = readGIFData(data, 1, &error);
        ASSERT_TRUE(read) << error.toStdString();
        const QImage& pixels = read->pixels();
        ASSERT_EQ(pixels.size(), QSize(37, 21));
        // Half opaque counts as opaque: alpha 128 of the right half stays.
        EXPECT_EQ(qAlpha(pixels.pixel(30, 10)), 255);
        EXPECT_EQ(read->hasAlpha(), false) << "nothing under half opaque";
        // More than 255 colours are reduced; a skewed row would be far off.
        EXPECT_LT(largestDifference(pixels, c.samples), 48);
    }
}

// Flat colours in bands: #800080 of the picture's own, white, black and
// more, half of them behind clear pixels.
QImage flatColours(int colours, bool clearBand)
{
    // One column per colour, eight rows high. The clear band takes rows 6 and 7, so every colour
    // still shows in rows 0 to 5.
    QImage picture(colours, 8, QImage::Format_ARGB32);
    for (int x = 0; x < colours; ++x) {
        // From x = 2 on, red is x itself, which keeps the columns distinct up to 256 of them; x =
        // 2 gives (2, 253, 14). Beyond that red would wrap around and colours could repeat.
        const QRgb colour = x == 0 ? qRgb(0x80, 0, 0x80) : x == 1 ? qRgb(255, 255, 255) : qRgb(x, 255 - x, (x * 7) & 255);
        for (int y = 0; y < 8; ++y)
            picture.setPixel(x, y, clearBand && y >= 6 ? qRgba(10, 20, 30, 0) : colour);
    }
    return picture;
}

TEST(PictureWriters, GIFKeepsFlatColoursExactAndOnlyClearPixelsTransparent)
{
    struct Case {
        int colours;
        bool clear;
    };
    // 255 colours with a transparent entry, and 256 without one, both fill the 256 entries a GIF
    // colour table can hold; 3 colours leave most of a table free.
    for (const Case c : { Case { 255, true }, Case { 256, false }, Case { 3, true } }) {
        SCOPED_TRACE(c.colours);
        const QImage picture = flatColours(c.colours, c.clear);
        QString error;
        const QByteArray data = writeGIFData(sampleBitmapOf(picture), true, &error);
        ASSERT_FALSE(data.isNull()) << error.toStdString();
        const std::shared_ptr<BitmapImageRep> read = readGIFData(data, 1, &error);
        ASSERT_TRUE(read) << error.toStdString();
        const QImage& pixels = read->pixels();
        for (int x = 0; x < c.colours; ++x) {
            // Row 0 lies outside the clear band and row 7 inside it, so the two checks cover the
            // exact colour and the transparency of each column.
            ASSERT_EQ(pixels.pixel(x, 0), picture.pixel(x, 0)) << x;
            EXPECT_EQ(qAlpha(pixels.pixel(x, 7)), c.clear ? 0 : 255) << x;
        }
        EXPECT_EQ(read->hasAlpha(), c.clear);
    }
    // Without transparency asked, alpha is not looked at.
    const QByteArray opaque = writeGIFData(sampleBitmapOf(flatColours(4, true)), false);
    EXPECT_FALSE(readGIFData(opaque)->hasAlpha());
}

TEST(PictureWriters, GIFOfManyColoursComesCloseWithMeanEntries)
{
    QImage picture(96, 64, QImage::Format_RGB32);
    // The white band of 8 columns is a large flat area next to many pattern colours. It has its
    // own check below and is left out of the average, which starts at x = 8.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, x < 8 ? qRgb(255, 255, 255) : test::patternColor(x, y, 96, 64, false).rgb());
    QString error;
    const QByteArray data = writeGIFData(sampleBitmapOf(picture), true, &error);
    ASSERT_FALSE(data.isNull()) << error.toStdString();
    const std::shared_ptr<BitmapImageRep> read = readGIFData(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels().pixel(2, 2), qRgb(255, 255, 255)) << "white stays white, not #F8F8F8";
    double total = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 8; x < 96; ++x) {
            const QRgb a = picture.pixel(x, y), b = read->pixels().pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // 64 rows of 88 columns with 3 channels make 16896 differences, so a channel may be off by
    // less than 6 levels on average.
    EXPECT_LT(total / (64 * 88 * 3), 6.0);
}

TEST(PictureWriters, GIFsOfManyColoursWrittenOnSeveralThreadsAtOnceHaveTheBytesOfOneWrittenAlone)
{
    // Pictures of many colours, each with other colours, so that each
    // quantisation sorts along its own axes.
    std::vector<QImage> pictures;
    for (int k = 0; k < 4; ++k) {
        QImage picture(120, 90, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // The modulo keeps the coordinates inside the pattern: for k = 3, pixel (100, 50)
                // takes the colour at (67, 20). Odd pictures also have their channels rotated.
                const QRgb c = test::patternColor((x + 29 * k) % 120, (y * (k + 1)) % 90, 120, 90, false).rgb();
                picture.setPixel(x, y, k % 2 ? qRgb(qBlue(c), qRed(c), qGreen(c)) : c);
            }
        pictures.push_back(picture);
    }
    // The reference bytes are written one after another, before any thread starts.
    std::vector<QByteArray> alone;
    for (const QImage& picture : pictures)
        alone.push_back(writeGIFData(sampleBitmapOf(picture), true));
    // Sized before the threads start and not resized while they run. Each thread appends to its
    // own element, so no lock is needed.
    std::vector<std::vector<QByteArray>> together(pictures.size());
    {
        // The jthreads join when this vector is destroyed at the end of the block, so the
        // comparison below reads finished results.
        std::vector<std::jthread> threads;
        // k is captured by value because the loop goes on changing it while the threads run; the
        // vectors captured by reference outlive them.
        for (size_t k = 0; k < pictures.size(); ++k)
            threads.emplace_back([&, k] {
                for (int turn = 0; turn < 12; ++turn)
                    together[k].push_back(writeGIFData(sampleBitmapOf(pictures[k]), true));
            });
    }
    for (size_t k = 0; k < pictures.size(); ++k) {
        // Two null arrays compare equal, so without this check writes that all failed would pass.
        ASSERT_FALSE(alone[k].isNull());
        for (const QByteArray& data : together[k])
            EXPECT_EQ(data, alone[k]) << "picture " << k;
    }
}

TEST(PictureWriters, BitmapsWithoutPixelsAreRefusedWithAReason)
{
    OwnedBitmap owned = patternBitmap(8, 8, 3, 0, false);
    // Copying a SampleBitmap copies its pointers, not the pixels, so `owned` has to stay alive
    // while this copy is used.
    SampleBitmap shortRows = owned.bitmap;
    // 23 bytes for a row that needs 24, the smallest shortfall there is.
    shortRows.bytesPerRow = 8 * 3 - 1;
    const OwnedBitmap planar = patternBitmap(8, 8, 3, 0, true);
    SampleBitmap missingPlane = planar.bitmap;
    // The first two planes stay valid, so looking at plane 0 alone would not find the fault.
    missingPlane.planes[2] = nullptr;
    for (const SampleBitmap& bad : { SampleBitmap {}, shortRows, missingPlane }) {
        // Separate strings, so that a reason given by one writer cannot stand in for one the other
        // left out.
        QString jpegError, gifError;
        EXPECT_TRUE(writeJPEGData(bad, 75, &jpegError).isNull());
        EXPECT_TRUE(writeGIFData(bad, true, &gifError).isNull());
        EXPECT_FALSE(jpegError.isEmpty());
        EXPECT_FALSE(gifError.isEmpty());
    }
}

} // namespace
} // namespace moldra
