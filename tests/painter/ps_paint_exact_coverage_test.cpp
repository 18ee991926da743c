// The union of outlines covered exactly: each pixel's alpha is the area of
// the union within it, measured here by sampling each pixel finely with the
// outlines' own fill rules.
#include "painter/ps_paint_exact_coverage.h"

#include "painter/ps_paint_interpreter.h"

#include <QPainter>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace moldra {
namespace {

QPainterPath outline(const QPolygonF& polygon, Qt::FillRule rule = Qt::WindingFill)
{
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    path.setFillRule(rule);
    return path;
}

// The share of pixel (x, y) of `area` inside any of `outlines`, sampled on
// a 64 x 64 grid.
double sampledArea(const std::vector<QPainterPath>& outlines, const QRect& area, int x, int y)
{
    constexpr int kSamples = 64;
    int inside = 0;
    for (int v = 0; v < kSamples; ++v)
        for (int u = 0; u < kSamples; ++u) {
            const QPointF p(area.left() + x + (u + 0.5) / kSamples, area.top() + y + (v + 0.5) / kSamples);
            for (const QPainterPath& path : outlines) {
                if (path.contains(p)) {
                    ++inside;
                    break;
                }
            }
        }
    return double(inside) / (kSamples * kSamples);
}

TEST(PSPaintExactCoverage, EachPixelTakesTheAreaOfTheUnion)
{
    QPainterPath ring = outline(QPolygonF({ { 1.2, 1.3 }, { 6.7, 1.1 }, { 6.4, 6.6 }, { 1.1, 6.2 } }), Qt::OddEvenFill);
    ring.addPolygon(QPolygonF({ { 2.6, 2.7 }, { 5.3, 2.4 }, { 5.1, 5.2 }, { 2.6, 2.7 } }));
    const struct {
        const char* what;
        std::vector<QPainterPath> outlines;
    } cases[] = {
        // One path whose parts overlap within a pixel: a hairpin's sides
        // 0.3 pixel apart, and a star's points and crossings.
        { "a hairpin overlapping itself",
            { outline(QPolygonF({ { 0.5, 2.1 }, { 7.5, 2.6 }, { 7.5, 3.6 }, { 0.5, 2.4 }, { 7.2, 2.9 }, { 7.2, 3.9 } })) } },
        { "a star", { outline(QPolygonF({ { 4, 0.3 }, { 6.3, 7.4 }, { 0.4, 2.9 }, { 7.6, 2.9 }, { 1.7, 7.4 } })) } },
        { "an even-odd star",
            { outline(QPolygonF({ { 4, 0.3 }, { 6.3, 7.4 }, { 0.4, 2.9 }, { 7.6, 2.9 }, { 1.7, 7.4 } }), Qt::OddEvenFill) } },
        // Two outlines of opposite orientation overlapping: neither cancels
        // the other.
        { "two outlines of opposite orientation",
            { outline(QPolygonF({ { 0.3, 0.4 }, { 5.6, 1.2 }, { 4.8, 6.1 } })),
                outline(QPolygonF({ { 2.2, 2.1 }, { 3.1, 7.7 }, { 7.4, 3.3 } })) } },
        // Pieces abutting along an edge inside pixels, and handing over
        // within one: covered as one shape, no seam.
        { "pieces abutting",
            { outline(QPolygonF({ { 0.5, 1.5 }, { 3.35, 1.5 }, { 3.35, 4.5 }, { 0.5, 4.5 } })),
                outline(QPolygonF({ { 3.35, 1.5 }, { 3.35, 4.5 }, { 6.6, 4.5 }, { 6.6, 1.5 } })),
                outline(QPolygonF({ { 3.1, 4.2 }, { 3.8, 4.2 }, { 3.8, 6.9 }, { 3.1, 6.9 } })) } },
        // An even-odd ring and a winding outline over its hole and edge.
        { "an even-odd ring with a piece over its hole", { ring, outline(QPolygonF({ { 3.5, 3.5 }, { 7.5, 3.8 }, { 4, 7.5 } })) } },
        // An outline's side bent sharply across another side and back
        // within one row: the two cross twice in it, ordered alike at the
        // row's top and bottom.
        { "sides crossing twice within a row",
            { outline(QPolygonF({ { 1, 1 }, { 5, 2.5 }, { 1, 4 }, { 4, 4 }, { 4, 1 } })) } },
        // Two outlines' points meeting within a row, and passing over each
        // other a little.
        { "outlines touching at a point",
            { outline(QPolygonF({ { 1, 1 }, { 4, 2.5 }, { 1, 4 } })),
                outline(QPolygonF({ { 7, 1.2 }, { 4, 2.5 }, { 7, 3.7 } })) } },
        { "outlines' points passing over each other",
            { outline(QPolygonF({ { 1, 1 }, { 4.4, 2.5 }, { 1, 4 } })),
                outline(QPolygonF({ { 7, 1.2 }, { 3.7, 2.6 }, { 7, 3.7 } })) } },
        // Outlines beginning and ending within one row, crossing one
        // another there and a long one across it.
        { "outlines beginning and ending within a row",
            { outline(QPolygonF({ { 0.5, 3.1 }, { 5.5, 3.6 }, { 0.8, 3.9 } })),
                outline(QPolygonF({ { 2, 3.2 }, { 6.5, 3.3 }, { 4, 3.8 } })),
                outline(QPolygonF({ { 3, 3.05 }, { 7.6, 3.95 }, { 2.5, 3.7 } })),
                outline(QPolygonF({ { 4.2, 3.4 }, { 5.2, 3.4 }, { 5.2, 3.6 }, { 4.2, 3.6 } })),
                outline(QPolygonF({ { 3.7, 0.5 }, { 4.6, 7.5 }, { 3.2, 7.2 } })) } },
        // Two sides crossing at (3, 2.5), where one outline's point begins
        // and another's ends.
        { "sides crossing where outlines begin and end",
            { outline(QPolygonF({ { 1, 1 }, { 5, 4 }, { 6, 1 } })), outline(QPolygonF({ { 1, 4 }, { 5, 1 }, { 0.5, 7 } })),
                outline(QPolygonF({ { 3, 2.5 }, { 4, 6 }, { 2, 6 } })),
                outline(QPolygonF({ { 2.4, 0.6 }, { 3.6, 0.6 }, { 3, 2.5 } })) } },
        // Reaching past the area on every side.
        { "an outline past the area", { outline(QPolygonF({ { -3.2, 1.5 }, { 12.4, -2.3 }, { 10.6, 6.3 }, { -1.1, 9.2 } })) } },
    };
    // Off the origin, as the painter's bands are.
    const QRect area(-2, 3, 8, 8);
    for (const auto& c : cases) {
        std::vector<const QPainterPath*> pointers;
        std::vector<QPainterPath> placed;
        for (const QPainterPath& path : c.outlines)
            placed.push_back(path.translated(area.topLeft()));
        for (const QPainterPath& path : placed)
            pointers.push_back(&path);
        const std::optional<QImage> coverage = unionCoverage(pointers, area, Qt::black);
        ASSERT_TRUE(coverage) << c.what;
        ASSERT_EQ(coverage->size(), area.size()) << c.what;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const double expected = sampledArea(placed, area, x, y);
                EXPECT_NEAR(qAlpha(coverage->pixel(x, y)) / 255.0, expected, 0.01)
                    << c.what << " at pixel " << x << ", " << y;
            }
    }
}

TEST(PSPaintExactCoverage, LeavesCurvesToTheCaller)
{
    QPainterPath curved;
    curved.moveTo(1, 1);
    curved.cubicTo(5, 0, 6, 6, 1, 5);
    const QPainterPath* outlines[] = { &curved };
    EXPECT_FALSE(unionCoverage(outlines, QRect(0, 0, 8, 8), Qt::black));
}

// The marks with every stroke's picture taken away: painted, each narrow
// stroke is swept over the pixels painted.
PSPaintList withoutStrokePictures(const PSPaintList& list)
{
    PSPaintList swept;
    for (PSPaintMark mark : list.marks()) {
        if (mark.stroke)
            mark.picture.reset();
        mark.shownRun.reset();
        swept.add(std::move(mark));
    }
    return swept;
}

// `list` painted on a grey picture `side` pixels square, in bands of
// `bandRows` rows each with a painter of its own clipped to its rows (as
// the canvas paints), the painter clipped further by `clip` where it is
// given, then moved by `shift`.
QImage painted(const PSPaintList& list, int side, int bandRows, bool antialias, const QPainterPath& clip, QPointF shift)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(200, 210, 220));
    for (int top = 0; top < side; top += bandRows) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, antialias);
        const QRect band(0, top, side, std::min(bandRows, side - top));
        painter.setClipRect(band);
        if (!clip.isEmpty())
            painter.setClipPath(clip, Qt::IntersectClip);
        painter.translate(shift);
        list.paint(painter, band);
    }
    return image;
}

TEST(PSPaintExactCoverage, NarrowStrokesCoveredWhenReadPaintAsWhenSwept)
{
    // Narrow strokes inked alone: a zigzag whose joins overlap, one half
    // transparent, one under a clip alone, one reaching past the picture's
    // bound; two of other colours crossing a fill under one clip (laid on
    // the clip's layer by the area each shows, when painted); and a run of
    // one colour, inked as one when painted. Marks shown by the area each
    // shows have their picture made when read: before the strokes, under no
    // clip, a triangle filled and outlined in another colour and two fills
    // of one colour abutting; and the fill and two strokes under one clip.
    const QByteArray postScript = "0.2 0.6 0.2 setrgbcolor 45 45 moveto 75 50.3 lineto 60.6 75 lineto closepath fill "
                                  "0.8 0 0.4 setrgbcolor 2.5 setlinewidth "
                                  "45 45 moveto 75 50.3 lineto 60.6 75 lineto closepath stroke "
                                  "0.1 0.2 0.7 setrgbcolor 2 22 10.5 6.3 rectfill 2 28.3 10.5 6 rectfill "
                                  "0.6 setlinewidth 2 setlinejoin "
                                  "0 0 1 setrgbcolor 3 3 moveto 40 9 lineto 4 12 lineto 41 18 lineto stroke "
                                  "1 0 0 setrgbcolor 0.5 .setstrokeconstantalpha "
                                  "5 40 moveto 60 35 lineto 20 20 lineto stroke "
                                  "1 .setstrokeconstantalpha "
                                  "gsave 30 30 25 25 rectclip "
                                  "0 0.5 0 setrgbcolor 25 25 moveto 60 62 lineto stroke grestore "
                                  "gsave 10 45 30 30 rectclip 0.9 0.9 0 setrgbcolor 12 47 20 20 rectfill "
                                  "0 0 0 setrgbcolor 8 50 moveto 45 70 lineto 8 72 lineto stroke "
                                  "0 1 1 setrgbcolor 15 44 moveto 15 80 lineto stroke grestore "
                                  "0 0 0 setrgbcolor 0.3 setlinewidth 0 79.7 moveto 900 0.5 lineto stroke "
                                  "1 0 1 setrgbcolor 50 5 moveto 70 30 lineto stroke 70 30 moveto 52 40 lineto stroke ";
    constexpr int kSide = 80;
    PSPaintInterpreter interpreter(QTransform(1, 0, 0, -1, 0, kSide));
    ASSERT_TRUE(interpreter.run(postScript)) << interpreter.failedToken().constData();
    const PSPaintList read = interpreter.takeMarks();
    // Every narrow stroke inked alone within the bound holds its picture;
    // the strokes shown by their area, those of the run and the one
    // reaching far hold none.
    int pictured = 0, swept = 0;
    for (const PSPaintMark& mark : read.marks()) {
        if (mark.narrowStroke) {
            ++(mark.picture ? pictured : swept);
            EXPECT_FALSE(mark.path.isEmpty()) << "kept for the painters that cannot lay the picture";
        }
    }
    EXPECT_EQ(pictured, 3);
    EXPECT_EQ(swept, 5);
    const auto& marks = read.marks();
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](const PSPaintMark& mark) { return bool(mark.shownRun); }), 3)
        << "the triangle, the abutting fills and the fill crossed by two strokes under one clip";

    const PSPaintList sweptWhenPainted = withoutStrokePictures(read);
    QPainterPath round;
    round.addEllipse(QRectF(6.3, 4.7, 60.2, 61.9));
    const struct {
        const char* what;
        int bandRows;
        bool antialias;
        QPainterPath clip;
        QPointF shift;
    } cases[] = {
        { "whole", kSide, true, {}, {} },
        { "in bands of 7 rows", 7, true, {}, {} },
        { "in bands under a round clip", 13, true, round, {} },
        { "without anti-aliasing", 11, false, {}, {} },
        { "on a painter off the device's pixels", 9, true, {}, QPointF(0.5, 0.25) },
    };
    for (const auto& c : cases) {
        const QImage expected = painted(sweptWhenPainted, kSide, c.bandRows, c.antialias, c.clip, c.shift);
        const QImage actual = painted(read, kSide, c.bandRows, c.antialias, c.clip, c.shift);
        // A band's sweep works from the band's corner, a kept picture's
        // from the run's: their sums may round a level apart.
        int off = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
                off += std::max({ std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)),
                           std::abs(qBlue(a) - qBlue(e)) })
                    > 1;
            }
        EXPECT_EQ(off, 0) << c.what;
    }
}

} // namespace
} // namespace moldra
