// Pictures exported as the page shows them: TIFF files dropped on a coloured
// page, one at its own size, one scaled, one turned and one with clear and
// half clear parts, exported through the HTML menu as GIFs and as JPEGs.
// Each written file, laid on the page's colour as a browser lays it, is the
// page's own render of that graphic: its size, its turn, its clear parts
// showing the page through.
#include "product/html_export_fixture.h"

#include "canvas/graphic_view_kestrin.h"
#include "graphics/image.h"
#include "platform/jpeg_writer.h"
#include "platform/sample_bitmap.h"
#include "support/page_drop.h"
#include "support/picture_files.h"

#include <QDirIterator>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace moldra::test {
namespace {

// How far the exported picture is from the page's render of the same box:
// for each pixel the smallest largest-channel difference to the render's
// pixel there or next to it (the picture's corner lies on a whole pixel, the
// page's may lie between two), then the share of pixels off by more than
// `tolerance`.
double shareOff(const QImage& exported, const QImage& page, int tolerance)
{
    int off = 0;
    for (int y = 0; y < exported.height(); ++y)
        for (int x = 0; x < exported.width(); ++x) {
            const QRgb a = exported.pixel(x, y);
            int best = 255;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!page.valid(x + dx, y + dy))
                        continue;
                    const QRgb b = page.pixel(x + dx, y + dy);
                    best = std::min(best, std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                              std::abs(qBlue(a) - qBlue(b)) }));
                }
            off += best > tolerance;
        }
    return double(off) / double(std::max(1, exported.width() * exported.height()));
}

class HTMLExportImagesTest : public HTMLExportTest {
protected:
    // The file the export wrote for the graphic, by the end of its name.
    static QString writtenFor(const QString& site, const Graphic& graphic, bool gif)
    {
        const QString suffix = QStringLiteral("_0_%1.%2").arg(graphic.identifier()).arg(gif ? "gif" : "jpg");
        for (QDirIterator it(QDir(site).filePath(QStringLiteral("gifs")), QDir::Files); it.hasNext();) {
            const QString file = it.next();
            if (file.endsWith(suffix))
                return file;
        }
        return {};
    }
};

TEST_F(HTMLExportImagesTest, EachPicturesFileIsWhatThePageShows)
{
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    const Color ground = Color::calibratedRGB(0.7f, 0.85f, 1);
    page->setBgColor(ground);
    PageHtmlRecord& master = *document->pageHtmlManager()->masterRecord();
    master.setBgColorFromView(true);
    master.setCompressionFactor(100);

    struct Picture {
        const char* name;
        TIFFKind kind;
        Point at;
        std::function<void(Image&)> shaped;
    };
    const Picture pictures[] = {
        { "natural", TIFFKind::RGB8, Point(100, 650), [](Image&) { } },
        { "scaled", TIFFKind::RGB8, Point(250, 650), [](Image& image) { image.changeXscaleAndYscale(Point(2, 1.5f)); } },
        { "turned", TIFFKind::RGB8, Point(100, 450), [](Image& image) { image.setRotation(30); } },
        { "alpha", TIFFKind::RGBA8, Point(250, 450), [](Image&) { } },
    };
    std::vector<std::pair<const Picture*, GraphicPtr>> placed;
    for (const Picture& picture : pictures) {
        const QString file = path(QStringLiteral("%1.tiff").arg(QLatin1String(picture.name)));
        ASSERT_TRUE(writeFile(file, tiffPicture(picture.kind, 32, 24)));
        const std::unique_ptr<QMimeData> data(filesData({ file }));
        ASSERT_TRUE(dropOnPage(page, *data, picture.at, Qt::CopyAction));
        ASSERT_FALSE(page->glist().empty());
        const GraphicPtr graphic = page->glist().front();
        auto* image = dynamic_cast<Image*>(graphic.get());
        ASSERT_TRUE(image) << picture.name;
        picture.shaped(*image);
        placed.emplace_back(&picture, graphic);
    }
    page->deselectAll(nullptr);
    const QImage shown = page->renderPageArea(page->bounds(), false).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shown.isNull());

    for (const bool gif : { true, false }) {
        SCOPED_TRACE(gif ? "GIF" : "JPEG");
        KNWriteDefaultBoolValue(QStringLiteral("useGifs"), gif);
        const QString site = path(gif ? QStringLiteral("gif") : QStringLiteral("jpeg"));
        QDir().mkpath(site);
        exportAs(2, QDir(site).filePath(QStringLiteral("x.html")));
        for (const auto& [picture, graphic] : placed) {
            SCOPED_TRACE(picture->name);
            const QImage written(writtenFor(site, *graphic, gif));
            ASSERT_FALSE(written.isNull());
            const Rect box = GraphicView::getBestBBoxOfArray(GraphicList { graphic });
            EXPECT_EQ(written.size(), QSize(int(std::ceil(box.width())), int(std::ceil(box.height()))));
            // As a browser shows it: its clear pixels show the page.
            QImage laid(written.size(), QImage::Format_RGB32);
            laid.fill(ground.toQColor());
            QPainter(&laid).drawImage(0, 0, written);
            QImage render = shown.copy(int(std::floor(box.origin.x)),
                int(std::floor(page->bounds().height() - box.origin.y - box.size.height)), laid.width(), laid.height());
            // A JPEG loses detail at sharp edges by design: the page's
            // render goes through the same compression.
            if (!gif)
                render = QImage::fromData(writeJPEGData(sampleBitmapOf(render), 100)).convertToFormat(QImage::Format_RGB32);
            EXPECT_LT(shareOff(laid, render, 24), 0.01);
        }
    }
}

TEST_F(HTMLExportImagesTest, AnImageGivesItsOwnTIFFOnlyWhileNoWebPictureIsDrawn)
{
    emptyDocument(1);
    GraphicViewKestrin* page = document->currentPage();
    KNWriteDefaultBoolValue(QStringLiteral("TIFFHasAlpha"), false);
    const QString file = path(QStringLiteral("natural.tiff"));
    ASSERT_TRUE(writeFile(file, tiffPicture(TIFFKind::RGB8, 32, 24)));
    const std::unique_ptr<QMimeData> data(filesData({ file }));
    ASSERT_TRUE(dropOnPage(page, *data, Point(100, 650), Qt::CopyAction));
    auto* image = dynamic_cast<Image*>(page->glist().front().get());
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->canEmitTIFF()) << "at its own size, without alpha as TIFFs are asked";

    // The application's state while the export draws a cell's GIF, then a
    // cell's JPEG: the picture is the page's rendering, never the image's
    // own TIFF.
    typhra->setIsMakingGIF(true);
    typhra->setWantsAlpha(true);
    EXPECT_TRUE(image->wantsAlpha());
    EXPECT_FALSE(image->canEmitTIFF());
    typhra->setIsMakingGIF(false);
    typhra->setIsMakingJPEG(true);
    typhra->setWantsAlpha(false);
    EXPECT_FALSE(image->wantsAlpha());
    EXPECT_FALSE(image->canEmitTIFF());
    typhra->setIsMakingJPEG(false);
    EXPECT_TRUE(image->canEmitTIFF());
}

} // namespace
} // namespace moldra::test
