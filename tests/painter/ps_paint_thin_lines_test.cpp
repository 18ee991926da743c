// Lines thinner than a pixel painted by the interpreter's page rendering
// (setWidenStrokes) against the PostScript server's picture of the same
// line: along the axes, slanted either way, dashed, framed, at widths from
// the hairline to nearly a pixel and at fractions of a pixel. The server
// program comes from the build's bin/.
#include "painter/ps_paint_interpreter.h"
#include "painter/ps_paint_thin_lines.h"
#include "platform/ps_server_client.h"
#include "support/painted_against_server.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace moldra {
namespace {

constexpr int kSide = 40;

using test::Difference;

// A table's differences in all, and its worst case by share.
struct Tally {
    Difference all;
    std::string worst;
    double worstShare = -1;

    void add(const std::string& what, const Difference& d)
    {
        all.far += d.far;
        all.coloured += d.coloured;
        if (double(d.far) / d.coloured > worstShare) {
            worstShare = double(d.far) / d.coloured;
            worst = what + ": " + std::to_string(d.far) + " of " + std::to_string(d.coloured);
        }
    }
    // Paints `postScript` here and on the server and adds the case;
    // answers the case's difference (none where it could not be made: a
    // failure already recorded).
    std::optional<Difference> addPainted(
        PSServerClient& server, const QByteArray& postScript, int side, const std::string& what)
    {
        const std::optional<Difference> found = test::paintedAgainstServed(server, postScript, side, what);
        if (found)
            add(what, *found);
        return found;
    }
    // At most 1 % of the table's coloured pixels far off.
    void check() const
    {
        EXPECT_LE(all.far, all.coloured / 100) << all.far << " of " << all.coloured << " pixels off; worst " << worst;
        std::cout << "worst case: " << worst << "; all: " << all.far << " of " << all.coloured << '\n';
    }
};

QByteArray number(double v) { return QByteArray::number(v, 'f', 4); }

// Where the table still differs: a sample or two at the ends of dashes,
// and some offsets of slanted lines nearly a pixel wide (a row of pixels
// 3 of 15 levels lighter along a diagonal 0.9 wide). Together under 1 % of
// the pixels coloured; no line more than a quarter of its own (a short
// dashed hairline has few pixels, and its dash ends are most of them).
TEST(PSPaintThinLines, EachSampleTheServerColoursIsColouredAlike)
{
    struct Shape {
        const char* name;
        // The path for an offset `o` of a fraction of a pixel.
        QByteArray (*path)(double o);
    };
    const Shape shapes[] = {
        { "along x", [](double o) { return number(3.3) + ' ' + number(20 + o) + " moveto 36 " + number(20 + o) + " lineto"; } },
        { "along y", [](double o) { return number(20 + o) + " 3.3 moveto " + number(20 + o) + " 36 lineto"; } },
        { "slope 0.02", [](double o) { return "3 " + number(20 + o) + " moveto 37 " + number(20.68 + o) + " lineto"; } },
        { "slope 0.5", [](double o) { return "3 " + number(10 + o) + " moveto 37 " + number(27 + o) + " lineto"; } },
        { "slope -1", [](double o) { return "3 " + number(37 + o) + " moveto 37 " + number(3 + o) + " lineto"; } },
        { "slope 3", [](double o) { return number(14 + o) + " 3 moveto " + number(25.33 + o) + " 37 lineto"; } },
        { "frame", [](double o) { return number(5 + o) + ' ' + number(6 + o) + " moveto 30 0 rlineto 0 25 rlineto -30 0 rlineto closepath"; } },
        { "bent", [](double o) { return "4 " + number(4 + o) + " moveto 20 " + number(30 + o) + " lineto 36 " + number(12 + o) + " lineto"; } },
    };
    PSServerClient server;
    Tally tally;
    for (const Shape& shape : shapes)
        for (const double width : { 0.0, 0.1, 0.3, 0.6, 0.9 })
            for (const double offset : { 0.0, 0.19, 0.37, 0.5 })
                for (const char* dash : { "[] 0", "[3 2] 1" }) {
                    const QByteArray postScript = "0 0.2 0.6 setrgbcolor " + number(width) + " setlinewidth " + dash
                        + " setdash " + shape.path(offset) + " stroke";
                    const std::string what = std::string(shape.name) + ", width " + std::to_string(width)
                        + ", offset " + std::to_string(offset) + ", dash " + dash;
                    if (const std::optional<Difference> d = tally.addPainted(server, postScript, kSide, what))
                        EXPECT_LE(d->far, d->coloured / 4) << what;
                }
    tally.check();
}

// Lines taller than the rows the painter scan converts at once (a few
// hundred pixels): each band of rows takes only the pieces that reach it,
// so dashes and separate lines that start, end or lie wholly within one
// band, or cross from one to the next, are all coloured as the server
// colours them.
TEST(PSPaintThinLines, TallLinesAreColouredAlikeInEveryBandOfRows)
{
    constexpr int side = 300;
    const QByteArray shapes[] = {
        "[7 5] 0 setdash 20.37 4 moveto 20.37 296 lineto stroke",
        "[3 2] 1 setdash 40 3 moveto 130.2 297 lineto stroke",
        "[] 0 setdash 150.5 10.25 moveto 280 0 rlineto 0 280 rlineto -280 0 rlineto closepath stroke",
        "[] 0 setdash 160 20 moveto 200 60 lineto 170 110 moveto 230 140 lineto 165 200 moveto 250 280 lineto "
        "175 125 moveto 175 131 lineto stroke",
        // Dashes start again at each subpath.
        "[7 5] 0 setdash 60 10 moveto 60 103 lineto 70 10 moveto 70 290 lineto 80.5 290 moveto 80.5 30 lineto stroke",
    };
    PSServerClient server;
    Tally tally;
    for (const QByteArray& shape : shapes)
        for (const double width : { 0.0, 0.6 }) {
            const QByteArray postScript = "0.6 0.1 0.2 setrgbcolor " + number(width) + " setlinewidth " + shape;
            const std::string what = shape.toStdString() + ", width " + std::to_string(width);
            if (const std::optional<Difference> d = tally.addPainted(server, postScript, side, what))
                EXPECT_LE(d->far, d->coloured / 4) << what;
        }
    tally.check();
}

// Thin lines along curves: ovals, round boxes, arcs and Bezier curves, at
// 100 % and 200 % (the page's scale), the widths a user's hairline and
// thin outlines give, at fractions of a pixel, solid and dashed. The server
// cuts a stroke's curves into chords of its own, with a point on the
// tangent at either end, and measures its dashes along those chords;
// drawn along the same chords, the line colours the same samples.
TEST(PSPaintThinLines, ThinLinesAlongCurvesFollowTheServersChords)
{
    const struct {
        const char* name;
        const char* path; // on a 40-unit square
    } shapes[] = {
        { "circle", "20 20 13.3 0 360 arc closepath" },
        { "oval", "matrix currentmatrix 20 19 translate 16.5 8.2 scale 0 0 1 0 360 arc closepath setmatrix" },
        { "turned oval",
            "matrix currentmatrix 20 20 translate 30 rotate 16 7 scale 0 0 1 0 360 arc closepath setmatrix" },
        { "small oval", "matrix currentmatrix 9 9 translate 3.4 2.6 scale 0 0 1 0 360 arc closepath setmatrix" },
        { "arc", "20 18 15 30 250 arc" },
        { "round box",
            "9 4 moveto 22 0 rlineto 0 0 5 0 5 5 rcurveto 0 22 rlineto 0 0 0 5 -5 5 rcurveto -22 0 rlineto"
            " 0 0 -5 0 -5 -5 rcurveto 0 -22 rlineto 0 0 0 -5 5 -5 rcurveto closepath" },
        { "S curve", "4 6 moveto 30 40 10 -5 36 30 curveto" },
        { "loop", "5 5 moveto 42 36 -2 36 35 5 curveto" },
    };
    PSServerClient server;
    Tally tally;
    for (const auto& shape : shapes)
        for (const int scale : { 1, 2 })
            for (const double width : { 0.0, 0.1, 0.25, 0.45, 0.7, 0.9 })
                for (const double offset : { 0.0, 0.19, 0.37 })
                    for (const char* dash : { "[] 0", "[3 2] 1", "[0.9 1.3] 0" }) {
                    if (width * scale >= 1)
                        continue;
                    const QByteArray postScript = "0 0.2 0.6 setrgbcolor " + QByteArray::number(scale) + " dup scale "
                        + number(offset) + " dup translate " + number(width) + " setlinewidth " + dash + " setdash "
                        + shape.path + " stroke";
                    const std::string what = std::string(shape.name) + " at " + std::to_string(scale * 100)
                        + " %, width " + std::to_string(width) + ", offset " + std::to_string(offset) + ", dash " + dash;
                    const std::optional<Difference> d = tally.addPainted(server, postScript, kSide * scale, what);
                    // A few samples at the ends of dashes, most of a short
                    // dashed line's few pixels.
                    if (d)
                        EXPECT_LE(d->far, std::string_view(dash) != "[] 0" ? d->coloured / 4 : d->coloured / 20) << what;
                }
    tally.check();
}

// A thin line along a curve is refused where thin lines are, unless its
// curves are cut as the server cuts them; a line of a pixel or more is
// painted either way.
TEST(PSPaintThinLines, ThinLinesAlongCurvesAreRefusedOnlyWhereCurvesAreNotCutAsTheServerCutsThem)
{
    for (const bool flatten : { false, true }) {
        PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, kSide));
        interpreter.setWidenStrokes(true);
        interpreter.setFlattenCurves(flatten);
        interpreter.setRefused({}, true);
        EXPECT_TRUE(interpreter.run("0.5 setlinewidth 5 5 moveto 30 5 lineto stroke"));
        EXPECT_EQ(interpreter.run("0 setlinewidth 5 5 moveto 10 30 30 30 35 5 curveto stroke"), flatten);
        if (!flatten)
            EXPECT_EQ(interpreter.failureReason(), "undefined");
        interpreter.restart();
        EXPECT_TRUE(interpreter.run("1 setlinewidth 5 5 moveto 10 30 30 30 35 5 curveto stroke"));
    }
}

// Sampled lines and opaque rectangles are laid on an image of 32-bit
// pixels by the painter's page rendering itself, elsewhere drawn through
// QPainter: the pixels must be those QPainter gives, over any colour,
// inside the painter's clip only. Thin and wide strokes and rectangles
// (whole, thinner than a pixel, off the quarter-pixel grid) overlapping
// each other over a background of every colour, a clip rectangle cutting
// through them, painted on RGB32 and premultiplied ARGB32 images (laid
// here) and on an ARGB32 image (drawn by QPainter), all opaque.
TEST(PSPaintThinLines, LinesAndRectanglesLaidOnTheImageAreThePixelsThePainterDraws)
{
    constexpr int side = 90;
    PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, side));
    interpreter.setWidenStrokes(true);
    interpreter.setFlattenCurves(true);
    ASSERT_TRUE(interpreter.run("0.1 0.5 0.9 setrgbcolor 0.4 setlinewidth 3 5 moveto 85 70 lineto stroke "
                                "0.8 0.2 0.1 setrgbcolor 2.6 setlinewidth 1 setlinejoin 10.3 20.6 moveto 60 0 rlineto "
                                "0 50 rlineto -60 0 rlineto closepath stroke "
                                "0.3 0.3 0.3 setrgbcolor 1.3 setlinewidth 45 45 30 0 360 arc stroke "
                                "gsave 30 30 20 20 rectclip 0 0.6 0.2 setrgbcolor 3 setlinewidth "
                                "20 20 moveto 60 60 lineto stroke grestore "
                                "1 0.9 0 setrgbcolor 0 setlinewidth 2 88 moveto 88 2 lineto stroke "
                                "0.2 0.7 0.4 setrgbcolor 4.25 30.5 40.75 20.5 rectfill 50.5 60.25 0.5 0.75 rectfill "
                                "60.3 5.1 24.6 80.45 rectfill 30 40 20 20 rectfill"));
    const auto painted = [&](QImage::Format format) {
        QImage image(side, side, format);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, qRgb(x * 255 / side, y * 255 / side, (x + y) * 127 / side));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, -3);
        painter.setClipRect(QRect(7, 12, 70, 80));
        interpreter.marks().paint(painter);
        painter.end();
        return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage drawn = painted(QImage::Format_ARGB32);
    EXPECT_EQ(painted(QImage::Format_RGB32), drawn);
    EXPECT_EQ(painted(QImage::Format_ARGB32_Premultiplied), drawn);
    // The clip kept: a pixel outside it is the background's.
    EXPECT_EQ(drawn.pixel(3, 40), qRgb(3 * 255 / side, 40 * 255 / side, 43 * 127 / side));
}

// A convex region's samples (an oval, a round box turned, a pie, a dot, a
// square on the quarter-pixel grid, where sample centres fall on its edges)
// are one polygon's: the same pixels as the squares swept along its edges
// and the region between them, which a path of more than one subpath
// still gets (here the same region again, far above the image).
TEST(PSPaintThinLines, ConvexFillsColourTheSamplesOfTheirEdgesSweptSquares)
{
    constexpr int side = 80;
    const auto chords = [](const QPainterPath& curved) {
        QPainterPath path;
        path.addPolygon(curved.toFillPolygon());
        return path;
    };
    QPainterPath oval, smallOval, roundBox, pie, dot, square;
    oval.addEllipse(QRectF(5.3, 7.71, 61.2, 40.45));
    smallOval.addEllipse(QRectF(30.1, 30.6, 3.3, 2.2));
    roundBox.addRoundedRect(QRectF(-20, -12, 40, 24), 6, 6);
    roundBox = QTransform().translate(40.2, 39.9).rotate(17).map(roundBox);
    pie.moveTo(40, 40);
    pie.arcTo(QRectF(10, 10, 60, 60), 20, 130);
    pie.closeSubpath();
    dot.addEllipse(QRectF(20.4, 50.45, 0.5, 0.3));
    square.addRect(QRectF(10.25, 20.5, 30.75, 15));
    // A round box whose first three points run along its top side, so that
    // they do not turn at all: it grows by the square the way the whole
    // polygon turns, gone round either way.
    QPainterPath fromASide;
    fromASide.moveTo(40.3, 12.2);
    fromASide.lineTo(47.6, 12.2);
    fromASide.lineTo(55.1, 12.2);
    fromASide.arcTo(QRectF(48.1, 12.2, 14, 14), 90, -90);
    fromASide.arcTo(QRectF(48.1, 40.6, 14, 14), 0, -90);
    fromASide.arcTo(QRectF(14.7, 40.6, 14, 14), 270, -90);
    fromASide.arcTo(QRectF(14.7, 12.2, 14, 14), 180, -90);
    fromASide.lineTo(30.5, 12.2);
    fromASide.closeSubpath();
    const struct {
        const char* name;
        QPainterPath path;
    } cases[] { { "oval", chords(oval) }, { "small oval", chords(smallOval) }, { "turned round box", chords(roundBox) },
        { "pie", chords(pie) }, { "dot", chords(dot) }, { "square on quarter pixels", square },
        { "square's chords the other way", square.toReversed() },
        { "round box from along a side", chords(fromASide) },
        { "round box from along a side the other way", chords(fromASide).toReversed() } };
    const auto painted = [](const SampleOutline& outline) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        paintSampledOutline(painter, outline, QColor(20, 90, 160), QRect(0, 0, side, side), true);
        return image;
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(convexPolygonPoints(c.path).empty()) << c.name;
        QPainterPath beside = c.path;
        beside.addPath(c.path.translated(0, -300));
        ASSERT_TRUE(convexPolygonPoints(beside).empty()) << c.name;
        const QImage alone = painted(glyphFillSampleOutline(c.path));
        EXPECT_NE(alone, painted(SampleOutline())) << c.name;
        EXPECT_EQ(alone, painted(glyphFillSampleOutline(beside))) << c.name;
    }
    // Not convex: a dent, a star wound twice, a line out and back.
    QPainterPath dented, twice, outAndBack;
    dented.addPolygon(QPolygonF({ QPointF(0, 0), QPointF(10, 0), QPointF(5, 2), QPointF(10, 10), QPointF(0, 10) }));
    twice.moveTo(10, 0);
    for (int k = 1; k <= 5; ++k)
        twice.lineTo(QPointF(std::cos(k * 4 * M_PI / 5), std::sin(k * 4 * M_PI / 5)) * 10);
    outAndBack.moveTo(0, 0);
    outAndBack.lineTo(10, 5);
    outAndBack.lineTo(0, 0);
    for (const QPainterPath& path : { dented, twice, outAndBack })
        EXPECT_TRUE(convexPolygonPoints(path).empty());
}

// The hulls sampled outlines are made of: the corners once round, from the
// leftmost (then uppermost) point on, turning as the chain turns; points
// inside, on an edge or fuzzily on another point left out; as many points
// as a round piece has (past the few a rectangle's corners grown make)
// kept in order too; each hull a polygon of its own in one outline.
TEST(PSPaintThinLines, HullsKeepEachCornerOnceInTheChainsOrder)
{
    struct Case {
        const char* what;
        std::vector<QPointF> points;
        std::vector<QPointF> hull; // closed: the first point again last
    };
    std::vector<QPointF> circle, circleHull;
    for (int i = 0; i < 20; ++i) {
        const double angle = 2 * M_PI * ((i + 11) % 20) / 20;
        circle.push_back(QPointF(100 * std::cos(angle), 100 * std::sin(angle)));
    }
    circle.push_back(QPointF(3, -4));
    for (int i = 0; i <= 20; ++i) {
        // Counterclockwise in device coordinates from the leftmost point.
        const double angle = M_PI + 2 * M_PI * (i % 20) / 20;
        circleHull.push_back(QPointF(100 * std::cos(angle), 100 * std::sin(angle)));
    }
    const std::vector<Case> cases = {
        { "a square with its centre and a corner twice", { { 1, 1 }, { 0, 0 }, { 0.5, 0.5 }, { 1, 0 }, { 0, 1 }, { 1, 1 } },
            { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } } },
        { "points along the edges", { { 0, 0 }, { 2, 0 }, { 1, 0 }, { 2, 2 }, { 0, 2 }, { 2, 1 }, { 1, 2 }, { 0, 1 } },
            { { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 }, { 0, 0 } } },
        { "a point fuzzily on a corner", { { 0, 0 }, { 1000, 1000 }, { 1000 + 1e-10, 1000 }, { 0, 1000 }, { 1e-13, 0 } },
            { { 0, 0 }, { 1000, 1000 }, { 0, 1000 }, { 0, 0 } } },
        { "twenty points round and the centre", circle, circleHull },
        { "one point three times", { { 5, 5 }, { 5, 5 }, { 5, 5 } }, {} },
    };
    for (const Case& c : cases) {
        SampleOutline outline;
        std::vector<QPointF> points = c.points;
        addConvexHull(outline, points);
        ASSERT_EQ(outline.points().size(), c.hull.size()) << c.what;
        for (std::size_t i = 0; i < c.hull.size(); ++i) {
            EXPECT_NEAR(outline.points()[i].x(), c.hull[i].x(), 1e-9) << c.what << ", point " << i;
            EXPECT_NEAR(outline.points()[i].y(), c.hull[i].y(), 1e-9) << c.what << ", point " << i;
        }
    }
    // Two hulls in one outline: two polygons.
    SampleOutline outline;
    for (const double dx : { 0.0, 10.0 }) {
        std::vector<QPointF> points { { dx, 0 }, { dx + 1, 0 }, { dx, 1 } };
        addConvexHull(outline, points);
    }
    EXPECT_EQ(outline.ends(), (std::vector<std::size_t> { 4, 8 }));
}

} // namespace
} // namespace moldra
