// Pictures of graphics for tests: the PostScript graphics write, rendered on
// the shared server pool, and compared with a picture kept in
// tests/graphics/data that was checked by eye once.
//
// Run a test program with MOLDRA_WRITE_GRAPHIC_FIXTURES=1 to write the kept
// pictures anew from what is drawn now (then look at every one before
// committing it).
#pragma once

#include "graphics/graphic.h"
#include "graphics/ps_init.h"

#include "platform/ps_context.h"

#include "support/ps_interpreter.h"
#include "test_data_dir.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace moldra::test {

// The text of a print job that draws the graphics in order, back to front,
// each through Graphic::draw with an empty rectangle (no clipping test),
// after the procedure set.
inline QByteArray programDrawing(const std::vector<std::shared_ptr<Graphic>>& graphics)
{
    PSTextContext context;
    PSContextScope scope(context);
    PSInit();
    for (const auto& g : graphics)
        g->draw(Rect());
    return context.takeText();
}

// Renders a program on a white page of width x height points, anti-aliased,
// `scale` pixels a point; a null image when the job failed.
inline QImage renderColorPicture(const QByteArray& program, int width, int height, double scale = 2.0)
{
    PSRenderJob job;
    job.postScript = program;
    job.pageSize = QSizeF(width, height);
    job.scale = scale;
    job.antialias = true;
    const PSRenderResult answer = testServerPool().render(job);
    if (!answer.ok() || answer.image.isNull())
        return QImage();
    return answer.image.convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one colour channel between two pictures of the
// same size; -1 when the sizes differ.
inline int largestChannelDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            largest = std::max({ largest, std::abs(qRed(p[column]) - qRed(q[column])),
                std::abs(qGreen(p[column]) - qGreen(q[column])), std::abs(qBlue(p[column]) - qBlue(q[column])) });
        }
    }
    return largest;
}

// Expects `picture` to match the kept picture `name`.png to within one step
// of each colour channel.
inline void expectMatchesFixture(const QImage& picture, const QString& name)
{
    ASSERT_FALSE(picture.isNull()) << "nothing rendered for " << name.toStdString();
    const QString path = QStringLiteral(MOLDRA_TEST_DATA_DIR "/") + name + QStringLiteral(".png");
    if (qEnvironmentVariableIsSet("MOLDRA_WRITE_GRAPHIC_FIXTURES")) {
        ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
        return;
    }
    const QImage kept(path);
    ASSERT_FALSE(kept.isNull()) << "no kept picture " << path.toStdString();
    const int difference = largestChannelDifference(picture, kept);
    EXPECT_GE(difference, 0) << name.toStdString() << ": size differs";
    EXPECT_LE(difference, 1) << name.toStdString() << ": differs from the kept picture";
}

} // namespace moldra::test
