/*
 * Draws graphics into PostScript text, has a server from the test pool turn it into pixels, and
 * judges the result against a PNG on disk. A failed render travels as a null QImage, which
 * expectKept rejects before it touches the disk, so it can't replace a kept picture. Both pictures
 * are brought to Format_RGB32 first, so alpha plays no part in the comparison.
 */
#include "kept_picture.h"

#include "graphics/ps_init.h"

#include "platform/ps_context.h"
#include "platform/ps_server_pool.h"

#include "support/ps_interpreter.h"
#include "test_data_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace moldra::test {

QImage renderPage(const std::vector<std::shared_ptr<Graphic>>& graphics, int width, int height)
{
    PSTextContext context;
    {
        // The context is current only inside this block, and PSInit comes before the first draw.
        PSContextScope scope(context);
        PSInit();
        for (const auto& g : graphics)
            g->draw(Rect());
    }
    PSRenderJob job;
    job.postScript = context.takeText();
    job.pageSize = QSizeF(width, height);
    job.scale = 2;
    job.antialias = true;
    const PSRenderResult answer = testServerPool().render(job);
    if (!answer.ok() || answer.image.isNull())
        return QImage();
    return answer.image.convertToFormat(QImage::Format_RGB32);
}

int largestDifference(const QImage& a, const QImage& b)
{
    // Two channels differ by at most 255, so 256 exceeds every real difference. Returning here
    // also keeps b.pixel within its picture.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
        }
    return largest;
}

void expectKept(const QImage& picture, const QString& name)
{
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    const QString path = QStringLiteral(MOLDRA_TEST_DATA_DIR "/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIsSet("MOLDRA_WRITE_GRAPHIC_FIXTURES")) {
        ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        return;
    }
    const QImage kept = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(kept.isNull()) << "no kept picture " << path.toStdString();
    EXPECT_LE(largestDifference(picture, kept), 1) << name.toStdString() << " differs from the kept picture";
}

} // namespace moldra::test
