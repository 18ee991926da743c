#include "painter/ps_painter_context.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace moldra {
namespace {

// Paints PostScript onto a white 40 x 40 picture whose user space has its
// origin at the lower-left corner, y up, one unit a pixel.
struct Painted {
    QImage image;
    bool failed = false;
    QByteArray failedToken;
};

Painted paint(const std::function<void(PSContext&)>& write)
{
    Painted result;
    result.image = QImage(40, 40, QImage::Format_RGB32);
    result.image.fill(Qt::white);
    QPainter painter(&result.image);
    PSPainterContext context(painter, QTransform(1, 0, 0, -1, 0, 40));
    {
        PSContextScope scope(context);
        write(*PSContext::current());
    }
    painter.end();
    result.failed = context.failed();
    result.failedToken = context.failedToken();
    return result;
}

Painted paint(const char* text)
{
    return paint([&](PSContext& c) { c.writeRaw(text); });
}

// The pixel at user coordinates (x, y).
QRgb at(const Painted& p, int x, int y)
{
    return p.image.pixel(x, 39 - y);
}

constexpr QRgb white = 0xffffffff;
constexpr QRgb black = 0xff000000;
constexpr QRgb red = 0xffff0000;

TEST(PSPainterContext, PaintsTheMarksItKnows)
{
    const struct {
        const char* text;
        int x, y;
        QRgb expected;
    } cases[] = {
        // A filled square and its inside.
        { "0 setgray 10 10 10 10 rectfill", 15, 15, black },
        { "0 setgray 10 10 10 10 rectfill", 25, 25, white },
        // A hairline frame: its edge, not its inside.
        { "1 0 0 setrgbcolor 0 L 10 10 10 10 rectstroke", 10, 15, red },
        { "1 0 0 setrgbcolor 0 L 10 10 10 10 rectstroke", 15, 15, white },
        // The procedure set's aliases build and paint a path.
        { "0 setgray N 5 5 m 30 5 l 30 30 l C f", 25, 10, black },
        { "0 setgray N 5 5 m 30 5 l 30 30 l C f", 10, 25, white },
        // The coordinate system moves, and comes back with grestore.
        { "0 setgray gsave 20 20 T 0 0 5 5 rectfill grestore", 22, 22, black },
        { "0 setgray gsave 20 20 T grestore 0 0 5 5 rectfill", 2, 2, black },
        { "0 setgray gsave 20 20 T grestore 0 0 5 5 rectfill", 22, 22, white },
        // A turn about the origin: 90 degrees takes +x to +y.
        { "0 setgray 90 R 10 -15 10 10 rectfill", 10, 15, black },
        // The colour comes back with grestore.
        { "0 setgray gsave 1 0 0 setrgbcolor grestore 0 0 5 5 rectfill", 2, 2, black },
        // A full circle, stroked.
        { "0 setgray 3 L N 20 20 10 0 360 arc s", 30, 20, black },
        { "0 setgray 3 L N 20 20 10 0 360 arc s", 20, 20, white },
        // A negated number is a number.
        { "0 setgray 20 20 T 10 neg 10 neg 5 5 rectfill", 12, 12, black },
        // Comments are skipped.
        { "% a comment 1 1 40 40 rectfill\n0 setgray 2 2 4 4 rectfill", 3, 3, black },
    };
    for (const auto& c : cases) {
        const Painted p = paint(c.text);
        EXPECT_FALSE(p.failed) << c.text << ": " << p.failedToken.constData();
        EXPECT_EQ(at(p, c.x, c.y), c.expected) << c.text << " at " << c.x << ", " << c.y;
    }
}

TEST(PSPainterContext, StopsAtTheFirstTokenItDoesNotKnowAndPaintsNothingAfterIt)
{
    const struct {
        const char* text;
        const char* token;
    } cases[] = {
        { "0 setgray 1 1 5 5 rectfill 3 3 KNrect 20 20 5 5 rectfill", "KNrect" },
        { "0 setgray 0 0 m (text) 5 pathtext 20 20 5 5 rectfill", "pathtext" },
        { "0 setgray {1 1 5 5 rectfill} exec 20 20 5 5 rectfill", "exec" },
        // An operator without the operands it needs.
        { "0 setgray 5 5 rectfill 20 20 5 5 rectfill", "rectfill" },
        { "0 setgray 20 20 l 20 20 5 5 rectfill", "l" },
    };
    for (const auto& c : cases) {
        const Painted p = paint(c.text);
        EXPECT_TRUE(p.failed) << c.text;
        EXPECT_EQ(p.failedToken, QByteArray(c.token)) << c.text;
        EXPECT_EQ(at(p, 22, 22), white) << c.text;
    }
    // What came before the unknown token stays painted.
    EXPECT_EQ(at(paint(cases[0].text), 2, 2), black);
}

TEST(PSPainterContext, TakesTheContextsOwnWritesAndAlpha)
{
    // Colours with alpha go through the constant alpha operators a screen
    // context writes for them.
    const Painted p = paint([](PSContext& c) {
        c.setColor(Color::calibratedRGB(1, 0, 0, 0.5f));
        c.writeSequence(PSSequence().real(10).real(10).real(10).real(10).op("rectfill"));
    });
    EXPECT_FALSE(p.failed) << p.failedToken.constData();
    const QColor painted = QColor::fromRgb(at(p, 15, 15));
    EXPECT_EQ(painted.red(), 255);
    EXPECT_NEAR(painted.green(), 128, 2);
}

// A brush stroke grows a piece or two a frame, each frame painting its new
// pieces over the picture of the last: the pieces written a few at a time
// show as they do written at once.
TEST(PSPainterContext, StrokesWrittenAPartAtATimeShowAsWrittenWhole)
{
    const QByteArray pieces[] = {
        "0 setgray 1 setlinecap 1 setlinejoin 4.3 20.2 moveto 2 setlinewidth 10.3 24.1 lineto stroke ",
        "10.3 24.1 moveto 1.5 setlinewidth 11.1 23.6 lineto stroke 11.1 23.6 moveto 3 setlinewidth 17.7 19.6 lineto stroke ",
        "17.7 19.6 moveto 0.7 setlinewidth 25.2 26.3 lineto stroke ",
    };
    const auto painted = [&](bool apart) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PSPainterContext context(painter, QTransform(1, 0, 0, -1, 0, 40));
        if (apart) {
            for (const QByteArray& piece : pieces)
                context.writeRaw(piece);
        } else {
            context.writeRaw(pieces[0] + pieces[1] + pieces[2]);
        }
        EXPECT_FALSE(context.failed()) << context.failedToken().constData();
        return image;
    };
    EXPECT_EQ(painted(true), painted(false));
}

} // namespace
} // namespace moldra
