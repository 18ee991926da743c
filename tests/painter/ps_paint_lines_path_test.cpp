#include "painter/ps_paint_lines_path.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace moldra {
namespace {

using Subpaths = std::vector<std::vector<QPointF>>;

// What QPainterPath's own calls make of the subpaths, one point at a time.
QPainterPath pointByPoint(const Subpaths& subpaths, bool closeEach)
{
    QPainterPath path;
    for (const std::vector<QPointF>& points : subpaths) {
        path.moveTo(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        if (closeEach)
            path.closeSubpath();
    }
    return path;
}

// Points a whisker apart (which lineTo takes for one), points on an axis
// (compared apart from zero), a subpath that ends where it began or a
// whisker from it (closed onto its start), lone points (a moveTo the next
// replaces), a path too short to take whole and a point QPainterPath
// refuses: the same elements as the calls one by one, each exactly; and,
// where the path is not closed and no point refused, the same points and
// subpaths from linesPathPoints.
TEST(LinesPath, MakesTheElementsOfMoveToLineToAndCloseSubpath)
{
    const double whisker = 1 + 1e-14;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        Subpaths subpaths;
    } cases[] = {
        { "repeated points", { { { 1, 1 }, { 1, 1 }, { 5, 1 }, { 5 * whisker, 1 }, { 5, 5 }, { 1, 5 }, { 1, 5 } } } },
        { "points on the axes",
            { { { 0, 0 }, { 0, 1e-13 }, { 3, 0 }, { 3, 1e-13 }, { 3, 3 }, { 0, 3 }, { 1e-13, 3 }, { 0, 0 } } } },
        { "rings",
            { { { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 }, { 10, 10 } },
                { { 30, 30 }, { 40, 30 }, { 40, 40 }, { 30 * whisker, 30 } }, { { 50, 50 } },
                { { 60, 60 }, { 70, 60 }, { 70, 70 } } } },
        { "lone points", { { { 1, 2 } }, { { 3, 4 } }, { { 5, 6 }, { 7, 8 }, { 9, 8 }, { 9, 9 }, { 5, 9 } } } },
        { "short", { { { 0, 0 }, { 4, 0 }, { 4, 4 } } } },
        { "short after dropping", { { { 0, 0 }, { 0, 0 }, { 4, 0 }, { 4, 0 }, { 4, 4 }, { 4, 4 }, { 0, 4 } } } },
        { "refused point", { { { 0, 0 }, { 4, 0 }, { nan, 1 }, { 4, 4 }, { 1e200, 4 }, { 0, 4 }, { 0, 2 } } } },
    };
    for (const auto& c : cases) {
        std::vector<QPointF> points;
        std::vector<std::size_t> ends;
        for (const std::vector<QPointF>& subpath : c.subpaths) {
            points.insert(points.end(), subpath.begin(), subpath.end());
            ends.push_back(points.size());
        }
        for (const bool closeEach : { false, true }) {
            const QPainterPath made = linesPath(points, ends, closeEach);
            const QPainterPath expected = pointByPoint(c.subpaths, closeEach);
            ASSERT_EQ(made.elementCount(), expected.elementCount()) << c.what << (closeEach ? ", closed" : "");
            for (int i = 0; i < made.elementCount(); ++i) {
                const QPainterPath::Element a = made.elementAt(i), b = expected.elementAt(i);
                EXPECT_TRUE(a.type == b.type && a.x == b.x && a.y == b.y)
                    << c.what << (closeEach ? ", closed" : "") << ", element " << i;
            }
        }
        std::vector<QPointF> keptPoints;
        std::vector<std::size_t> keptEnds;
        if (!linesPathPoints(points, ends, &keptPoints, &keptEnds)) {
            EXPECT_STREQ(c.what, "refused point");
            continue;
        }
        const QPainterPath expected = pointByPoint(c.subpaths, false);
        ASSERT_EQ(int(keptPoints.size()), expected.elementCount()) << c.what;
        std::size_t subpath = 0;
        for (int i = 0; i < expected.elementCount(); ++i) {
            const QPainterPath::Element e = expected.elementAt(i);
            EXPECT_TRUE(keptPoints[std::size_t(i)].x() == e.x && keptPoints[std::size_t(i)].y() == e.y)
                << c.what << ", point " << i;
            if (e.isMoveTo() && i > 0)
                EXPECT_EQ(keptEnds[subpath++], std::size_t(i)) << c.what << ", subpath " << subpath;
        }
        EXPECT_EQ(keptEnds.size(), subpath + 1) << c.what;
    }
}

} // namespace
} // namespace moldra
