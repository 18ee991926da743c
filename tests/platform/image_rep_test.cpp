// The picture readers: every kind of TIFF, JPEG and GIF the program reads
// gives the pixels written into it; EPS files give their bounding box;
// damaged and oversized files are refused with a reason.
#include "platform/image_budget.h"
#include "platform/image_rep.h"

#include "support/picture_files.h"
#include "test_data_dir.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <vector>

namespace moldra {
namespace {

using test::JPEGKind;
using test::TIFFKind;

// The largest difference of one channel between the pixel and the pattern.
int patternDifference(const QImage& image, int x, int y, bool alpha)
{
    const QColor want = test::patternColor(x, y, image.width(), image.height(), alpha);
    const QColor got = QColor::fromRgba(qUnpremultiply(image.pixel(x, y)));
    return std::max({ std::abs(want.red() - got.red()), std::abs(want.green() - got.green()),
        std::abs(want.blue() - got.blue()), std::abs(want.alpha() - got.alpha()) });
}

int largestPatternDifference(const QImage& image, bool alpha)
{
    int largest = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            largest = std::max(largest, patternDifference(image, x, y, alpha));
    return largest;
}

struct TIFFCase {
    TIFFKind kind;
    int compression;
    bool alpha;
    const char* colorSpace;
    int bits;
    int samples;
};

class TIFFReading : public ::testing::TestWithParam<TIFFCase> { };

TEST_P(TIFFReading, GivesThePixelsWritten)
{
    const TIFFCase c = GetParam();
    const QByteArray data = test::tiffPicture(c.kind, 40, 30, c.compression);
    QString error;
    const auto rep = readTIFFData(data, &error);
    ASSERT_TRUE(rep) << error.toStdString();
    EXPECT_EQ(rep->pixels().size(), QSize(40, 30));
    EXPECT_EQ(rep->size(), Size(40, 30));
    EXPECT_EQ(rep->hasAlpha(), c.alpha);
    EXPECT_EQ(rep->pixels().format(), c.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    EXPECT_EQ(rep->layout().colorSpace, QString::fromLatin1(c.colorSpace));
    EXPECT_EQ(rep->layout().bitsPerSample, c.bits);
    EXPECT_EQ(rep->layout().samplesPerPixel, c.samples);
    EXPECT_EQ(rep->layout().compression, c.compression);
    const bool gray = c.kind == TIFFKind::Gray8 || c.kind == TIFFKind::Gray16;
    if (gray) {
        // Grey takes the red ramp.
        EXPECT_LE(std::abs(qGray(rep->pixels().pixel(39, 5)) - 255), 1);
        EXPECT_LE(qGray(rep->pixels().pixel(0, 5)), 1);
    } else {
        // Alpha is premultiplied in the picture and comes back within a
        // step of rounding.
        EXPECT_LE(largestPatternDifference(rep->pixels(), c.alpha), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TIFFReading,
    ::testing::Values(TIFFCase { TIFFKind::RGB8, 1, false, "RGB", 8, 3 },
        TIFFCase { TIFFKind::RGB8, 5, false, "RGB", 8, 3 }, TIFFCase { TIFFKind::RGB16, 1, false, "RGB", 16, 3 },
        TIFFCase { TIFFKind::RGBA8, 5, true, "RGB", 8, 4 }, TIFFCase { TIFFKind::RGBA16, 1, true, "RGB", 16, 4 },
        TIFFCase { TIFFKind::Gray8, 32773, false, "Gray", 8, 1 }, TIFFCase { TIFFKind::Gray16, 1, false, "Gray", 16, 1 },
        TIFFCase { TIFFKind::CMYK8, 5, false, "CMYK", 8, 4 }));

TEST(ImageReaders, TIFFResolutionGivesThePictureSizeInPoints)
{
    const auto rep = readTIFFData(test::tiffPicture(TIFFKind::RGB8, 300, 150, 1, 144));
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->size(), Size(150, 75));
    EXPECT_EQ(rep->pixels().size(), QSize(300, 150));
}

struct JPEGCase {
    JPEGKind kind;
    const char* colorSpace;
    int samples;
};

class JPEGReading : public ::testing::TestWithParam<JPEGCase> { };

TEST_P(JPEGReading, GivesThePixelsWritten)
{
    const JPEGCase c = GetParam();
    QString error;
    const auto rep = readJPEGData(test::jpegPicture(c.kind, 64, 48), 1, &error);
    ASSERT_TRUE(rep) << error.toStdString();
    EXPECT_EQ(rep->size(), Size(64, 48));
    EXPECT_FALSE(rep->hasAlpha());
    EXPECT_EQ(rep->layout().colorSpace, QString::fromLatin1(c.colorSpace));
    EXPECT_EQ(rep->layout().samplesPerPixel, c.samples);
    EXPECT_EQ(rep->layout().compression, 6);
    EXPECT_NEAR(rep->layout().compressionFactor, 95, 1);
    if (c.kind == JPEGKind::Gray)
        EXPECT_LE(std::abs(qGray(rep->pixels().pixel(63, 20)) - 255), 8);
    else
        EXPECT_LE(largestPatternDifference(rep->pixels(), false), 24);
}

INSTANTIATE_TEST_SUITE_P(Kinds, JPEGReading,
    ::testing::Values(JPEGCase { JPEGKind::RGB, "RGB", 3 }, JPEGCase { JPEGKind::Gray, "Gray", 1 },
        JPEGCase { JPEGKind::CMYK, "CMYK", 4 }, JPEGCase { JPEGKind::Progressive, "RGB", 3 }));

TEST(ImageReaders, JPEGGammaUsesTheTable)
{
    EXPECT_EQ(gammaCorrected(128, 2.0f), 64);
    EXPECT_EQ(gammaCorrected(128, 1.0f), 128);
    const QByteArray data = test::jpegPicture(JPEGKind::Gray, 16, 16);
    const auto plain = readJPEGData(data, 1);
    const auto dark = readJPEGData(data, 2);
    ASSERT_TRUE(plain && dark);
    const int v = qGray(plain->pixels().pixel(8, 8));
    EXPECT_EQ(qGray(dark->pixels().pixel(8, 8)), gammaCorrected(v, 2));
    EXPECT_EQ(dark->gamma(), 2.0f);
}

TEST(ImageReaders, GIFKeepsItsColoursAndTransparency)
{
    for (bool interlaced : { false, true }) {
        QString error;
        const auto rep = readGIFData(test::gifPicture(20, 20, true, interlaced), 1, &error);
        ASSERT_TRUE(rep) << error.toStdString();
        const QImage& p = rep->pixels();
        EXPECT_TRUE(rep->hasAlpha());
        EXPECT_EQ(p.pixel(2, 2), qRgb(255, 0, 0));
        EXPECT_EQ(p.pixel(15, 2), qRgb(0, 255, 0));
        EXPECT_EQ(p.pixel(2, 15), qRgb(0, 0, 255));
        EXPECT_EQ(qAlpha(p.pixel(15, 15)), 0);
    }
    const auto opaque = readGIFData(test::gifPicture(20, 20, false));
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->hasAlpha());
    EXPECT_EQ(opaque->pixels().pixel(15, 15), qRgb(255, 255, 255));
}

TEST(ImageReaders, EPSGivesItsBoundingBox)
{
    const auto rep = readEPSData(test::epsPicture(50));
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->boundingBox(), Rect(10, 20, 50, 50));
    EXPECT_EQ(rep->size(), Size(50, 50));
    // A DOS EPS file: its PostScript section.
    QByteArray dos(30, '\0');
    const QByteArray ps = test::epsPicture(30);
    const unsigned char magic[4] = { 0xC5, 0xD0, 0xD3, 0xC6 };
    std::memcpy(dos.data(), magic, 4);
    dos[4] = 30;
    dos[8] = char(ps.size() & 0xff);
    dos[9] = char(ps.size() >> 8);
    const auto fromDos = readEPSData(dos + ps + "preview");
    ASSERT_TRUE(fromDos);
    EXPECT_EQ(fromDos->postScript(), ps);
    // The trailer's box when the header defers it.
    const auto atEnd = readEPSData("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: (atend)\n0 0 moveto\n%%BoundingBox: 0 0 7 9\n");
    ASSERT_TRUE(atEnd);
    EXPECT_EQ(atEnd->size(), Size(7, 9));
}

TEST(ImageReaders, DamagedAndOversizedFilesAreRefusedWithAReason)
{
    QByteArray hugeGif = test::gifPicture(4, 4, false);
    hugeGif[6] = char(0xff);
    hugeGif[7] = char(0xff);
    hugeGif[8] = char(0xff);
    hugeGif[9] = char(0xff);
    const QByteArray jpeg = test::jpegPicture(JPEGKind::RGB, 32, 32);
    const QByteArray tiff = test::tiffPicture(TIFFKind::RGB8, 32, 32);
    // A JPEG whose data ends a few bytes into its scan, before its first
    // rows.
    const QByteArray jpegCutAtOnce = jpeg.left(jpeg.indexOf("\xff\xda") + 20);
    const QByteArray cases[] = { QByteArray("II*\0garbage", 11), tiff.left(tiff.size() / 2), jpeg.left(40),
        jpegCutAtOnce, hugeGif, test::gifPicture(8, 8, false).left(20),
        "%!PS-Adobe-3.0 EPSF-3.0\nno box\n", "%!PS\n%%BoundingBox: 10 10 10 50\n", "plain text", QByteArray() };
    for (const QByteArray& data : cases) {
        QString error;
        EXPECT_FALSE(readImageData(data, &error)) << data.left(16).toHex().toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

// A photograph cut short keeps the rows its data holds, the rest grey; a
// scan that stops at a marker within its first rows (a small file stating
// 64520 x 1281 CMYK pixels) is refused at once rather than decoded whole.
TEST(ImageReaders, JPEGDataThatEndsEarlyKeepsTheRowsItHolds)
{
    for (const JPEGKind kind : { JPEGKind::RGB, JPEGKind::Gray, JPEGKind::CMYK }) {
        SCOPED_TRACE(int(kind));
        const QByteArray whole = test::jpegPicture(kind, 64, 256);
        const auto full = readJPEGData(whole, 1);
        ASSERT_TRUE(full);
        const int scan = whole.indexOf("\xff\xda");
        ASSERT_GT(scan, 0);
        QString error;
        const auto cut = readJPEGData(whole.left(scan + (whole.size() - scan) / 2), 1, &error);
        ASSERT_TRUE(cut) << error.toStdString();
        ASSERT_EQ(cut->pixels().size(), QSize(64, 256));
        // The top rows as the whole file gives them, the last row grey.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; x += 7)
                ASSERT_EQ(cut->pixels().pixel(x, y), full->pixels().pixel(x, y)) << x << "," << y;
        EXPECT_EQ(cut->pixels().pixel(10, 255), qRgb(128, 128, 128));
        EXPECT_NE(full->pixels().pixel(10, 255), qRgb(128, 128, 128));
    }
    QFile file(QStringLiteral(MOLDRA_TEST_DATA_DIR "/cmyk_scan_stops_at_a_marker.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    EXPECT_FALSE(readJPEGData(file.readAll(), 1, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ends within its first rows"))) << error.toStdString();
}

TEST(ImageReaders, FilesAreReadByTheirSignature)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("named-wrongly.eps"));
    ASSERT_TRUE(test::writeFile(path, test::gifPicture(8, 8, false)));
    const auto rep = readImageFile(path);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->format(), ImageFormat::GIF);
    QString error;
    EXPECT_FALSE(readImageFile(folder.filePath(QStringLiteral("missing.tiff")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(isImageFileType(QStringLiteral("TIFF")));
    EXPECT_FALSE(isImageFileType(QStringLiteral("jpg")));
}

// A large picture is decoded when first asked for, within the budget of
// decoded pictures: refused (with the reason) while it does not fit, decoded
// once it does, its bytes given back when it goes.
TEST(ImageReaders, LargePicturesAreDecodedWhenAskedWithinTheBudget)
{
    DecodedPictureBudget& budget = DecodedPictureBudget::shared();
    const qint64 previousLimit = budget.limit();
    const qint64 base = budget.inUse();
    const int side = 4200;
    const qint64 decoded = qint64(side) * side * 4;
    const QByteArray bomb = test::tiffPicture(TIFFKind::Gray8, side, side, 8);
    budget.setLimit(base + decoded - 1);
    {
        QString error;
        const std::shared_ptr<ImageRep> rep = readImageData(bomb, &error);
        ASSERT_TRUE(rep) << error.toStdString();
        const auto* bitmap = dynamic_cast<const BitmapImageRep*>(rep.get());
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->layout().pixelsWide, side);
        EXPECT_FALSE(bitmap->isDecoded()) << "not decoded as it is read";
        const long long refusals = budget.refusals();
        EXPECT_TRUE(bitmap->pixels().isNull());
        EXPECT_EQ(budget.refusals(), refusals + 1);
        EXPECT_TRUE(bitmap->notDecodedReason().contains(QStringLiteral("memory kept for pictures")));
        EXPECT_EQ(budget.inUse(), base);

        budget.setLimit(base + decoded);
        const QImage pixels = bitmap->pixels();
        ASSERT_EQ(pixels.size(), QSize(side, side));
        EXPECT_EQ(budget.inUse(), base + decoded);
        EXPECT_TRUE(bitmap->notDecodedReason().isEmpty());
    }
    EXPECT_EQ(budget.inUse(), base) << "given back with the picture";

    budget.setLimit(previousLimit);
}

// A large picture shown at an eighth of its size is decoded at that size,
// each pixel the average of the block it stands for (the last blocks of a
// side narrower), and counted in the budget at that size; asked for at full
// size it is decoded whole and the reduced pixels are given back.
TEST(ImageReaders, LargePicturesShownSmallerAreDecodedReducedToTheAverageOfTheirBlocks)
{
    const int side = 4203;
    const int reduced = (side + 7) / 8;
    struct Case {
        const char* name;
        QByteArray data;
        bool alpha;
        int tolerance;
    };
    const Case cases[] = {
        { "TIFF", test::tiffPicture(TIFFKind::RGB8, side, side, 8), false, 2 },
        { "TIFF with alpha", test::tiffPicture(TIFFKind::RGBA8, side, side, 8), true, 2 },
        // Scaled by the JPEG decoder, from lossy data.
        { "JPEG", test::jpegPicture(JPEGKind::RGB, side, side), false, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedPictureBudget& budget = DecodedPictureBudget::shared();
        const qint64 base = budget.inUse();
        QString error;
        const auto rep = readImageData(c.data, &error);
        ASSERT_TRUE(rep) << error.toStdString();
        const auto* bitmap = dynamic_cast<const BitmapImageRep*>(rep.get());
        ASSERT_TRUE(bitmap);
        ASSERT_FALSE(bitmap->isDecoded());

        const QImage shown = bitmap->pixelsShownAt(QSize(520, 500));
        ASSERT_EQ(shown.size(), QSize(reduced, reduced));
        EXPECT_EQ(shown.format(), c.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        EXPECT_EQ(budget.inUse() - base, qint64(reduced) * reduced * 4);
        int largest = 0;
        for (int y = 0; y < reduced; y += 7) {
            for (int x = 0; x < reduced; x += 5) {
                const auto middle = [](int block) {
                    const int first = block * 8;
                    return (first + std::min(first + 7, side - 1)) / 2;
                };
                // A block across the middle mixes the opaque and the half
                // transparent halves.
                if (c.alpha && middle(x) > side / 2 - 8 && middle(x) < side / 2 + 8)
                    continue;
                const QColor want = test::patternColor(middle(x), middle(y), side, side, c.alpha);
                const QColor got = QColor::fromRgba(qUnpremultiply(shown.pixel(x, y)));
                largest = std::max({ largest, std::abs(want.red() - got.red()), std::abs(want.green() - got.green()),
                    std::abs(want.blue() - got.blue()), std::abs(want.alpha() - got.alpha()) });
            }
        }
        EXPECT_LE(largest, c.tolerance);
        EXPECT_EQ(bitmap->pixelsShownAt(QSize(300, 300)).size(), QSize(reduced, reduced)) << "kept, not made smaller";

        EXPECT_EQ(bitmap->pixels().size(), QSize(side, side));
        EXPECT_EQ(budget.inUse() - base, qint64(side) * side * 4);
        EXPECT_EQ(bitmap->pixelsShownAt(QSize(520, 500)).size(), QSize(side, side));
    }
}

// A grey TIFF stored bottom up (its first row the picture's bottom), each
// row a shade from black at the bottom to white at the top.
QByteArray bottomUpGreyRamp(int width, int height)
{
    QTemporaryDir folder;
    const QByteArray path = folder.filePath(QStringLiteral("ramp.tiff")).toLocal8Bit();
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_BOTLEFT));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(12));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
    std::vector<uint8_t> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), uint8_t(y * 255 / (height - 1)));
        TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
    }
    TIFFClose(tiff);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture stored bottom up is reduced band by band in the picture's own
// order: each reduced row is the average of the rows of the full picture
// it stands for.
TEST(ImageReaders, APictureStoredBottomUpIsReducedInItsOwnOrder)
{
    const int width = 8200, height = 2100;
    QString error;
    const auto reduced = readTIFFData(bottomUpGreyRamp(width, height), &error);
    ASSERT_TRUE(reduced) << error.toStdString();
    const QImage shown = reduced->pixelsShownAt(QSize(width / 8, height / 8));
    ASSERT_EQ(shown.size(), QSize(width / 8, (height + 7) / 8));
    const auto full = readTIFFData(reduced->data(), &error);
    const QImage pixels = full->pixels();
    ASSERT_EQ(pixels.size(), QSize(width, height));
    EXPECT_GE(qGray(pixels.pixel(0, 0)), 254) << "white at the top";
    for (int y = 0; y < shown.height(); ++y) {
        int sum = 0, rows = 0;
        for (int r = y * 8; r < std::min(y * 8 + 8, height); ++r, ++rows)
            sum += qGray(pixels.pixel(100, r));
        ASSERT_NEAR(qGray(shown.pixel(100, y)), double(sum) / rows, 1) << "row " << y;
    }
}

// A GIF is read from its header alone and decoded within the budget like
// the other bitmaps: a large one when drawn, reduced to the size shown
// (each pixel the average of its block, interlaced or not), a small one as
// it is read when it fits, and later when it does not.
TEST(ImageReaders, GIFPicturesAreDecodedWithinTheBudgetAtTheSizeShown)
{
    DecodedPictureBudget& budget = DecodedPictureBudget::shared();
    const qint64 previousLimit = budget.limit();
    const qint64 base = budget.inUse();
    const int side = 4200, reduced = side / 8;
    for (bool interlaced : { false, true }) {
        SCOPED_TRACE(interlaced ? "interlaced" : "in order");
        budget.setLimit(base + qint64(side) * side * 4 - 1);
        QString error;
        const auto rep = readGIFData(test::gifPicture(side, side, true, interlaced), 1, &error);
        ASSERT_TRUE(rep) << error.toStdString();
        EXPECT_EQ(rep->layout().pixelsWide, side);
        EXPECT_FALSE(rep->isDecoded()) << "not decoded as it is read";
        EXPECT_TRUE(rep->pixels().isNull()) << "the whole picture does not fit";
        EXPECT_TRUE(rep->notDecodedReason().contains(QStringLiteral("memory kept for pictures")));
        EXPECT_EQ(budget.inUse(), base);

        const QImage shown = rep->pixelsShownAt(QSize(520, 500));
        ASSERT_EQ(shown.size(), QSize(reduced, reduced));
        EXPECT_EQ(shown.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(budget.inUse() - base, qint64(reduced) * reduced * 4);
        EXPECT_EQ(shown.pixel(10, 10), qRgb(255, 0, 0));
        EXPECT_EQ(shown.pixel(reduced - 10, 10), qRgb(0, 255, 0));
        EXPECT_EQ(shown.pixel(10, reduced - 10), qRgb(0, 0, 255));
        EXPECT_EQ(qAlpha(shown.pixel(reduced - 10, reduced - 10)), 0) << "the transparent quadrant";
        // The block across the middle column: four pixels red, four green.
        const QRgb middle = shown.pixel(side / 2 / 8, 10);
        EXPECT_NEAR(qRed(middle), 128, 1);
        EXPECT_NEAR(qGreen(middle), 128, 1);
        EXPECT_EQ(qBlue(middle), 0);
    }
    EXPECT_EQ(budget.inUse(), base) << "given back with the pictures";

    budget.setLimit(base);
    QString error;
    const auto small = readGIFData(test::gifPicture(20, 20, false), 1, &error);
    ASSERT_TRUE(small) << "kept, to be decoded when there is room: " << error.toStdString();
    EXPECT_FALSE(small->isDecoded());
    EXPECT_EQ(budget.inUse(), base);
    budget.setLimit(base + 20 * 20 * 4);
    EXPECT_EQ(small->pixels().pixel(15, 15), qRgb(255, 255, 255));
    budget.setLimit(previousLimit);
}

// A picture stored as one strip is reduced as it is read, its strip
// decoded once: each reduced row the average of the rows it stands for.
TEST(ImageReaders, APictureStoredAsOneStripIsReducedReadingItsStripOnce)
{
    const int width = 7900, height = 7900;
    // More bytes in its one strip than libtiff allocates at once.
    const QByteArray data = test::singleStripGreyRamp(width, height, true);
    ASSERT_FALSE(data.isEmpty());
    QString error;
    const auto rep = readTIFFData(data, &error);
    ASSERT_TRUE(rep) << error.toStdString();
    const QImage shown = rep->pixelsShownAt(QSize(width / 8, height / 8));
    ASSERT_EQ(shown.size(), QSize((width + 7) / 8, (height + 7) / 8)) << rep->notDecodedReason().toStdString();
    for (int y = 0; y < shown.height(); y += 37) {
        double sum = 0;
        int rows = 0;
        for (int r = y * 8; r < std::min(y * 8 + 8, height); ++r, ++rows)
            sum += double(r) * 255 / (height - 1);
        ASSERT_NEAR(qGray(shown.pixel(500, y)), sum / rows, 1.5) << "row " << y;
    }
}

} // namespace
} // namespace moldra
