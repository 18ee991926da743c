// The painter's one anti-aliasing rule, the same at every zoom: each pixel
// takes the share of its area the marks cover. Against the same PostScript
// painted 16 times larger and each 16 x 16 block reduced to one pixel (the
// exact geometry, near enough, its lines under a pixel as wide as the
// pixel), the ink of a shape keeps within 3 % and its
// centroid within half a pixel; a flat colour inside a shape is the colour
// itself; a hairline is never thinner than a device pixel.
#include "painter/ps_paint_interpreter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace moldra {
namespace {

// The PostScript painted on a white square of `side` points at `zoom`
// device pixels a point, `fine` times finer still and reduced back by
// averaging each fine x fine block; lines under a pixel of `zoom` are drawn
// that pixel wide, as at `zoom`.
QImage paintedAt(const QByteArray& postScript, double side, double zoom, int fine = 1)
{
    const int pixels = int(std::ceil(side * zoom));
    const double scale = zoom * fine;
    PSPaintInterpreter interpreter(QTransform(scale, 0, 0, -scale, 0, pixels * fine));
    interpreter.setThinnestLine(fine);
    EXPECT_TRUE(interpreter.run(postScript)) << postScript.constData() << ": " << interpreter.failedToken().constData();
    QImage image(pixels * fine, pixels * fine, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        interpreter.marks().paint(painter);
    }
    if (fine == 1)
        return image;
    QImage reduced(pixels, pixels, QImage::Format_RGB32);
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            int sum[3] = {};
            for (int v = 0; v < fine; ++v)
                for (int u = 0; u < fine; ++u) {
                    const QRgb p = image.pixel(x * fine + u, y * fine + v);
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                }
            const int n = fine * fine;
            reduced.setPixel(x, y, qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n));
        }
    return reduced;
}

struct Ink {
    double sum = 0;
    QPointF centroid;
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    double x = 0, y = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column) {
            const double amount = 255 - qGray(image.pixel(column, row));
            ink.sum += amount;
            x += amount * (column + 0.5);
            y += amount * (row + 0.5);
        }
    if (ink.sum > 0)
        ink.centroid = QPointF(x / ink.sum, y / ink.sum);
    return ink;
}

// A brush stroke as the program writes one: a stroke for each piece, each
// its own width, along a wave, `pieces` pieces `step` apart across, the
// width growing by `growth` every fourth piece.
QByteArray brushPieces(int pieces = 40, double step = 0.8, double growth = 1)
{
    QByteArray text = "0 setgray 1 setlinecap 1 setlinejoin 4 20 moveto";
    for (int k = 1; k <= pieces; ++k) {
        const double along = step * k;
        const QByteArray x = QByteArray::number(4 + along), y = QByteArray::number(20 + 8 * std::sin(along / 4));
        text += " " + QByteArray::number(0.5 + growth * ((k / 4) % 4)) + " setlinewidth " + x + " " + y
            + " lineto stroke " + x + " " + y + " moveto";
    }
    return text;
}

TEST(PSPaintCoverage, InkAndCentroidKeepToTheExactGeometryAtEveryZoom)
{
    const struct {
        const char* what;
        QByteArray postScript;
    } cases[] = {
        { "a rectangle off the pixel grid", "0 setgray 3.3 4.1 17.45 9.8 rectfill" },
        { "an oval", "0 setgray newpath 20 20 13.3 0 360 arc closepath fill" },
        { "an even-odd ring", "0 setgray newpath 20 20 15 0 360 arc closepath 20 20 8 0 360 arc closepath eofill" },
        { "a wide stroke with round caps", "0 setgray 3 setlinewidth 1 setlinecap 5 7 moveto 33 29 lineto stroke" },
        { "a mitred zigzag", "0 setgray 2 setlinewidth 0 setlinejoin 4 setmiterlimit 4 30 moveto 12 6 lineto 20 30 "
                             "lineto 28 6 lineto 36 30 lineto stroke" },
        // Curved strokes, thin and a few pixels wide: the outline's offset
        // curves and its chords keep within a small part of a pixel.
        { "an arc's thin stroke", "0 setgray 0.5 setlinewidth newpath 20 20 17 -20 -250 arcn stroke" },
        { "an arc's wide stroke", "0 setgray 3 setlinewidth newpath 20 20 17 -20 -250 arcn stroke" },
        { "a dashed curve", "0 setgray 1.5 setlinewidth [4 2] 1 setdash 4 4 moveto 10 40 30 0 36 36 curveto stroke" },
        { "a clipped fill", "newpath 20 20 12 0 360 arc closepath clip 0 setgray 0 14 40 12 rectfill" },
        { "text", "0 setgray /Helvetica-Bold 16 selectfont 2 12 moveto (Mo) show" },
        { "turned text", "0 setgray /Times-Roman 14 selectfont 20 4 translate 40 rotate 0 0 moveto (Wag) show" },
        { "a brush stroke's pieces", brushPieces() },
        // Pieces far shorter than they are wide: where one's edge hands
        // over to the next's within a pixel, their union covers more of it
        // than any one of them.
        { "a wide brush stroke's short pieces", brushPieces(320, 0.1, 2) },
        // A stroke whose sides lie under a pixel apart where it turns back
        // on itself, and two strokes of one colour run opposite ways a
        // fraction of a pixel apart: each covered as the union it is.
        { "a stroke turning back on itself",
            "0 setgray 0.6 setlinewidth 0 setlinejoin 4 18 moveto 36 18.6 lineto 4 19.4 lineto 36 20 lineto stroke" },
        { "two strokes run opposite ways",
            "0 setgray 1.2 setlinewidth 1 setlinecap 4 8 moveto 36 30 lineto stroke 36 30.5 moveto 4 8.5 lineto stroke" },
        // Wide and dark to narrow and light, as neon strokes: where they
        // are all drawn a pixel wide, the last hides the others wholly;
        // a little wider, each shows only what no later one covers.
        { "a curve stroked in three colours",
            "1 setlinecap 1 setlinejoin newpath 4 4 moveto 10 40 30 0 36 36 curveto gsave 0 setgray 0.8 setlinewidth"
            " stroke grestore gsave 0.5 setgray 0.5 setlinewidth stroke grestore 0.85 setgray 0.2 setlinewidth stroke" },
    };
    for (const double zoom : { 0.25, 1.0, 2.0, 4.0, 16.0 }) {
        for (const auto& c : cases) {
            // Under a pixel of geometry nothing is left to compare.
            if (zoom < 0.5 && std::string(c.what).find("text") != std::string::npos)
                continue;
            const int fine = zoom >= 4 ? 2 : 16;
            const Ink painted = inkOf(paintedAt(c.postScript, 40, zoom));
            const Ink exact = inkOf(paintedAt(c.postScript, 40, zoom, fine));
            ASSERT_GT(exact.sum, 0) << c.what << " at " << zoom;
            EXPECT_NEAR(painted.sum / exact.sum, 1.0, 0.03) << c.what << " at " << zoom;
            EXPECT_NEAR(painted.centroid.x(), exact.centroid.x(), 0.5) << c.what << " at " << zoom;
            EXPECT_NEAR(painted.centroid.y(), exact.centroid.y(), 0.5) << c.what << " at " << zoom;
        }
    }
}

TEST(PSPaintCoverage, HairlinesAreAPixelWideAndFlatColoursExact)
{
    // A line of width 0, and one far under a pixel, along a row and
    // slanted: every pixel along it carries at least a whole pixel's ink
    // a column (row) across it.
    for (const double zoom : { 0.25, 1.0, 3.0 }) {
        for (const char* width : { "0", "0.05" }) {
            for (const char* path : { "2 20.3 moveto 38 20.3 lineto", "2 3 moveto 38 33 lineto" }) {
                const QImage image = paintedAt(QByteArray("0 setgray ") + width + " setlinewidth " + path + " stroke", 40, zoom);
                int columns = 0, thin = 0;
                // The columns the line crosses, away from its ends.
                for (int x = int(4 * zoom); x < int(36 * zoom); ++x) {
                    double ink = 0;
                    for (int y = 0; y < image.height(); ++y)
                        ink += (255 - qGray(image.pixel(x, y))) / 255.0;
                    ++columns;
                    thin += ink < 0.98;
                }
                EXPECT_EQ(thin, 0) << width << " wide, " << path << " at " << zoom << ": " << thin << " of "
                                   << columns << " columns under a pixel of ink";
            }
        }
    }
    // Inside a fill, a stroke and a glyph's stem: the colour given, to the
    // level.
    const QImage flat = paintedAt("0.1 0.45 0.8 setrgbcolor 5.3 5.3 20 20 rectfill 0.8 0.2 0.1 setrgbcolor"
                                  " 6 setlinewidth 5 34 moveto 35 34 lineto stroke",
        40, 2);
    EXPECT_EQ(flat.pixel(30, 50), qRgb(26, 115, 204));
    EXPECT_EQ(flat.pixel(40, 80 - 68), qRgb(204, 51, 26));
}

// A shape outlined a little over a pixel wide and filled in one colour,
// either first (a shadow strokes, then fills): along the fill's edge the
// outline's pixels are partly covered by each, and wholly by their union.
// Every pixel the exact geometry colours flat is the colour, to a level.
TEST(PSPaintCoverage, AShapeOutlinedNarrowAndFilledInOneColourIsFlatWhereTheirUnionCoversAll)
{
    const QByteArray star = "newpath 20.3 36.1 moveto 12.7 2.8 lineto 34.0 29.5 lineto 3.2 14.7 lineto 37.4 14.7 lineto"
                            " 6.6 29.5 lineto 27.9 2.8 lineto closepath";
    const QByteArray outline = "1.25 setlinewidth 0 setlinejoin gsave " + star + " stroke grestore ";
    const QByteArray fill = "gsave " + star + " fill grestore ";
    const struct {
        const char* what;
        QByteArray postScript;
    } cases[] = {
        { "outlined, then filled", "0.6667 setgray " + outline + fill },
        { "filled, then outlined", "0.1 0.2 0.7 setrgbcolor " + fill + outline },
        { "outlined and filled even-odd", "0.6667 setgray " + outline + "gsave " + star + " eofill grestore" },
        // Under a clip its marks are painted on a layer of their own.
        { "outlined, then filled, under a clip",
            "newpath 20 20 17.3 0 360 arc closepath clip 0.6667 setgray " + outline + fill },
    };
    for (const auto& c : cases) {
        const QImage painted = paintedAt(c.postScript, 40, 1);
        const QImage exact = paintedAt(c.postScript, 40, 1, 16);
        // The colour: the exact picture's darkest pixel.
        QRgb colour = qRgb(255, 255, 255);
        for (int y = 0; y < exact.height(); ++y)
            for (int x = 0; x < exact.width(); ++x)
                if (qGray(exact.pixel(x, y)) < qGray(colour))
                    colour = exact.pixel(x, y);
        int flat = 0, off = 0;
        for (int y = 0; y < exact.height(); ++y)
            for (int x = 0; x < exact.width(); ++x) {
                if (exact.pixel(x, y) != colour)
                    continue;
                ++flat;
                const QRgb p = painted.pixel(x, y);
                off += std::max({ std::abs(qRed(p) - qRed(colour)), std::abs(qGreen(p) - qGreen(colour)),
                           std::abs(qBlue(p) - qBlue(colour)) })
                    > 1;
            }
        EXPECT_GT(flat, 0) << c.what;
        EXPECT_EQ(off, 0) << c.what << ": " << off << " of " << flat << " pixels of the flat colour more than a level off";
    }
}

} // namespace
} // namespace moldra
