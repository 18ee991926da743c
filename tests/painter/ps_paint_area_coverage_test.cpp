// Glyph masks' coverage summed from their chords: each pixel takes the area
// of it the outline covers. Where an outline does not overlap itself that
// is the area of its union, which the exact sweep gives.
#include "painter/ps_paint_area_coverage.h"

#include "painter/ps_paint_exact_coverage.h"

#include <QPainterPath>
#include <QPolygonF>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace moldra {
namespace {

// Compares the mask AreaCoverage sums from directed lines with the one unionAlpha computes for the
// same outlines. The helper here is the way in for both tests: it begins an area of the given
// size, adds each contour's sides in order and takes the finished mask. The first test compares
// pixel by pixel over shapes that do not overlap, the second checks chosen pixels where two
// squares do.
QImage summed(const std::vector<QPolygonF>& contours, QSize size)
{
    AreaCoverage area;
    area.begin(size);
    // The index wraps, so the last point is joined to the first and contours need not repeat their
    // starting point.
    for (const QPolygonF& contour : contours)
        for (qsizetype k = 0; k < contour.size(); ++k)
            area.addLine(contour[k], contour[(k + 1) % contour.size()]);
    return area.coverage();
}

TEST(AreaCoverage, EachPixelTakesTheAreaTheOutlineCovers)
{
    // In the first case pixel (0, 0) is covered 0.75 across and 0.5 down, an area of 0.375, or
    // about 96 of 255.
    const struct {
        const char* what;
        std::vector<QPolygonF> contours;
    } cases[] = {
        { "a rectangle on fractions of pixels", { QPolygonF({ { 0.25, 0.5 }, { 6.75, 0.5 }, { 6.75, 5.3 }, { 0.25, 5.3 } }) } },
        { "a sliver crossing many pixels in a row",
            { QPolygonF({ { 0.1, 1.2 }, { 11.9, 2.1 }, { 11.9, 2.4 } }) } },
        { "a steep sliver", { QPolygonF({ { 3.1, 0.1 }, { 3.6, 11.8 }, { 4.4, 0.3 } }) } },
        { "a square with a hole wound the other way",
            { QPolygonF({ { 0.5, 0.5 }, { 9.5, 0.5 }, { 9.5, 9.5 }, { 0.5, 9.5 } }),
                QPolygonF({ { 3.3, 3.3 }, { 3.3, 6.6 }, { 6.6, 6.6 }, { 6.6, 3.3 } }) } },
        { "sides on the area's edges and on pixel edges", { QPolygonF({ { 0, 0 }, { 12, 0 }, { 12, 3 }, { 4, 12 }, { 0, 12 } }) } },
        { "a turned square", { QPolygonF({ { 6, 0.2 }, { 11.8, 6 }, { 6, 11.8 }, { 0.2, 6 } }) } },
    };
    const QSize size(12, 12);
    for (const auto& c : cases) {
        QPainterPath path;
        for (const QPolygonF& contour : c.contours) {
            path.addPolygon(contour);
            path.closeSubpath();
        }
        const QPainterPath* outlines[] = { &path };
        const std::optional<QImage> exact = unionAlpha(outlines, QRect(QPoint(0, 0), size));
        ASSERT_TRUE(exact) << c.what;
        const QImage mine = summed(c.contours, size);
        // The sizes must agree before the loop reads both masks by the same rows and columns.
        ASSERT_EQ(mine.size(), size) << c.what;
        int covered = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const int want = exact->constScanLine(y)[x], got = mine.constScanLine(y)[x];
                // One level out of 255 is allowed, as the two ways of computing may round
                // differently.
                EXPECT_LE(std::abs(want - got), 1) << c.what << " at " << x << ", " << y;
                covered += want;
            }
        // Two blank masks would also agree, so the exact one must hold something.
        EXPECT_GT(covered, 0) << c.what;
    }
}

TEST(AreaCoverage, ContoursWoundOneWayOverlappingCoverTheirOverlapOnce)
{
    // Both squares run the same way round, so from 4 to 7 on each axis the outline winds twice.
    // Full coverage counted twice would be 510, yet the mask must stop at 255.
    const QImage both = summed({ QPolygonF({ { 1, 1 }, { 7, 1 }, { 7, 7 }, { 1, 7 } }),
                                   QPolygonF({ { 4, 4 }, { 10, 4 }, { 10, 10 }, { 4, 10 } }) },
        QSize(11, 11));
    EXPECT_EQ(both.constScanLine(5)[5], 255); // within both
    EXPECT_EQ(both.constScanLine(2)[2], 255); // within one
    EXPECT_EQ(both.constScanLine(2)[9], 0); // within neither
}

} // namespace
} // namespace moldra
