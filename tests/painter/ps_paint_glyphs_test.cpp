// The glyph cache as a page's first render uses it: masks made on several
// threads at once, each thread painting on a picture it keeps from glyph to
// glyph, are what a painter's fill of the glyph's outline gives on a picture
// of its own, pixel for pixel.
#include "painter/ps_paint_glyphs.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace moldra {
namespace {

struct Wanted {
    QByteArray font;
    unsigned char code = 0;
    QTransform glyphToDevice;
    QPoint phase;
};

// The coverage of the glyph's outline, placed as the mask places it, filled
// by a painter of its own on a picture of its own: the painter's one rule.
PSGlyphMask byItself(const Wanted& w)
{
    QPainterPath outline;
    double advance = 0;
    EXPECT_TRUE(PSPaintGlyphs::shared().glyph(w.font, w.code, &outline, &advance));
    const QTransform place(w.glyphToDevice.m11(), w.glyphToDevice.m12(), w.glyphToDevice.m21(), w.glyphToDevice.m22(),
        w.phase.x() / 4.0, w.phase.y() / 4.0);
    QPainterPath device = place.map(outline);
    device.setFillRule(Qt::WindingFill);
    PSGlyphMask made;
    const QRectF box = device.boundingRect();
    const QPoint topLeft(int(std::floor(box.left())), int(std::floor(box.top())));
    const QRect pixels(topLeft, QPoint(int(std::ceil(box.right())) - 1, int(std::ceil(box.bottom())) - 1));
    if (device.isEmpty() || pixels.isEmpty())
        return made;
    QImage painted(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-pixels.left(), -pixels.top());
    painter.fillPath(device, Qt::black);
    painter.end();
    made.coverage = painted.convertToFormat(QImage::Format_Alpha8);
    made.offset = pixels.topLeft();
    return made;
}

TEST(PSPaintGlyphs, MasksMadeSideBySideAreEachGlyphsOwnFill)
{
    // Faces of several kinds (a named glyph's among them), sizes this test
    // alone asks for, small and large glyphs in turn (a thread's kept picture
    // grows, and a small glyph follows a large one on it), turned and sheared
    // ones, and glyphs too large for a kept picture.
    const QByteArray eacute = PSPaintGlyphs::shared().namedGlyphFace("Times-Roman", "eacute");
    ASSERT_FALSE(eacute.isEmpty());
    const std::vector<std::pair<QByteArray, QByteArray>> faces = { { "Helvetica", "Moldra gWQ&" },
        { "Times-BoldItalic", "fox@jumps" }, { "Courier-Oblique", "{Tiles}" }, { "Symbol", "abpW" },
        { eacute, QByteArray(1, '\0') } };
    const QTransform matrices[] = { QTransform(7.31, 0, 0, -7.31, 0, 0), QTransform(173.7, 0, 0, -173.7, 0, 0),
        QTransform(11.9, 0, 0, -11.9, 0, 0), QTransform(41.3, 23.1, 23.1, -41.3, 0, 0),
        QTransform(19.7, 0, 8.3, -19.7, 0, 0), QTransform(997.0, 0, 811.0, -997.0, 0, 0) };
    std::vector<Wanted> wanted;
    for (const auto& [font, codes] : faces)
        for (const char code : codes)
            for (const QTransform& matrix : matrices)
                for (const QPoint phase : { QPoint(0, 0), QPoint(3, 1) })
                    wanted.push_back({ font, static_cast<unsigned char>(code), matrix, phase });
    ASSERT_TRUE(PSPaintGlyphs::drawsMasks(matrices[5]));

    // Each thread asks for every mask, starting at a place of its own.
    constexpr std::size_t kThreads = 6;
    std::vector<std::vector<std::shared_ptr<const PSGlyphMask>>> got(kThreads);
    {
        std::vector<std::jthread> threads;
        for (std::size_t t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (std::size_t k = 0; k < wanted.size(); ++k) {
                    const Wanted& w = wanted[(k + t * wanted.size() / kThreads) % wanted.size()];
                    got[t].push_back(PSPaintGlyphs::shared().mask(w.font, w.code, w.glyphToDevice, w.phase));
                }
            });
    }
    int largerThanKept = 0;
    for (std::size_t t = 0; t < kThreads; ++t) {
        for (std::size_t k = 0; k < wanted.size(); ++k) {
            const Wanted& w = wanted[(k + t * wanted.size() / kThreads) % wanted.size()];
            const std::shared_ptr<const PSGlyphMask>& mask = got[t][k];
            ASSERT_TRUE(mask) << w.font.constData() << ' ' << int(w.code);
            if (t > 0)
                continue; // the same key gives the same kept mask on every thread
            const PSGlyphMask expected = byItself(w);
            largerThanKept += mask->coverage.width() > 256 || mask->coverage.height() > 256;
            EXPECT_EQ(mask->offset, expected.offset) << w.font.constData() << ' ' << int(w.code);
            EXPECT_TRUE(mask->coverage == expected.coverage) << w.font.constData() << " code " << int(w.code)
                                                             << " at " << w.glyphToDevice.m11();
        }
    }
    EXPECT_GT(largerThanKept, 0);
}

} // namespace
} // namespace moldra
