// The union of outlines covered exactly: each pixel's alpha is the area of
// the union within it, measured here by sampling each pixel finely with the
// outlines' own fill rules.
#include "painter/ps_paint_exact_coverage.h"

#include <QPolygonF>
#include <gtest/gtest.h>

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

} // namespace
} // namespace moldra
