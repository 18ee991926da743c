// Strokes of a pixel or more painted by the interpreter's page rendering
// (setWidenStrokes) against the PostScript server's picture of the same
// stroke: along arcs, closed and open, cubics and polylines, at widths
// from one pixel to eight, at fractions of a pixel, with each kind of cap
// and join; and fills in a clip, which the server keeps to whole pixels.
// The server program comes from the build's bin/.
#include "painter/ps_paint_interpreter.h"
#include "painter/ps_paint_wide_strokes.h"
#include "platform/ps_server_client.h"
#include "support/painted_against_server.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// A closed path bounding a convex region (a rectangle, an oval, a polygon
// of gentle turns) is sampled as one ring, the hole between the chords'
// lines moved in cut out of the joined outside, where any other path is
// sampled as its pieces. The same path gone round twice is no longer
// convex (its edges swing past upright four times): its pieces are the
// same, so both must colour every pixel alike, down to the level. Shapes
// at arbitrary fractions of a pixel and on the server's 256ths, eighths,
// halves and whole pixels; turned; as small as their hole vanishes;
// polygons with corners sharper than a right angle; boxes whose straight
// sides run into quarter arcs of a few short chords; widths of one to
// eight pixels at three zooms, each join, mitre limits that cut some
// corners.
TEST(PSPaintWideStrokes, AConvexClosedStrokeColoursWhatItsPiecesColour)
{
    std::mt19937 random(47);
    const auto between = [&random](double low, double high) { return low + (high - low) * double(random()) / 4294967296.0; };
    const auto exact = [](double v) { return QByteArray::number(v, 'g', 17); };
    const double grids[] = { 1, 0.5, 1.0 / 8, 1.0 / 256, 0 };
    // Seven kinds, so that the joins, the squares across and their ways
    // round (i % 3, i % 2, i % 4) fall on every kind.
    const char* const shapes[]
        = { "rectangle", "turned rectangle", "oval", "turned oval", "polygon", "round box", "turned round box" };
    const double zooms[] = { 1, 1.5, 2 }, widths[] = { 1, 1.5, 2, 3, 4, 6, 8 }, limits[] = { 1, 1.5, 4, 10 };
    constexpr int side = 64;
    int differing = 0, cases = 0;
    std::string first;
    // Paints the path once and gone round twice (`round` the part that goes
    // round, `across` another subpath) and counts the pixels that differ.
    const auto compare = [&](const QByteArray& setUp, const QByteArray& round, const QByteArray& stroke,
                             const QByteArray& across, double zoom, const char* shape) {
        const QByteArray once = setUp + round + stroke + across + "stroke",
                         twice = setUp + round + round + stroke + across + across + "stroke";
        const QImage ring = test::paintedInProcess(once, side, zoom), pieces = test::paintedInProcess(twice, side, zoom);
        ASSERT_FALSE(ring.isNull() || pieces.isNull()) << once.constData();
        ++cases;
        int pixels = 0;
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
                pixels += ring.pixel(px, py) != pieces.pixel(px, py);
        if (pixels > 0 && first.empty())
            first = std::string(shape) + ": " + once.constData();
        differing += pixels;
    };
    // A box of half circles 1.5 pixels wide, bevelled: where two of its
    // arcs' chords near an axis meet, the hole's corner lies on a grown
    // square's side past the grown rectangle's inner edge.
    compare("newpath 19.603592215105891 15.893072264641523 moveto ",
        "35.451105286553499 21.528637192770837 5.6355649281293152 -90 0 arc "
        "35.451105286553499 21.528637192770837 5.6355649281293152 0 90 arc "
        "19.603592215105891 21.528637192770837 5.6355649281293152 90 180 arc "
        "19.603592215105891 21.528637192770837 5.6355649281293152 180 270 arc ",
        "closepath matrix defaultmatrix setmatrix 0.3 0.1 0.5 setrgbcolor 2 setlinejoin 1.5 setlinewidth ", "", 1,
        "round box");
    const int kinds = int(std::size(shapes));
    for (int i = 0; i < 840; ++i) {
        const int shape = i % kinds;
        const double zoom = zooms[i / kinds % 3];
        const double grid = grids[i / (3 * kinds) % 5] / zoom;
        const auto onGrid = [&](double v) { return grid > 0 ? std::round(v / grid) * grid : v; };
        // A third of the round boxes as wide as an effect's frame.
        const double deviceWidth
            = shape >= 5 && i % 3 == 0 ? 10.0 / 3 : i % 7 == 0 ? between(1, 8) : widths[i / 3 % 7];
        const double limit = limits[i / 7 % 4];
        const double extent = side / zoom;
        // Now and then a shape too small to keep a hole; at least a step
        // of the grid, so that no side vanishes.
        const double small = i % 11 == 0 ? 0.1 : 1;
        const double w = std::max(onGrid(between(0.15, 0.7) * extent * small), grid),
                     h = std::max(onGrid(between(0.15, 0.7) * extent * small), grid);
        const double x = onGrid(between(0.1, 0.25) * extent), y = onGrid(between(0.1, 0.25) * extent);
        const double angle = between(0, 360);
        QByteArray round;
        QByteArray setUp = "newpath ";
        if (shape == 0 || shape == 1) {
            if (shape == 1)
                setUp += exact(x + w / 2) + ' ' + exact(y + h / 2) + " translate " + exact(angle) + " rotate "
                    + exact(-w / 2) + ' ' + exact(-h / 2) + " translate ";
            round = exact(x) + ' ' + exact(y) + " lineto " + exact(x + w) + ' ' + exact(y) + " lineto " + exact(x + w)
                + ' ' + exact(y + h) + " lineto " + exact(x) + ' ' + exact(y + h) + " lineto ";
            setUp += exact(x) + ' ' + exact(y) + " moveto ";
        } else if (shape == 2 || shape == 3) {
            setUp += exact(x + w / 2) + ' ' + exact(y + h / 2) + " translate ";
            if (shape == 3)
                setUp += exact(angle) + " rotate ";
            setUp += exact(w) + ' ' + exact(h) + " scale ";
            round = "0 0 0.5 0 360 arc ";
        } else if (shape == 4) {
            // Corners round an ellipse, off the grid (corners close
            // together would merge on it): three or four may turn sharper
            // than a right angle.
            const int corners = 3 + int(random() % 8);
            for (int k = 0; k < corners; ++k) {
                const double a = 2 * std::numbers::pi * (k + between(0, 0.8)) / corners;
                round += exact(x + w / 2 + w / 2 * std::cos(a)) + ' ' + exact(y + h / 2 + h / 2 * std::sin(a)) + " lineto ";
            }
            setUp += round.left(round.indexOf(" lineto")) + " moveto ";
        } else {
            // Straight sides into quarter arcs of one to eight pixels.
            const double radius = std::min({ between(1, 8) / zoom, w / 2, h / 2 });
            if (shape == 6)
                setUp += exact(x + w / 2) + ' ' + exact(y + h / 2) + " translate " + exact(angle) + " rotate "
                    + exact(-x - w / 2) + ' ' + exact(-y - h / 2) + " translate ";
            const double xs[] = { x + w - radius, x + w - radius, x + radius, x + radius },
                         ys[] = { y + radius, y + h - radius, y + h - radius, y + radius };
            for (int k = 0; k < 4; ++k)
                round += exact(xs[k]) + ' ' + exact(ys[k]) + ' ' + exact(radius) + ' ' + QByteArray::number(k * 90 - 90)
                    + ' ' + QByteArray::number(k * 90) + " arc ";
            setUp += exact(x + radius) + ' ' + exact(y) + " moveto ";
        }
        // Every other one with a small square across its outline, going
        // round either way: the ring adds up with other subpaths' pieces.
        QByteArray across;
        if (i % 2 == 0) {
            const double cx = shape == 1 || shape == 3 ? x + w / 2 : x, cy = y + h / 2, a = 3 / zoom;
            const double xs[] = { cx - a, cx + a, cx + a, cx - a }, ys[] = { cy - a, cy - a, cy + a, cy + a };
            for (int k = 0; k < 4; ++k) {
                const int corner = i % 4 == 0 ? k : 3 - k;
                across += exact(xs[corner]) + ' ' + exact(ys[corner]) + (k == 0 ? " moveto " : " lineto ");
            }
            across += "closepath ";
        }
        const QByteArray stroke = "closepath matrix defaultmatrix setmatrix 0.3 0.1 0.5 setrgbcolor "
            + QByteArray::number(i % 3) + " setlinejoin " + exact(limit) + " setmiterlimit " + exact(deviceWidth / zoom)
            + " setlinewidth ";
        compare(setUp, round, stroke, across, zoom, shapes[shape]);
    }
    EXPECT_EQ(differing, 0) << "over " << cases << " strokes; first " << first;

    // And the ring is what is sampled: the outside and the hole, two
    // polygons where the pieces were one for each chord and corner. For a
    // rectangle, an oval's chords (most of them near an axis, where the
    // hole's corners lie on the grown squares' sides) and a box's straight
    // sides into quarter arcs of three chords.
    QPainterPath rectangle;
    rectangle.addRect(10.3, 12.7, 30, 20);
    const auto closedPolygon = [](const std::vector<QPointF>& points) {
        QPainterPath path(points.front());
        for (const QPointF p : points)
            path.lineTo(p);
        path.lineTo(points.front());
        return path;
    };
    std::vector<QPointF> oval, box;
    for (int k = 0; k < 32; ++k) {
        const double a = 2 * std::numbers::pi * k / 32;
        oval.emplace_back(32.3 + 20 * std::cos(a), 30.1 + 12 * std::sin(a));
    }
    const QPointF centres[] = { { 44.2, 14.6 }, { 44.2, 40.6 }, { 14.2, 40.6 }, { 14.2, 14.6 } };
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= 3; ++k) {
            const double a = std::numbers::pi / 2 * (corner - 1 + k / 3.0);
            box.push_back(centres[corner] + 5 * QPointF(std::cos(a), std::sin(a)));
        }
    for (const auto& [name, path] : { std::pair { "rectangle", rectangle }, std::pair { "oval", closedPolygon(oval) },
             std::pair { "round box", closedPolygon(box) } })
        for (const Qt::PenJoinStyle join : { Qt::MiterJoin, Qt::RoundJoin, Qt::BevelJoin })
            EXPECT_EQ(wideStrokeSampleOutline(path, 3.33, Qt::FlatCap, join, 10, 0.3).ends().size(), 2U)
                << name << ' ' << join;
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
