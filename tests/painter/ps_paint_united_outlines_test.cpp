// Outlines united before they are filled: the union covers what any of them
// covers by its own winding, once, whichever way each runs.
#include "painter/ps_paint_united_outlines.h"

#include "painter/outline_area.h"

#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace moldra {
namespace {

QPainterPath square(double left, double top, double side, bool clockwise)
{
    QPainterPath path;
    path.moveTo(left, top);
    if (clockwise) {
        path.lineTo(left + side, top);
        path.lineTo(left + side, top + side);
        path.lineTo(left, top + side);
    } else {
        path.lineTo(left, top + side);
        path.lineTo(left + side, top + side);
        path.lineTo(left + side, top);
    }
    path.closeSubpath();
    return path;
}

TEST(PSPaintUnitedOutlines, CoverWhatAnyCoversOnce)
{
    QPainterPath ring = square(0, 0, 10, true);
    ring.addPath(square(3, 3, 4, false));
    // One subpath round a square twice: it winds twice round it, once
    // counted.
    QPainterPath twice = square(20, 0, 10, true);
    twice.lineTo(30, 0);
    twice.lineTo(30, 10);
    twice.lineTo(20, 10);
    twice.closeSubpath();
    // A figure of eight: its loops wind opposite ways, each covered.
    QPainterPath eight;
    eight.moveTo(0, 0);
    eight.lineTo(10, 10);
    eight.lineTo(10, 0);
    eight.lineTo(0, 10);
    eight.closeSubpath();
    std::vector<QPainterPath> steps;
    for (int k = 0; k < 40; ++k)
        steps.push_back(square(0.25 * k, 0.5 * (k % 2), 1, k % 3 == 0));
    const struct {
        const char* what;
        std::vector<QPainterPath> outlines;
        double area;
    } cases[] = {
        { "two squares overlapping, run opposite ways", { square(0, 0, 10, true), square(5, 5, 10, false) }, 175 },
        { "a ring, and a square in its hole", { ring, square(4, 4, 2, true) }, 100 - 16 + 4 },
        { "a ring, and a square over its hole", { ring, square(2, 2, 6, false) }, 100 },
        { "an outline round a square twice", { twice }, 100 },
        { "a figure of eight", { eight }, 50 },
        // More than are united at once: unions united in pairs. Two strips
        // 10.5 long and 1 high, overlapping by half their height.
        { "forty squares a quarter apart, up and down", steps, 10.5 + 10.5 - 10.25 * 0.5 },
    };
    for (const auto& c : cases) {
        std::vector<const QPainterPath*> outlines;
        for (const QPainterPath& outline : c.outlines)
            outlines.push_back(&outline);
        const std::optional<QPainterPath> united = unitedOutlines(outlines);
        ASSERT_TRUE(united) << c.what;
        EXPECT_NEAR(test::areaOf(*united), c.area, 1e-3) << c.what;
    }
}

// A brush's pieces: rings of 24 corners along a wave, a fifth of their
// radius apart, growing and shrinking, some turning the other way. Most
// lie partly or wholly within the pieces after them, whose parts within
// the pieces after them are cut away in turn. The union's area is Qt's own
// union's.
TEST(PSPaintUnitedOutlines, CoverWhatPiecesAlongAStrokeCover)
{
    std::vector<QPainterPath> pieces;
    for (int k = 0; k < 64; ++k) {
        const double radius = 1 + (k / 3) % 5;
        const QPointF centre(0.2 * k, 3 * std::sin(k / 6.0));
        QPainterPath ring;
        for (int c = 0; c < 24; ++c) {
            const double angle = (k % 4 == 0 ? -1 : 1) * c * 2 * M_PI / 24;
            const QPointF corner = centre + radius * QPointF(std::cos(angle), std::sin(angle));
            c == 0 ? ring.moveTo(corner) : ring.lineTo(corner);
        }
        ring.closeSubpath();
        pieces.push_back(ring);
    }
    std::vector<const QPainterPath*> outlines;
    QPainterPath qtUnion;
    for (const QPainterPath& piece : pieces) {
        outlines.push_back(&piece);
        qtUnion = qtUnion.united(piece);
    }
    const std::optional<QPainterPath> united = unitedOutlines(outlines);
    ASSERT_TRUE(united);
    EXPECT_NEAR(test::areaOf(*united), test::areaOf(qtUnion), 1e-3);
}

TEST(PSPaintUnitedOutlines, LeaveOutlinesInCurvesUnmade)
{
    QPainterPath curved;
    curved.moveTo(0, 0);
    curved.cubicTo(10, 0, 10, 10, 0, 10);
    curved.closeSubpath();
    const QPainterPath straight = square(0, 0, 5, true);
    const std::vector<const QPainterPath*> outlines { &straight, &curved };
    EXPECT_FALSE(unitedOutlines(outlines));
}

} // namespace
} // namespace moldra
