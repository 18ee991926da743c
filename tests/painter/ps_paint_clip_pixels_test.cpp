// The whole pixels a page render's clip keeps: every pixel QPainter's
// anti-aliased fill of the clip path colours at all, and no other. Polygons
// are worked out without a painter, so they are held here against the
// painter's own fill, on the shapes where the two could part: slivers
// under a 256th of a pixel, edges on pixel edges, crossings, both fill
// rules, vertices left of the first whole pixel, large outlines. Letters'
// outlines are clipped to the samples the server's fill of them colours,
// held against the server's own clip.
#include "painter/ps_paint_clip_pixels.h"
#include "platform/ps_server_client.h"
#include "support/painted_against_server.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>

namespace moldra {
namespace {

// The pixels of `area` that `path` colours at all when QPainter fills it
// anti-aliased (`antialiased`) or not.
QImage filled(const QPainterPath& path, const QRect& area, bool antialiased)
{
    QImage image(area.size(), QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.translate(-area.topLeft());
    painter.fillPath(path, Qt::black);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = row[x] != 0 ? 1 : 0;
    }
    return image;
}

QPainterPath polygon(std::initializer_list<QPointF> points, Qt::FillRule rule = Qt::WindingFill)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    path.setFillRule(rule);
    return path;
}

void expectSamePixels(const QPainterPath& path, const std::string& what)
{
    const QRect area = path.controlPointRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    const std::optional<QRegion> region = serverClipPixels(path);
    ASSERT_TRUE(region) << what;
    QPainterPath pixels;
    pixels.addRegion(*region);
    const QImage kept = filled(pixels, area, false);
    const QImage expected = filled(path, area, true);
    int differing = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            differing += kept.constScanLine(y)[x] != expected.constScanLine(y)[x];
    EXPECT_EQ(differing, 0) << what;
}

TEST(PSPaintClipPixels, KeepsEveryPixelTheAntiAliasedFillColours)
{
    QPainterPath star = polygon({ { 20, 2 }, { 31.3, 37.1 }, { 1.4, 15.2 }, { 38.6, 15.2 }, { 8.7, 37.1 } });
    QPainterPath twoSquares = polygon({ { 3.3, 3.3 }, { 23.3, 3.3 }, { 23.3, 23.3 }, { 3.3, 23.3 } });
    twoSquares.addPolygon(QPolygonF({ { 13.7, 13.7 }, { 33.7, 13.7 }, { 33.7, 33.7 }, { 13.7, 33.7 } }));
    twoSquares.closeSubpath();
    QPainterPath ring = twoSquares;
    ring.setFillRule(Qt::OddEvenFill);
    const struct {
        const char* name;
        QPainterPath path;
    } cases[] = {
        { "sliver under a 256th of a pixel", polygon({ { 2, 2 }, { 40, 2.001 }, { 40, 2.003 } }) },
        { "sliver along a column", polygon({ { 5.999, 1 }, { 6.0005, 1 }, { 6.0005, 30 } }) },
        { "edges on pixel edges", polygon({ { 2, 2 }, { 12, 2 }, { 12, 9 }, { 7, 14 }, { 2, 9 } }) },
        { "rectangle a hair past pixel edges",
            polygon({ { 2, 2 }, { 12.0000005, 2 }, { 12.0000005, 9.0000005 }, { 2, 9.0000005 } }) },
        { "rectangle a hair short of pixel edges",
            polygon({ { 1.9999995, 1.9999995 }, { 12, 1.9999995 }, { 12, 9 }, { 1.9999995, 9 } }) },
        { "a pixel's corner cut off", polygon({ { 10, 10 }, { 10.01, 10 }, { 10, 10.01 } }) },
        { "star, non-zero", star },
        { "star, odd-even", QPainterPath(polygon({ { 20, 2 }, { 31.3, 37.1 }, { 1.4, 15.2 }, { 38.6, 15.2 }, { 8.7, 37.1 } },
                                Qt::OddEvenFill)) },
        { "overlapping squares, non-zero", twoSquares },
        { "overlapping squares, odd-even", ring },
        { "left of the first whole pixel", polygon({ { -7.3, -2.6 }, { -0.2, 5.5 }, { -6.1, 9.9 } }) },
        { "large", polygon({ { 0.3, 0.7 }, { 900.2, 40.9 }, { 610.5, 700.1 }, { 20.4, 650.6 } }) },
    };
    for (const auto& c : cases)
        expectSamePixels(c.path, c.name);

    // Random polygons, open and closed, several subpaths, both fill rules.
    std::mt19937 random(47);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 300; ++i) {
        QPainterPath path;
        const double size = i % 3 == 0 ? 3 : i % 3 == 1 ? 60 : 250;
        const QPointF origin(unit(random) * 400 - 200, unit(random) * 400 - 200);
        for (int subpath = 0, subpaths = 1 + i % 3; subpath < subpaths; ++subpath) {
            path.moveTo(origin + QPointF(unit(random), unit(random)) * size);
            for (int k = 0, points = 2 + int(unit(random) * 10); k < points; ++k)
                path.lineTo(origin + QPointF(unit(random), unit(random)) * size);
            if (i % 2 == 0)
                path.closeSubpath();
        }
        path.setFillRule(i % 4 < 2 ? Qt::WindingFill : Qt::OddEvenFill);
        expectSamePixels(path, "random polygon " + std::to_string(i));
    }

    // Curves are filled as QPainter fills them.
    QPainterPath oval;
    oval.addEllipse(QRectF(3.2, 4.7, 30.5, 17.25));
    expectSamePixels(oval, "oval");
}

// A rectangle along the axes takes its pixels straight from its corners;
// the same rectangle with a point added midway along its first edge is read
// as any polygon, edge by edge through the cells. Both keep the same pixels wherever the corners lie
// on the polygon's grid of 64ths: whole pixels, halves, a 64th either side
// of a pixel's edge, left of and above the first pixel; the rectangle drawn
// either way round, the polygon clockwise. (Drawn anticlockwise, the
// polygon drops a corner pixel the rectangle covers by a 4096th: its
// coverage floors to nothing one way round and to a level the other.)
TEST(PSPaintClipPixels, RectanglesKeepThePixelsAPolygonKeeps)
{
    // Clockwise on the page (y down) when `from` and `to` are opposite
    // corners, top left and bottom right or the other way.
    const auto rectangle = [](QPointF from, QPointF to, bool clockwise, bool midpoint) {
        QPainterPath path;
        path.moveTo(from);
        if (midpoint)
            path.lineTo(clockwise ? QPointF((from.x() + to.x()) / 2, from.y()) : QPointF(from.x(), (from.y() + to.y()) / 2));
        if (clockwise) {
            path.lineTo(to.x(), from.y());
            path.lineTo(to);
            path.lineTo(from.x(), to.y());
        } else {
            path.lineTo(from.x(), to.y());
            path.lineTo(to);
            path.lineTo(to.x(), from.y());
        }
        path.closeSubpath();
        return path;
    };
    const auto expectSameRegion = [&](QPointF from, QPointF to, const std::string& what) {
        const std::optional<QRegion> polygonal = serverClipPixels(rectangle(from, to, true, true));
        for (const bool clockwise : { true, false }) {
            const std::optional<QRegion> direct = serverClipPixels(rectangle(from, to, clockwise, false));
            ASSERT_TRUE(direct && polygonal) << what;
            EXPECT_EQ(*direct, *polygonal) << what << (clockwise ? ", clockwise" : ", anticlockwise") << ": "
                                           << direct->boundingRect().x() << "," << direct->boundingRect().y() << " "
                                           << direct->boundingRect().width() << "x"
                                           << direct->boundingRect().height() << " against "
                                           << polygonal->boundingRect().width() << "x"
                                           << polygonal->boundingRect().height();
        }
    };
    const struct {
        const char* name;
        QPointF from, to;
    } cases[] = {
        { "whole pixels", { 2, 3 }, { 12, 9 } },
        { "halves", { 2.5, 3.5 }, { 12.5, 9.5 } },
        { "a 64th past pixel edges", { 2 + 1 / 64.0, 3 + 1 / 64.0 }, { 12 + 1 / 64.0, 9 + 1 / 64.0 } },
        { "a 64th short of pixel edges", { 2 - 1 / 64.0, 3 - 1 / 64.0 }, { 12 - 1 / 64.0, 9 - 1 / 64.0 } },
        { "negative, whole", { -12, -9 }, { -2, -3 } },
        { "negative, a 64th off", { -12 - 1 / 64.0, -9 + 1 / 64.0 }, { -2 + 1 / 64.0, -3 - 1 / 64.0 } },
        { "across the origin", { -3.25, -0.75 }, { 4.125, 0.5 } },
        { "within one pixel", { 5.25, 5.25 }, { 5.75, 5.5 } },
        { "a 64th wide", { 7, 1 }, { 7 + 1 / 64.0, 30 } },
        { "drawn from its far corner", { 12.5, 9.25 }, { 2.75, 3.5 } },
    };
    for (const auto& c : cases)
        expectSameRegion(c.from, c.to, c.name);

    std::mt19937 random(49);
    std::uniform_int_distribution<int> sixtyFourths(-300 * 64, 300 * 64);
    std::uniform_int_distribution<int> size(1, 200 * 64);
    for (int i = 0; i < 300; ++i) {
        const QPointF from(sixtyFourths(random) / 64.0, sixtyFourths(random) / 64.0);
        const QPointF to = from + QPointF(size(random) / 64.0, size(random) / 64.0) * (i % 2 == 0 ? 1 : -1);
        expectSameRegion(from, to, "random rectangle " + std::to_string(i));
    }
}

// Letters' outlines as a clip (charpath clip) keep the pixels the server's
// clip keeps: every pixel holding a sample the server's fill of them
// colours, their curves cut on the pixels' raster. The pixels the outline
// overlaps, as any other clip keeps, missed a pixel here and there along
// the letters' edges (1.1 % of these clips' pixels). Six faces from 50 %
// to 800 %, upright and turned; each clip filled black, so that a pixel is
// kept or not.
TEST(PSPaintClipPixels, LettersOutlinesKeepThePixelsTheServersClipKeeps)
{
    PSServerClient server;
    test::Difference all;
    for (const char* const face :
        { "Times-Bold 28", "Helvetica 18", "Courier 24", "Times-Roman 40", "Times-Italic 14", "Helvetica-Bold 10" })
        for (const double scale : { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.5, 8.0 })
            for (const char* const turn : { "0", "17" }) {
                const QByteArray postScript = "0 setgray " + QByteArray::number(scale) + " dup scale 5.3 7.2 translate "
                    + turn + " rotate /" + face + " selectfont 0.37 9.71 moveto (Moldra) true charpath clip 0 0 200 200 rectfill";
                const std::string what = std::string(face) + " at " + std::to_string(scale) + ", turned " + turn;
                const std::optional<test::Difference> found
                    = test::paintedAgainstServed(server, postScript, int(std::min(600.0, 140 * scale)), what);
                if (!found)
                    continue;
                EXPECT_LE(found->far * 100, found->coloured) << what << ": " << found->far << " of " << found->coloured;
                all.far += found->far;
                all.coloured += found->coloured;
            }
    EXPECT_GT(all.coloured, 400000);
    EXPECT_LE(all.far * 1000, all.coloured) << all.far << " of " << all.coloured << " pixels differ";
}

} // namespace
} // namespace moldra
