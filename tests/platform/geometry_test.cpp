/*
 * Checks the rectangle arithmetic: edges, emptiness, union, intersection, containment, dividing,
 * insetting, hit testing and conversion to and from Qt types. Most tests run a table of inputs and
 * expected results through the function under test. A rectangle without positive width and height
 * counts as nothing, so union, intersection and integralRect answer zeroRect when nothing is left,
 * while divideRect keeps a flat piece in its place if its input was not empty.
 */
#include "platform/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace moldra {

// Readable failure messages; internal so other test files may print Rect their own way.
[[maybe_unused]] static void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "Rect(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

namespace {

// Used for inputs but not for expected values, because NaN compares unequal even to itself.
const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Rect, EdgesAndCentre)
{
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.minX(), 10);
    EXPECT_EQ(r.midX(), 25);
    EXPECT_EQ(r.maxX(), 40);
    EXPECT_EQ(r.minY(), 20);
    EXPECT_EQ(r.midY(), 40);
    EXPECT_EQ(r.maxY(), 60);
    EXPECT_EQ(r, Rect(Point(10, 20), Size(30, 40)));
    EXPECT_FALSE(equalRects(r, Rect(10, 20, 30, 41)));
}

TEST(Rect, EmptyWhenWidthOrHeightIsNotPositive)
{
    // A NaN width is neither above zero nor at most zero, so emptiness has to mean "not positive";
    // a test for width <= 0 would take that row for non-empty.
    struct Case {
        Rect r;
        bool empty;
    } cases[] = {
        { Rect(0, 0, 1, 1), false },
        { Rect(5, 5, 0, 10), true },
        { Rect(5, 5, 10, 0), true },
        { Rect(5, 5, -1, 10), true },
        { Rect(5, 5, nan, 10), true },
        { zeroRect(), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isEmptyRect(c.r), c.empty) << c.r.size.width << "x" << c.r.size.height;
}

TEST(Rect, UnionIgnoresEmptyRectangles)
{
    // The union also covers the gap between its arguments: in the first row 0 to 10 and 20 to 30
    // across give a width of 30.
    struct Case {
        Rect a, b, expected;
    } cases[] = {
        { Rect(0, 0, 10, 10), Rect(20, 5, 10, 10), Rect(0, 0, 30, 15) },
        { Rect(-5, -5, 2, 2), Rect(0, 0, 1, 1), Rect(-5, -5, 6, 6) },
        // An empty rectangle far away does not stretch the union.
        { Rect(0, 0, 10, 10), Rect(100, 100, 0, 50), Rect(0, 0, 10, 10) },
        { Rect(100, 100, 50, 0), Rect(1, 2, 3, 4), Rect(1, 2, 3, 4) },
        { Rect(100, 100, 0, 0), Rect(3, 3, 0, 5), zeroRect() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unionRect(c.a, c.b), c.expected);
        EXPECT_EQ(unionRect(c.b, c.a), c.expected);
    }
}

TEST(Rect, IntersectionIsZeroRectWhenRectanglesDoNotOverlap)
{
    struct Case {
        Rect a, b, expected;
    } cases[] = {
        { Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5) },
        { Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5) },
        { Rect(0, 0, 10, 10), Rect(20, 20, 5, 5), zeroRect() },
        // Sharing only an edge is not overlapping.
        { Rect(0, 0, 10, 10), Rect(10, 0, 10, 10), zeroRect() },
        { Rect(0, 0, 10, 10), Rect(0, 10, 10, 10), zeroRect() },
        { Rect(0, 0, 10, 10), Rect(5, 5, 0, 3), zeroRect() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intersectionRect(c.a, c.b), c.expected);
        EXPECT_EQ(intersectionRect(c.b, c.a), c.expected);
        // Ties the yes-or-no answer to the intersection, so the two cannot disagree about shared
        // edges or empty rectangles.
        EXPECT_EQ(intersectsRect(c.a, c.b), !isEmptyRect(c.expected));
    }
}

TEST(Rect, ContainsNeedsANonEmptyInnerRectangleWithinTheEdges)
{
    const Rect outer(0, 0, 10, 10);
    EXPECT_TRUE(containsRect(outer, outer));
    // Far edges may coincide: 2 + 8 is exactly 10, while 2 + 8.5 goes past it.
    EXPECT_TRUE(containsRect(outer, Rect(2, 2, 8, 8)));
    EXPECT_FALSE(containsRect(outer, Rect(2, 2, 8.5f, 8)));
    EXPECT_FALSE(containsRect(outer, Rect(-1, 2, 3, 3)));
    EXPECT_FALSE(containsRect(outer, Rect(5, 5, 0, 0)));
}

TEST(Rect, DivideCutsFromEachEdge)
{
    const Rect in(10, 20, 100, 50);
    // The amount is limited to between zero and the side being cut. Cutting 30 from MaxX, where
    // the far edge is 10 + 100 = 110, gives a slice from 80 to 110 and leaves 10 to 80. NaN cuts
    // nothing, like a negative amount, and the flat slice lies at the edge asked for.
    struct Case {
        RectEdge edge;
        float amount;
        Rect slice, remainder;
    } cases[] = {
        { RectEdge::MinX, 30, Rect(10, 20, 30, 50), Rect(40, 20, 70, 50) },
        { RectEdge::MaxX, 30, Rect(80, 20, 30, 50), Rect(10, 20, 70, 50) },
        { RectEdge::MinY, 10, Rect(10, 20, 100, 10), Rect(10, 30, 100, 40) },
        { RectEdge::MaxY, 10, Rect(10, 60, 100, 10), Rect(10, 20, 100, 40) },
        // More than there is: the slice is everything, the remainder is flat
        // at the far side.
        { RectEdge::MinX, 500, in, Rect(110, 20, 0, 50) },
        { RectEdge::MaxY, 500, in, Rect(10, 20, 100, 0) },
        // A negative amount cuts nothing.
        { RectEdge::MinX, -5, Rect(10, 20, 0, 50), in },
        { RectEdge::MaxX, nan, Rect(110, 20, 0, 50), in },
    };
    for (const auto& c : cases) {
        Rect slice, remainder;
        divideRect(in, &slice, &remainder, c.amount, c.edge);
        EXPECT_EQ(slice, c.slice) << int(c.edge) << " " << c.amount;
        EXPECT_EQ(remainder, c.remainder) << int(c.edge) << " " << c.amount;
    }
}

TEST(Rect, DivideOfEmptyRectangleGivesZeroRectsAndAcceptsNullOutputs)
{
    // Filled with ones so that an output left unwritten would show.
    Rect slice(1, 1, 1, 1), remainder(1, 1, 1, 1);
    divideRect(Rect(5, 5, 0, 10), &slice, &remainder, 3, RectEdge::MinY);
    EXPECT_EQ(slice, zeroRect());
    EXPECT_EQ(remainder, zeroRect());

    Rect only;
    divideRect(Rect(0, 0, 10, 10), &only, nullptr, 4, RectEdge::MinX);
    EXPECT_EQ(only, Rect(0, 0, 4, 10));
    divideRect(Rect(0, 0, 10, 10), nullptr, &only, 4, RectEdge::MinX);
    EXPECT_EQ(only, Rect(4, 0, 6, 10));
}

TEST(Rect, InsetOffsetAndIntegral)
{
    // An inset moves both sides, so the size shrinks by twice the amount: 10 - 2 * 2 = 6 and 20 -
    // 2 * 3 = 14. Negative amounts grow the rectangle.
    EXPECT_EQ(insetRect(Rect(0, 0, 10, 20), 2, 3), Rect(2, 3, 6, 14));
    EXPECT_EQ(insetRect(Rect(0, 0, 10, 20), -2, -1), Rect(-2, -1, 14, 22));
    EXPECT_EQ(offsetRect(Rect(1, 2, 3, 4), -1, 5), Rect(0, 7, 3, 4));

    // The near edge is rounded down and the far edge up. In the second row x runs from -0.5 to 1.5
    // and becomes -1 to 2, and y from -1.25 to -0.75 becomes -2 to 0.
    struct Case {
        Rect r, expected;
    } cases[] = {
        { Rect(0.5f, 0.5f, 1, 1), Rect(0, 0, 2, 2) },
        { Rect(-0.5f, -1.25f, 2, 0.5f), Rect(-1, -2, 3, 2) },
        { Rect(3, 4, 5, 6), Rect(3, 4, 5, 6) },
        // The far edge is rounded up on its own, not the width.
        { Rect(0.9f, 0, 0.2f, 1), Rect(0, 0, 2, 1) },
        { Rect(7.5f, 7.5f, 0, 3), zeroRect() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(integralRect(c.r), c.expected) << c.r.origin.x << "," << c.r.origin.y;
}

TEST(Rect, PointAndMouseEdgeRules)
{
    const Rect r(0, 0, 10, 10);
    // pointInRect takes in the minimum edges and leaves out the maximum ones, and a flipped
    // mouseInRect agrees with it in every row. Unflipped reverses the rule for y alone: y = 0 is
    // out and y = 10 is in. Either way, rectangles stacked edge to edge do not both claim a point.
    struct Case {
        Point p;
        bool point, mouseUnflipped, mouseFlipped;
    } cases[] = {
        { Point(5, 5), true, true, true },
        { Point(0, 5), true, true, true }, // left edge always in
        { Point(10, 5), false, false, false }, // right edge never
        { Point(5, 0), true, false, true }, // bottom edge: in only when flipped
        { Point(5, 10), false, true, false }, // top edge: in only when unflipped
        { Point(0, 0), true, false, true },
        { Point(-0.01f, 5), false, false, false },
        { Point(nan, 5), false, false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pointInRect(c.p, r), c.point) << c.p.x << "," << c.p.y;
        EXPECT_EQ(mouseInRect(c.p, r, false), c.mouseUnflipped) << c.p.x << "," << c.p.y;
        EXPECT_EQ(mouseInRect(c.p, r, true), c.mouseFlipped) << c.p.x << "," << c.p.y;
    }
    // A rectangle of no size does not hold even its own origin.
    EXPECT_FALSE(mouseInRect(Point(0, 0), Rect(0, 0, 0, 0), false));
    EXPECT_FALSE(pointInRect(Point(0, 0), Rect(0, 0, 0, 0)));
}

TEST(Rect, QtConversionsKeepTheNumbers)
{
    // Halves and quarters are exact in both float and double, so the round trip can be compared
    // for equality.
    const Rect r(1.5f, -2.25f, 3, 4.75f);
    EXPECT_EQ(toQRectF(r), QRectF(1.5, -2.25, 3, 4.75));
    EXPECT_EQ(fromQRectF(toQRectF(r)), r);
    EXPECT_EQ(fromQPointF(QPointF(1.25, 2)), Point(1.25f, 2));
    EXPECT_EQ(toQSizeF(Size(3, 4)), QSizeF(3, 4));
    EXPECT_EQ(fromQSizeF(QSizeF(3, 4)), Size(3, 4));
}

} // namespace
} // namespace moldra
