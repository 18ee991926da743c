// Strokes of a pixel or more painted by the interpreter's page rendering
// (setWidenStrokes) against the PostScript server's picture of the same
// stroke: along arcs, closed and open, cubics and polylines, at widths
// from one pixel to eight, at fractions of a pixel, with each kind of cap
// and join; and fills in a clip, which the server keeps to whole pixels.
// The server program comes from the build's bin/.
#include "platform/ps_paint_interpreter.h"
#include "platform/ps_server_client.h"
#include "support/painted_against_server.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

namespace moldra {
namespace {

constexpr int kSide = 48;

using test::Difference;

QByteArray number(double v) { return QByteArray::number(v, 'f', 4); }

// The server cuts a stroke's curves coarser than a fill's (in its sample
// space) and starts and ends each along its tangent. With the fill's
// chords and a quarter pixel added to the width, 14 % of a circle's pixels
// and 10 % of a cubic's were more than 32 levels off. Round caps and joins
// are sampled as the server samples them (0.1 % off over their cases, at
// most 3 % in one); other strokes are the widened pen's outline along the
// server's chords, anti-aliased: 1.1 to 1.5 % off over the cases, a
// pixel row along part of an edge here and there, and up to 12.5 % of a
// mitred arc narrower than its line (13 of 104 pixels).
TEST(PSPaintWideStrokes, EachSampleTheServerColoursIsColouredAlike)
{
    struct Shape {
        const char* name;
        // The path for an offset `o` of a fraction of a pixel.
        QByteArray (*path)(double o);
    };
    const Shape shapes[] = {
        { "circle", [](double o) { return number(24 + o) + ' ' + number(24 + o) + " 15 0 360 arc closepath"; } },
        { "half circle", [](double o) { return number(24 + o) + ' ' + number(20 + o) + " 15 0 180 arc"; } },
        { "small arc", [](double o) { return number(20 + o) + ' ' + number(20 + o) + " 3.5 30 300 arc"; } },
        { "cubic", [](double o) { return number(5 + o) + ' ' + number(8 + o) + " moveto 10 40 35 40 42 " + number(6 + o) + " curveto"; } },
        { "zigzag", [](double o) { return number(5 + o) + ' ' + number(8 + o) + " moveto 15 40 lineto 25 10 lineto 35 38 lineto 43 " + number(9 + o) + " lineto"; } },
    };
    const struct {
        const char* name;
        const char* setting;
        bool sampled;
    } ends[] = {
        { "butt, mitre", "0 setlinecap 0 setlinejoin", false },
        { "round", "1 setlinecap 1 setlinejoin", true },
        { "square, bevel", "2 setlinecap 2 setlinejoin", false },
    };
    PSServerClient server;
    // The sampled strokes' pixels and the pen's, apart.
    Difference all[2];
    std::string worst;
    double worstShare = -1;
    for (const Shape& shape : shapes)
        for (const auto& end : ends)
            for (const double width : { 1.0, 2.0, 3.0, 4.3, 8.0 })
                for (const double offset : { 0.0, 0.19, 0.37 }) {
                    const QByteArray postScript = QByteArray("0.6 0.1 0.2 setrgbcolor ") + end.setting + ' '
                        + number(width) + " setlinewidth " + shape.path(offset) + " stroke";
                    const std::string what = std::string(shape.name) + ", " + end.name + ", width "
                        + std::to_string(width) + ", offset " + std::to_string(offset);
                    const std::optional<Difference> found = test::paintedAgainstServed(server, postScript, kSide, what);
                    if (!found)
                        continue;
                    const Difference d = *found;
                    // Per case: a tenth of a sampled stroke's pixels, a sixth of the pen's.
                    EXPECT_LE(d.far, d.coloured / (end.sampled ? 10 : 6)) << what;
                    all[end.sampled].far += d.far;
                    all[end.sampled].coloured += d.coloured;
                    if (double(d.far) / d.coloured > worstShare) {
                        worstShare = double(d.far) / d.coloured;
                        worst = what + ": " + std::to_string(d.far) + " of " + std::to_string(d.coloured);
                    }
                }
    EXPECT_LE(all[true].far, all[true].coloured / 100)
        << all[true].far << " of " << all[true].coloured << " sampled pixels off; worst " << worst;
    EXPECT_LE(all[false].far, all[false].coloured / 50)
        << all[false].far << " of " << all[false].coloured << " pen pixels off; worst " << worst;
    std::cout << "worst case: " << worst << "; sampled: " << all[true].far << " of " << all[true].coloured
              << "; pen: " << all[false].far << " of " << all[false].coloured << '\n';
}

// The server anti-aliases a fill but not the clip it lies in: the clip
// keeps every pixel its path overlaps, wholly. Clipped by the path's own
// coverage, 12 to 17 % of such a fill's pixels were more than 32 levels
// off, along every edge. A rectangle's edges fall on the server's 256ths
// of a pixel first: a thousandth past a pixel's edge takes no pixel more,
// three thousandths take the next row and column.
TEST(PSPaintWideStrokes, AClipKeepsTheWholePixelsItsPathOverlaps)
{
    const struct {
        const char* name;
        QByteArray (*path)(double o);
    } clips[] = {
        { "triangle", [](double o) { return number(5 + o) + ' ' + number(10 + o) + " moveto 40 " + number(14 + o) + " lineto 20 40 lineto closepath clip"; } },
        { "rectangle", [](double o) { return number(5 + o) + ' ' + number(10 + o) + " 35 30 rectclip"; } },
        { "circle", [](double o) { return number(24 + o) + ' ' + number(24 + o) + " 12 0 360 arc closepath eoclip"; } },
    };
    PSServerClient server;
    Difference all;
    for (const auto& clip : clips)
        for (const double offset : { 0.0, 0.001, 0.003, 0.125, 0.19, 0.37, 0.5 }) {
            // Two fills in the clip, one meeting the other inside it.
            const QByteArray postScript = "newpath " + clip.path(offset)
                + " newpath 0.2 0.3 0.7 setrgbcolor 0 0 48 24 rectfill 0.8 setgray 0 24 48 24 rectfill";
            const std::string what = std::string(clip.name) + ", offset " + std::to_string(offset);
            const std::optional<Difference> found = test::paintedAgainstServed(server, postScript, kSide, what);
            if (!found)
                continue;
            const Difference d = *found;
            EXPECT_LE(d.far, d.coloured / 50) << what;
            all.far += d.far;
            all.coloured += d.coloured;
        }
    EXPECT_LE(all.far, all.coloured / 100) << all.far << " of " << all.coloured << " pixels off";
}

// Straight strokes at fractions of a pixel, each kind of join, as dragged
// rectangles and polygons leave them: every sample whose square the stroke
// overlaps, if only by a 256th of a pixel, is coloured, and none it only
// touches. Moved down as well as right by a 256th for the ties, 1 % of
// such rectangles' pixels were off; with the widened pen's mitres, a spike past
// the limit was cut off square where the server bevels it (44 of 206
// pixels off), and mitres within it differed along their spikes.
TEST(PSPaintWideStrokes, StrokesAtFractionsOfAPixelColourTheSamplesTheyOverlap)
{
    // Coordinates at arbitrary fractions, the same on every run.
    std::mt19937 random(7);
    const auto between = [&random](double low, double high) { return low + (high - low) * double(random()) / 4294967296.0; };
    const char* const shapes[] = { "rectangle", "triangle", "spike", "zigzag" };
    PSServerClient server;
    Difference all;
    for (int i = 0; i < 160; ++i) {
        const int shape = i % 4;
        const double x = between(4, 14), y = between(4, 14);
        QByteArray path = number(x) + ' ' + number(y) + " moveto ";
        if (shape == 0)
            path += number(between(10, 30)) + " 0 rlineto 0 " + number(between(10, 30)) + " rlineto " + number(-between(10, 30)) + " 0 rlineto closepath";
        else if (shape == 1)
            path += number(between(30, 42)) + ' ' + number(between(5, 40)) + " lineto " + number(between(5, 40)) + ' ' + number(between(30, 42)) + " lineto closepath";
        else if (shape == 2)
            path += "44 " + number(y + between(1, 6)) + " lineto " + number(x + between(0, 3)) + ' ' + number(y + between(0, 3)) + " lineto closepath";
        else
            path += number(between(36, 42)) + ' ' + number(between(12, 20)) + " lineto " + number(between(5, 12)) + ' ' + number(between(20, 28)) + " lineto " + number(between(36, 42)) + ' ' + number(between(30, 42)) + " lineto";
        const QByteArray postScript = "0.1 0.2 0.6 setrgbcolor " + QByteArray::number(i / 4 % 3) + " setlinejoin "
            + number(i / 12 % 2 ? 3 : 1.5) + " setlinewidth " + path + " stroke";
        const std::optional<Difference> found = test::paintedAgainstServed(server, postScript, kSide, postScript.toStdString());
        if (!found)
            continue;
        const Difference d = *found;
        EXPECT_LE(d.far, d.coloured / 100) << shapes[shape] << ": " << postScript.constData() << ": " << d.far << " of " << d.coloured;
        all.far += d.far;
        all.coloured += d.coloured;
    }
    EXPECT_LE(all.far, all.coloured / 500) << all.far << " of " << all.coloured << " pixels off";
}

// Letters' outlines (charpath) stroked between whole samples: the server
// adjusts the chords along an axis (stems, serifs, bars) to whole rows of
// samples, a row more than the stroke touches where its width rounds up.
// Without the adjustment these were 4.9 % of their pixels far off (Times-Bold
// 7.5 samples wide 15 %), with it 1.4 % (at most 4.6 %, Helvetica: the
// rows along curves' ends and joins are not the server's to the sample).
TEST(PSPaintWideStrokes, LetterOutlinesBetweenWholeSamplesKeepToTheServersRowsAlongAnAxis)
{
    PSServerClient server;
    Difference all;
    for (const char* const face : { "Times-Bold", "Helvetica", "Courier" })
        for (const double width : { 1.875, 1.7, 2.3 }) {
            const QByteArray postScript = QByteArray("0.1 0.2 0.7 setrgbcolor /") + face + " 20 selectfont "
                + number(width) + " setlinewidth 3.3 16.2 moveto (HEFT) true charpath stroke";
            const std::string what = std::string(face) + ", width " + std::to_string(width);
            const std::optional<Difference> found = test::paintedAgainstServed(server, postScript, 64, what);
            if (!found)
                continue;
            EXPECT_LE(found->far * 100, found->coloured * 6) << what << ": " << found->far << " of " << found->coloured;
            all.far += found->far;
            all.coloured += found->coloured;
        }
    EXPECT_LE(all.far * 100, all.coloured * 2) << all.far << " of " << all.coloured << " pixels far off";
}

// Upright letters' bowls stroked at whole samples, at the sizes a zoomed
// picture shows them: the server cuts their curves into coarser chords
// than turned letters' (serverGlyphStrokePath), so the o's and d's ring
// lies where the server's does, not a sample row outside it (cut as turned
// letters' are, 2.5-3.3 % of these pixels far off).
TEST(PSPaintWideStrokes, UprightLettersBowlsKeepToTheServersChords)
{
    PSServerClient server;
    const struct {
        const char* face;
        int size;
        double width;
    } cases[] = { { "Helvetica", 72, 4 }, { "Helvetica", 81, 4.5 }, { "Courier", 72, 3 } };
    for (const auto& c : cases) {
        const QByteArray postScript = QByteArray("0.1 0.2 0.7 setrgbcolor /") + c.face + " " + number(c.size)
            + " selectfont " + number(c.width) + " setlinewidth 6.3 40.2 moveto (old) true charpath stroke";
        const std::string what = std::string(c.face) + " " + std::to_string(c.size) + ", width " + std::to_string(c.width);
        const std::optional<Difference> found = test::paintedAgainstServed(server, postScript, 200, what);
        if (!found)
            continue;
        EXPECT_LE(found->far * 100, found->coloured) << what << ": " << found->far << " of " << found->coloured;
    }
}

// rectfill fills its own rectangle whatever the current path holds: in a
// clip to letters' outlines (charpath, clip, the path kept), it paints what
// the same rectangle filled as a path paints there. Filled by the letters'
// sampling rule with their curves' spans, the rectangle once left a sliver
// of an o (its left five columns of ten).
TEST(PSPaintWideStrokes, RectFillInsideALetterClipFillsItsRectangle)
{
    const int side = 60;
    for (const char* const text : { "o", "Ma" }) {
        const QByteArray clip = QByteArray("/Helvetica 18 selectfont 10 20 moveto (") + text + ") true charpath clip 0.2 0.3 0.9 setrgbcolor ";
        const QImage rectFilled = test::paintedInProcess(clip + "0 0 60 60 rectfill", side);
        const QImage pathFilled
            = test::paintedInProcess(clip + "newpath 0 0 moveto 60 0 lineto 60 60 lineto 0 60 lineto closepath fill", side);
        ASSERT_FALSE(rectFilled.isNull()) << text;
        const Difference d = test::compared(rectFilled, pathFilled);
        EXPECT_GT(d.coloured, 40) << text;
        EXPECT_EQ(d.far, 0) << text << ": " << d.far << " of " << d.coloured;
    }
}


// Letters' square corners stroked between whole samples: the server strokes
// the segments along an axis adjusted to whole rows and columns of samples,
// so a serif's mitred corner is the square of the one's rows and the other's
// columns, a sample row or column past the stroke's own mitre where the width
// rounds up. Without those squares these upright serif letters 7.5 samples
// wide were 2.5 % of their pixels far off, with them 1.7 %.
TEST(PSPaintWideStrokes, LettersSquareCornersBetweenWholeSamplesAreTheAdjustedSegmentsSquares)
{
    PSServerClient server;
    Difference all;
    for (const char* const letter : { "I", "E", "T", "L" })
        for (const char* const x : { "5.3", "5.45", "5.6" })
            for (const char* const y : { "8.2", "8.35", "8.5" }) {
                const QByteArray postScript = QByteArray("0 setgray 1.25 1.25 scale /Times-Bold 28 selectfont"
                                                         " 1.5 setlinewidth ")
                    + x + " " + y + " moveto (" + letter + ") true charpath stroke";
                const std::string what = std::string(letter) + " at " + x + ", " + y;
                const std::optional<Difference> found = test::paintedAgainstServed(server, postScript, 48, what);
                if (!found)
                    continue;
                all.far += found->far;
                all.coloured += found->coloured;
            }
    EXPECT_GT(all.coloured, 10000);
    EXPECT_LE(all.far * 100, all.coloured * 2) << all.far << " of " << all.coloured << " pixels far off";
}

} // namespace
} // namespace moldra
