// The JPEG and GIF writers' files: written whole or not at all (a picture
// that cannot be written leaves an older file as it was and no temporary
// file beside it), the size answered that of the picture written, TIFF files
// read in memory, and the shared quality used for the next JPEG.
#include "webexport/giffer.h"
#include "webexport/jpegger.h"

#include "platform/image_rep.h"
#include "platform/tiff_writer.h"

#include "support/picture_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace moldra {
namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PictureFiles, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = dir.filePath(QStringLiteral("a b.jpg"));
    const QString gif = dir.filePath(QStringLiteral("a b.gif"));
    ASSERT_TRUE(test::writeFile(jpeg, "old jpeg"));
    ASSERT_TRUE(test::writeFile(gif, "old gif"));

    float width = -1, height = -1;
    EXPECT_FALSE(Jpegger::shared().convertImageToJPEGFileWidthHeightWithAlphaCompressionFactor(QImage(), jpeg, &width,
        &height, false, 75));
    EXPECT_FALSE(Jpegger::lastError().isEmpty());
    EXPECT_FALSE(Giffer::shared().convertImageToGifFileWidthHeightWithAlpha(QImage(), gif, &width, &height, true));
    EXPECT_FALSE(Giffer::lastError().isEmpty());
    EXPECT_EQ(contents(jpeg), "old jpeg");
    EXPECT_EQ(contents(gif), "old gif");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary left";

    // A folder that is not there: a reason, nothing written.
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_FALSE(Jpegger::saveJPEGQFactor(picture, dir.filePath(QStringLiteral("gone/x.jpg")), 75));
    EXPECT_FALSE(Jpegger::lastError().isEmpty());
    EXPECT_FALSE(Giffer::shared().convertImageToGifFileWidthHeightWithAlpha(picture,
        dir.filePath(QStringLiteral("gone/x.gif")), &width, &height, true));
    EXPECT_EQ(Giffer::shared().width(), 0);
}

TEST(PictureFiles, TIFFFilesConvertInMemoryAndAnswerTheirSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tiff = dir.filePath(QStringLiteral("in put.tiff"));
    ASSERT_TRUE(test::writeFile(tiff, test::tiffPicture(test::TIFFKind::RGBA8, 100, 50)));
    float width = 0, height = 0;
    ASSERT_TRUE(Giffer::shared().convertTiffToGifFileWidthHeightWithAlpha(tiff, dir.filePath(QStringLiteral("o.gif")),
        &width, &height, true));
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    const std::shared_ptr<BitmapImageRep> gif = readGIFData(contents(dir.filePath(QStringLiteral("o.gif"))));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->pixels().size(), QSize(100, 50));

    ASSERT_TRUE(Jpegger::shared().convertTiffToJPEGFileWidthHeightWithAlphaCompressionFactor(tiff,
        dir.filePath(QStringLiteral("o.jpg")), &width, &height, false, 40));
    const std::shared_ptr<BitmapImageRep> jpeg = readJPEGData(contents(dir.filePath(QStringLiteral("o.jpg"))));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->pixels().size(), QSize(100, 50));
    EXPECT_NEAR(jpeg->layout().compressionFactor, 40, 2);

    // A TIFF that is not there: no file, a reason.
    EXPECT_FALSE(Giffer::shared().convertTiffToGifFileWidthHeightWithAlpha(dir.filePath(QStringLiteral("none.tiff")),
        dir.filePath(QStringLiteral("n.gif")), &width, &height, true));
    EXPECT_EQ(Giffer::shared().width(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("n.gif"))));
}

} // namespace
} // namespace moldra
