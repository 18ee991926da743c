// A narrow line's outline made from its centre line's chords covers what
// Qt's stroker's outline of the same stroke covers (its offset curves held
// far finer than the pixels), pixel by pixel, each outline covered as the
// union the painter covers a narrow stroke by.
#include "painter/ps_paint_polyline_stroke.h"

#include "painter/ps_paint_chords.h"
#include "painter/ps_paint_exact_coverage.h"

#include <QPainterPathStroker>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace moldra {
namespace {

constexpr QRect kArea(0, 0, 24, 24);

struct CentreLine {
    const char* name;
    QPainterPath path;
    // Past this width Qt's inner offset curve turns inside out and its
    // outline leaves a hole where the stroke covers all: the stroke covers
    // `filledPixel` whole instead.
    double qtsHolePast = 2;
    QPoint filledPixel;
};

QPainterPath polyline(std::initializer_list<QPointF> points, bool close = false)
{
    QPainterPath path;
    path.moveTo(*points.begin());
    for (auto p = points.begin() + 1; p != points.end(); ++p)
        path.lineTo(*p);
    if (close)
        path.closeSubpath();
    return path;
}

std::vector<CentreLine> centreLines()
{
    std::vector<CentreLine> lines;
    const auto add = [&](const char* name, const QPainterPath& path, double qtsHolePast = 2, QPoint filledPixel = {}) {
        lines.push_back({ name, path, qtsHolePast, filledPixel });
    };
    add("straight", polyline({ { 2.3, 3.7 }, { 17.6, 9.1 } }));
    QPainterPath gentle;
    gentle.moveTo(2.5, 12);
    gentle.cubicTo(8, 2, 14, 22, 19.5, 10.2);
    add("gently curved", gentle);
    QPainterPath hairpin;
    hairpin.moveTo(3.1, 5.2);
    hairpin.cubicTo(21, 5.2, 21, 6.4, 3.1, 6.6);
    add("hairpin", hairpin);
    // Turns whose mitres stay within the limit, then turns past it.
    add("zigzag",
        polyline({ { 2, 3 }, { 4.2, 19 }, { 6.4, 3 }, { 7.3, 19.5 }, { 8.1, 3.2 }, { 8.6, 19 }, { 9.3, 3.4 },
            { 12, 12.1 }, { 15, 3.5 } }));
    QPainterPath loop;
    // (Its smallest radius of curvature is 0.36 / 0.7.)
    loop.addEllipse(QPointF(10.3, 10.6), 0.7, 0.6);
    add("tiny closed loop", loop, 2 * 0.36 / 0.7, QPoint(10, 10));
    add("tiny closed triangle", polyline({ { 5, 2 }, { 6, 2 }, { 5.5, 3 } }, true));
    add("square closed", polyline({ { 4.4, 4.3 }, { 16.2, 4.3 }, { 16.2, 16.6 }, { 4.4, 16.6 } }, true));
    add("square left open", polyline({ { 4.4, 4.3 }, { 16.2, 4.3 }, { 16.2, 16.6 }, { 4.4, 16.6 } }));
    add("square ending on its start",
        polyline({ { 4.4, 4.3 }, { 16.2, 4.3 }, { 16.2, 16.6 }, { 4.4, 16.6 }, { 4.4, 4.3 } }));
    add("zero-length piece", polyline({ { 2.6, 3.1 }, { 9.5, 3.1 }, { 9.5, 3.1 }, { 9.5, 12.7 } }));
    add("coincident points",
        polyline({ { 3.2, 3.3 }, { 3.2, 3.3 }, { 10.4, 8.8 }, { 10.4, 8.8 }, { 10.4, 8.8 }, { 16.5, 3.1 } }));
    add("point", polyline({ { 7.5, 7.5 }, { 7.5, 7.5 } }));
    QPainterPath moveAlone;
    moveAlone.moveTo(7.5, 7.5);
    add("lone moveto", moveAlone);
    QPainterPath twoSubpaths = polyline({ { 2, 20 }, { 20, 21 } });
    twoSubpaths.addPath(gentle);
    add("two subpaths", twoSubpaths);
    return lines;
}

QImage unionOf(const QPainterPath& outline)
{
    const QPainterPath* outlines[] = { &outline };
    const std::optional<QImage> alpha = unionAlpha(outlines, kArea);
    EXPECT_TRUE(alpha);
    return alpha.value_or(QImage());
}

// The centre line outlined as a stroke's reading outlines it: its curves cut
// into chords handed on as points (chordPointsOf), then stroked.
QPainterPath outlined(const QPainterPath& centreLine, const PolylinePen& pen)
{
    ChordPoints chords;
    EXPECT_TRUE(
        chordPointsOf(centreLine, kFilledChordsWithin, std::nullopt, std::numeric_limits<qsizetype>::max(), &chords));
    return strokedPolyline(chords.points, chords.subpathEnds, centreLine, pen);
}

TEST(PolylineStrokeTest, CoversWhatQtsOutlineCovers)
{
    struct Join {
        Qt::PenJoinStyle ours;
        Qt::PenJoinStyle qts;
        double miterLimit;
    };
    // Qt's SvgMiterJoin bevels past the limit, as PostScript does.
    const Join joins[] = { { Qt::MiterJoin, Qt::SvgMiterJoin, 10 }, { Qt::MiterJoin, Qt::SvgMiterJoin, 1.5 },
        { Qt::RoundJoin, Qt::RoundJoin, 10 }, { Qt::BevelJoin, Qt::BevelJoin, 10 } };
    const Qt::PenCapStyle caps[] = { Qt::FlatCap, Qt::SquareCap, Qt::RoundCap };
    const double widths[] = { 0.3, 1, 1.9 };
    for (const CentreLine& line : centreLines()) {
        for (const Join& join : joins)
            for (Qt::PenCapStyle cap : caps)
                for (double width : widths) {
                    const std::string name = std::string(line.name) + ", join " + std::to_string(join.ours) + " limit "
                        + std::to_string(join.miterLimit) + ", cap " + std::to_string(cap) + ", width "
                        + std::to_string(width);
                    const QPainterPath ours
                        = outlined(line.path, { width, cap, join.ours, join.miterLimit, kFilledChordsWithin });
                    for (int i = 0; i < ours.elementCount(); ++i)
                        ASSERT_FALSE(ours.elementAt(i).isCurveTo()) << name;
                    QPainterPathStroker stroker;
                    stroker.setWidth(width);
                    stroker.setCapStyle(cap);
                    stroker.setJoinStyle(join.qts);
                    stroker.setMiterLimit(join.miterLimit);
                    stroker.setCurveThreshold(1.0 / 1024);
                    const std::optional<PathChords> qts = chordsOf(stroker.createStroke(line.path), 1.0 / 1024);
                    ASSERT_TRUE(qts);
                    const QImage ourCoverage = unionOf(ours), qtsCoverage = unionOf(qts->path);
                    if (width > line.qtsHolePast) {
                        EXPECT_EQ(ourCoverage.constScanLine(line.filledPixel.y())[line.filledPixel.x()], 255) << name;
                        continue;
                    }
                    int worst = 0;
                    long ourInk = 0, qtsInk = 0;
                    for (int y = 0; y < kArea.height(); ++y)
                        for (int x = 0; x < kArea.width(); ++x) {
                            const int our = ourCoverage.constScanLine(y)[x], qt = qtsCoverage.constScanLine(y)[x];
                            worst = std::max(worst, std::abs(our - qt));
                            ourInk += our;
                            qtsInk += qt;
                        }
                    // Chords lie within a thirty-second of a pixel inside
                    // their curve: an edge that far off moves a pixel by 8
                    // levels, and the outer side of a loop a pixel or two
                    // across, which is the longer, some 2 % of its ink.
                    EXPECT_LE(worst, 9) << name;
                    EXPECT_LE(std::abs(ourInk - qtsInk), 2 + qtsInk / 40)
                        << name << ": " << ourInk << " against " << qtsInk;
                }
    }
}

// Outlining and covering keep their working room on each thread from one
// stroke to the next: threads reading graphics side by side must each get
// what the stroke alone gives, whatever another thread outlines at the same
// time and whatever the same thread outlined before (a stroke of many
// chords, whose room is given back after it, among them).
TEST(PolylineStrokeTest, ThreadsOutliningAtOnceGetWhatEachStrokeGivesAlone)
{
    struct Stroke {
        QPainterPath centreLine;
        PolylinePen pen;
        QPainterPath outline;
        QImage coverage;
    };
    std::vector<Stroke> strokes;
    for (const CentreLine& line : centreLines()) {
        strokes.push_back({ line.path, { 0.6, Qt::RoundCap, Qt::RoundJoin, 10, kFilledChordsWithin }, {}, {} });
        strokes.push_back({ line.path, { 1.4, Qt::SquareCap, Qt::MiterJoin, 1.5, kFilledChordsWithin }, {}, {} });
    }
    // A quarter circle across the area in thousands of chords.
    QPainterPath arc;
    arc.moveTo(1, 1);
    for (int i = 1; i <= 6000; ++i) {
        const double angle = std::numbers::pi / 2 * i / 6000;
        arc.lineTo(23 - 22 * std::cos(angle), 1 + 22 * std::sin(angle));
    }
    strokes.push_back({ arc, { 0.3, Qt::FlatCap, Qt::MiterJoin, 10, kFilledChordsWithin }, {}, {} });
    for (Stroke& stroke : strokes) {
        stroke.outline = outlined(stroke.centreLine, stroke.pen);
        stroke.coverage = unionOf(stroke.outline);
    }

    constexpr int kThreads = 4, kRounds = 20;
    std::atomic<int> wrongOutlines = 0, wrongCoverages = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread in an order of its own.
                for (std::size_t k = 0; k < strokes.size(); ++k) {
                    const Stroke& stroke = strokes[(k * (2 * t + 1) + std::size_t(round)) % strokes.size()];
                    const QPainterPath outline = outlined(stroke.centreLine, stroke.pen);
                    if (outline != stroke.outline)
                        ++wrongOutlines;
                    const QPainterPath* outlines[] = { &outline };
                    if (unionAlpha(outlines, kArea) != stroke.coverage)
                        ++wrongCoverages;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrongOutlines, 0);
    EXPECT_EQ(wrongCoverages, 0);
}


// A stroke's chords as points (chordPointsOf, what the outliner is handed)
// are the very elements of the path chordsOf makes of them: curves, closed
// and open subpaths, coincident points, a lone moveto, two subpaths, and
// curves cut near a small area, their far pieces left as one chord each.
TEST(PolylineStrokeTest, ChordPointsAreTheElementsOfTheChordsPath)
{
    std::vector<CentreLine> lines = centreLines();
    QPainterPath ring;
    ring.addEllipse(QPointF(40, 40), 36, 30);
    lines.push_back({ "large ring", ring, 2, {} });
    for (const CentreLine& line : lines) {
        for (const std::optional<QRectF>& area : { std::optional<QRectF>(), std::optional<QRectF>(QRectF(2, 2, 6, 6)) }) {
            const std::string name = std::string(line.name) + (area ? ", near a small area" : "");
            const std::optional<PathChords> chords = chordsOf(line.path, kFilledChordsWithin, area);
            ChordPoints points;
            ASSERT_TRUE(chords) << name;
            ASSERT_TRUE(chordPointsOf(line.path, kFilledChordsWithin, area, 1'000'000, &points)) << name;
            EXPECT_EQ(points.leftCoarse, chords->leftCoarse) << name;
            ChordPoints ofPath;
            appendElementsOf(chords->path, &ofPath);
            EXPECT_EQ(points.points, ofPath.points) << name;
            EXPECT_EQ(points.subpathEnds, ofPath.subpathEnds) << name;
        }
    }
}

} // namespace
} // namespace moldra
