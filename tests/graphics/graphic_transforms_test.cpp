// Graphic transforms: rotation, scale and mirroring of a graphic with its
// outer bounds, the conversion into a rotated frame, and the shared point,
// rectangle, matrix and reverse transform functions.

#include "graphic_probe.h"

#include "graphics/graphic.h"

#include <cmath>
#include <memory>
#include <vector>

namespace moldra {
namespace {

// Makes outerBounds_ readable and counts cache drops. The tests use the count to tell which
// setters drop the cache and which leave it alone.
class TransformProbe : public ProbeGraphic {
public:
    using Graphic::freeCache;
    using Graphic::outerBounds_;
    // Replaces the inherited freeCache and does not call it, so a drop here only raises the
    // counter.
    void freeCache() override { ++cacheDrops; }
    int cacheDrops = 0;
};

// The tests that compare cacheDrops with exact numbers start counting from this graphic, so
// setting the bounds here must not add a drop of its own.
std::shared_ptr<TransformProbe> probe(const Rect& frame)
{
    auto g = std::make_shared<TransformProbe>();
    g->setBounds(frame);
    return g;
}

// Each coordinate is held to the tolerance separately. Results that go through sine and cosine
// carry float rounding, for instance a quarter turn whose cosine is not exactly 0, so an exact
// comparison would fail.
void expectPointNear(Point actual, Point expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

void expectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

// The full set of parameters of the transform functions; a pivot
// coordinate is given when its flag is set.
struct Params {
    // The defaults amount to the identity: scales 1, angle 0, no move, shear k1 = 0 and stretch k2
    // = 1. A case therefore sets just the values it is about.
    float sx = 1, sy = 1, angle = 0, tx = 0, ty = 0, k1 = 0, k2 = 1;
    // While a flag is unset, the matching pivot coordinate goes out as a null pointer, and the
    // transform then takes that coordinate from the centre of the points' box. The two axes are
    // independent of each other.
    bool hasCx = false, hasCy = false;
    float cx = 0, cy = 0;
    bool useSkew = true, flipH = false, flipV = false;
};

// Changes the points in place, so a caller that still needs the old positions has to copy them
// first.
void transform(std::vector<Point>& points, const Params& p)
{
    Graphic::transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points.data(),
        int(points.size()), p.sx, p.sy, p.angle, p.tx, p.ty, p.k1, p.k2, p.hasCx ? &p.cx : nullptr,
        p.hasCy ? &p.cy : nullptr, p.useSkew, p.flipH, p.flipV);
}

void invTransform(std::vector<Point>& points, const Params& p)
{
    Graphic::invTransformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(points.data(),
        int(points.size()), p.sx, p.sy, p.angle, p.tx, p.ty, p.k1, p.k2, p.hasCx ? &p.cx : nullptr,
        p.hasCy ? &p.cy : nullptr, p.useSkew, p.flipH, p.flipV);
}

// Works on its own copy of p and sets both flags. Cases that give just one pivot coordinate set
// the flag by hand instead.
Params pivot(Params p, float cx, float cy)
{
    p.hasCx = p.hasCy = true;
    p.cx = cx;
    p.cy = cy;
    return p;
}

// ----- Rotation, scale and mirroring of a graphic ---------------------------------------------

TEST(GraphicTransformsTest, RotationTurnsTheOuterBoundsAndBackToTheFrame)
{
    // About the centre (50, 25) a quarter turn swaps the half extents 50 and 25, so the outer box
    // runs from 25 to 75 in x and from -25 to 75 in y.
    auto g = probe(Rect(0, 0, 100, 50));
    g->setRotation(90);
    EXPECT_EQ(g->rotation(), 90);
    EXPECT_TRUE(g->g2Flags_.rotationSet);
    expectRectNear(g->outerBounds_, Rect(25, -25, 50, 100));
    EXPECT_EQ(g->cacheDrops, 1);

    // Angle 0 clears rotationSet and makes the outer bounds equal to the frame exactly, without a
    // rounding tolerance.
    g->setRotation(0);
    EXPECT_FALSE(g->g2Flags_.rotationSet);
    EXPECT_EQ(g->outerBounds_, g->bounds());

    const float angle = 45;
    g->changeRotation(&angle);
    EXPECT_EQ(g->rotation(), 45);
    // A null pointer means no change in both pointer setters: the angle stays at 45.
    g->changeRotation(nullptr);
    g->setRotationWithPtr(nullptr);
    EXPECT_EQ(g->rotation(), 45);
    const float other = 30;
    g->setRotationWithPtr(&other);
    EXPECT_EQ(*g->rotationPtr(), 30);
    // Each half extent of the box is (50 + 25) cos 45, about 53.03, so in x the box runs from
    // about -3.03 to 103.03.
    const float half = 75 * std::sqrt(2.0f) / 2; // a 100 x 50 frame turned by 45: its box is 75 sqrt 2 square
    g->setRotation(45);
    expectRectNear(g->outerBounds_, Rect(50 - half, 25 - half, 2 * half, 2 * half));
}

TEST(GraphicTransformsTest, ConvertPointFromViewTurnsBackIntoTheUnrotatedFrame)
{
    auto g = probe(Rect(0, 0, 100, 50));
    expectPointNear(g->convertPointFromView(Point(50, 75)), Point(50, 75)); // not rotated
    // Seen from the centre (50, 25), the point (50, 75) lies at (0, 50). Turning it back by 90
    // gives (50, 0), which is (100, 25) in the frame. The centre itself does not move.
    g->setRotation(90);
    // The top centre of the turned frame is the right centre of the unrotated one.
    expectPointNear(g->convertPointFromView(Point(50, 75)), Point(100, 25));
    expectPointNear(g->convertPointFromView(Point(50, 25)), Point(50, 25));
}

TEST(GraphicTransformsTest, ScaleSettersAndTheSharedPair)
{
    auto g = probe(Rect(0, 0, 10, 10));
    const float two = 2;
    g->changeXscale(&two);
    g->changeYscale(nullptr);
    EXPECT_EQ(g->xscale(), 2);
    EXPECT_EQ(g->yscale(), 1);
    EXPECT_EQ(g->cacheDrops, 2); // dropped even for a null pointer

    // Setting the pair directly changes both scales without dropping the cache, so the count stays
    // at 2. The change... setters around it do drop it.
    g->setXscaleYScale(3, 4);
    EXPECT_EQ(*g->xscalePtr(), 3);
    EXPECT_EQ(*g->yscalePtr(), 4);
    EXPECT_EQ(g->cacheDrops, 2);

    g->changeXscaleAndYscale(Point(5, 6));
    EXPECT_EQ(g->cacheDrops, 3);
    const Point pair(7, 8);
    g->changeXscaleAndYscalePtr(&pair);
    g->changeXscaleAndYscalePtr(nullptr);
    EXPECT_EQ(g->xscale(), 7);
    EXPECT_EQ(g->yscale(), 8);

    // One buffer for all graphics: asking another graphic overwrites it.
    auto other = probe(Rect(0, 0, 10, 10));
    // The pointer leads into a buffer that all graphics share, so its value must be used or copied
    // before another graphic is asked. Here mine reads (7, 8) first and (1, 1) after the second
    // call.
    Point* mine = g->xscaleAndYscale();
    EXPECT_EQ(*mine, Point(7, 8));
    Point* theirs = other->xscaleAndYscale();
    EXPECT_EQ(mine, theirs);
    EXPECT_EQ(*mine, Point(1, 1));
}

TEST(GraphicTransformsTest, ScaleByGrowsTheFrameAndAlwaysDropsTheCache)
{
    auto g = probe(Rect(10, 10, 100, 50));
    g->setRotation(90);
    // The rotation above has already dropped the cache, so the count restarts here to cover the
    // three scaleBy calls alone.
    g->cacheDrops = 0;
    const float two = 2;
    g->scaleBy(&two);
    EXPECT_EQ(g->bounds(), Rect(10, 10, 200, 100));
    // The origin stays and the size doubles, which moves the centre to (110, 60). Turned by 90,
    // the half extents are 50 and 100, so the box starts at (60, -40).
    expectRectNear(g->outerBounds_, Rect(60, -40, 100, 200));
    // A factor of zero or a null pointer leaves the frame as it is, yet each call still drops the
    // cache, which makes three drops with the real scaling.
    const float zero = 0;
    g->scaleBy(&zero);
    g->scaleBy(nullptr);
    EXPECT_EQ(g->bounds(), Rect(10, 10, 200, 100));
    EXPECT_EQ(g->cacheDrops, 3);
}

TEST(GraphicTransformsTest, FlipsToggleAndTheDefaultMatrixClearsEverything)
{
    auto g = probe(Rect(0, 0, 100, 50));
    g->flipH();
    EXPECT_TRUE(g->hFlip());
    EXPECT_FALSE(g->vFlip());
    g->flipV();
    g->flipH();
    EXPECT_FALSE(g->hFlip());
    EXPECT_TRUE(g->vFlip());
    EXPECT_EQ(g->cacheDrops, 3);

    // The vertical flip is still on from above, so after this both flips, the rotation and both
    // scales differ from their defaults when the reset runs.
    g->flipH();
    g->setRotation(30);
    g->setXscaleYScale(2, 3);
    g->revertToDefaultMatrix();
    EXPECT_EQ(g->rotation(), 0);
    EXPECT_FALSE(g->g2Flags_.rotationSet);
    EXPECT_EQ(g->xscale(), 1);
    EXPECT_EQ(g->yscale(), 1);
    EXPECT_FALSE(g->hFlip());
    EXPECT_FALSE(g->vFlip());
    EXPECT_EQ(g->outerBounds_, g->bounds());
}

TEST(GraphicTransformsTest, TheCombinedStateReadsAndRestoresWhole)
{
    auto g = probe(Rect(0, 0, 100, 50));
    g->setXScaleYScaleRotationHFlipVFlip(2, 3, 90, 3, 2); // only the lowest bits count
    float xs = 0, ys = 0, rot = 0;
    // Starting from -1, a flag that the getter failed to write could not pass for 0 or 1. The 3
    // and 2 passed in come back as 1 and 0.
    int h = -1, v = -1;
    g->getXScaleYScaleRotationHFlipVFlip(&xs, &ys, &rot, &h, &v);
    EXPECT_EQ(xs, 2);
    EXPECT_EQ(ys, 3);
    EXPECT_EQ(rot, 90);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 0);
    g->getXScaleYScaleRotationHFlipVFlip(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_GE(g->cacheDrops, 1);

    // Undoing a reset puts a rotation back: the graphic must be turned again.
    EXPECT_TRUE(g->g2Flags_.rotationSet);
    // The box is that of the plain 100 x 50 frame turned by 90: the scales 2 and 3 do not enter
    // into the outer bounds.
    expectRectNear(g->outerBounds_, Rect(25, -25, 50, 100));
    g->setXScaleYScaleRotationHFlipVFlip(1, 1, 0, 0, 0);
    EXPECT_FALSE(g->g2Flags_.rotationSet);
    EXPECT_EQ(g->outerBounds_, g->bounds());
}

TEST(GraphicTransformsTest, SkewedAndRotatedRectangles)
{
    auto g = probe(Rect(0, 0, 100, 50));
    Rect skewed;
    // The shear widens the box by skew times height, 20 + 1 x 10 = 30, while the origin stays and
    // a second factor of 1 keeps the height.
    g->getSkewedRectOfIntoSkewXSkewY(Rect(10, 10, 20, 10), &skewed, 1, 1);
    expectRectNear(skewed, Rect(10, 10, 30, 10));
    g->getSkewedRectOfIntoSkewXSkewY(Rect(10, 10, 20, 10), nullptr, 1, 1);

    // Scaling is about the rectangle's centre: x from 0 to 10 doubles about 5 and becomes -5 to
    // 15.
    g->setXscaleYScale(2, 1);
    Rect r(0, 0, 10, 10);
    g->getRotRect(&r);
    expectRectNear(r, Rect(-5, 0, 20, 10));
    // The scales go back to 1 so that the next result shows the turn alone.
    g->setXscaleYScale(1, 1);
    g->setRotation(90);
    r = Rect(0, 0, 100, 50);
    g->getRotRect(&r);
    expectRectNear(r, Rect(25, -25, 50, 100));
    g->getRotRect(nullptr);
}

// ----- The point transform ------------------------------------------------------------------------

struct PointCase {
    const char* name;
    Params params;
    std::vector<Point> in;
    std::vector<Point> out;
};

// Starts from the identity parameters and lets a small function alter them, so a whole case fits
// into the table. As set is a plain function pointer, the lambdas passed here cannot capture
// anything.
Params with(void (*set)(Params&))
{
    Params p;
    set(p);
    return p;
}

TEST(GraphicTransformsTest, PointTransformAgainstHandComputedValues)
{
    // Relative to the pivot, the values follow one order: skew, scale, turn, mirror; then pivot
    // and translation are added. The order matters: with a quarter turn and a vertical mirror, (1,
    // 0) turns to (0, 1) and is then mirrored to (0, -1), while mirroring first would give (0, 1).
    // In the cases with one given coordinate, the other comes from the box: y values 2 and 6 give
    // pivot 4, and doubling yields 0 and 8.
    const PointCase cases[] = {
        { "scale about the centre of the points' box",
            with([](Params& p) { p.sx = 2; }), { { 0, 0 }, { 10, 10 } }, { { -5, 0 }, { 15, 10 } } },
        { "translation", with([](Params& p) { p.tx = 3; p.ty = 4; }), { { 1, 1 } }, { { 4, 5 } } },
        { "mirrored horizontally: x to 2 cx - x + tx",
            pivot(with([](Params& p) { p.flipH = true; p.tx = 3; }), 5, 0), { { 1, 7 } }, { { 12, 7 } } },
        { "quarter turn", pivot(with([](Params& p) { p.angle = 90; }), 0, 0), { { 1, 0 }, { 0, 2 } },
            { { 0, 1 }, { -2, 0 } } },
        { "quarter turn, mirrored vertically",
            pivot(with([](Params& p) { p.angle = 90; p.flipV = true; }), 0, 0), { { 1, 0 } }, { { 0, -1 } } },
        { "shear by k1, stretch by k2", pivot(with([](Params& p) { p.k1 = 0.5f; p.k2 = 2; }), 0, 0),
            { { 2, 4 } }, { { 4, 8 } } },
        { "skew ignored when not in use",
            pivot(with([](Params& p) { p.k1 = 0.5f; p.k2 = 2; p.useSkew = false; }), 0, 0), { { 2, 4 } },
            { { 2, 4 } } },
        { "scale, skew, turn and move together",
            pivot(with([](Params& p) { p.sx = 2; p.sy = 3; p.k1 = 1; p.k2 = 1; p.angle = 90; p.tx = 10; }), 1, 1),
            { { 2, 2 } }, { { 8, 5 } } }, // u = 2 (1 + 1) = 4, v = 3; turned (-3, 4); + pivot + (10, 0)
        { "a given x pivot with the y pivot from the box",
            with([](Params& p) { p.sx = 2; p.sy = 2; p.hasCx = true; p.cx = 0; }), { { 2, 2 }, { 2, 6 } },
            { { 4, 0 }, { 4, 8 } } },
        { "a given y pivot with the x pivot from the box",
            with([](Params& p) { p.sx = 2; p.sy = 2; p.hasCy = true; p.cy = 0; }), { { 2, 2 }, { 6, 2 } },
            { { 0, 4 }, { 8, 4 } } },
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points = c.in;
        transform(points, c.params);
        ASSERT_EQ(points.size(), c.out.size());
        for (size_t i = 0; i < points.size(); ++i)
            expectPointNear(points[i], c.out[i]);
    }
}

TEST(GraphicTransformsTest, ShortFormsTakeTheDefaults)
{
    std::vector<Point> points { { 0, 0 }, { 10, 10 } };
    // The box centre has x = 5, so doubling takes 0 to -5 and 10 to 15, and the move by 1 gives -4
    // and 16.
    Graphic::transformPointsLengthScaleRotationTranslation(points.data(), 2, 2, 1, 0, 1, 0);
    expectPointNear(points[0], Point(-4, 0));
    expectPointNear(points[1], Point(16, 10));

    points = { { 2, 4 } };
    Graphic::transformPointsLengthScaleRotationTranslationSkew(points.data(), 1, 1, 1, 0, 0, 0, 0.5f, 2);
    // The pivot of a single point is the point itself.
    expectPointNear(points[0], Point(2, 4));

    points = { { 2, 4 } };
    // With the origin as pivot the same skew does show: x = 2 + 0.5 x 4 = 4 and y = 2 x 4 = 8.
    const float zero = 0;
    Graphic::transformPointsLengthScaleRotationTranslationSkewAroundPoint(points.data(), 1, 1, 1, 0, 0, 0, 0.5f, 2,
        &zero, &zero);
    expectPointNear(points[0], Point(4, 8));

    // Nothing to transform.
    Graphic::transformPointsLengthScaleRotationTranslation(nullptr, 3, 2, 2, 0, 0, 0);
    points = { { 1, 1 } };
    // With a length of 0 not even the translation by (5, 5) reaches the point.
    Graphic::transformPointsLengthScaleRotationTranslation(points.data(), 0, 2, 2, 0, 5, 5);
    EXPECT_EQ(points[0], Point(1, 1));
}

TEST(GraphicTransformsTest, RectangleTransformTakesTheBoxOfTheTurnedCorners)
{
    Rect r(0, 0, 100, 50);
    // No pivot is given, so the rectangle turns about its own centre, with the same box as the
    // outer bounds of a graphic turned by 90.
    Graphic::transformRectScaleRotationTranslationSkew(&r, 1, 1, 90, 0, 0, 0, 1);
    expectRectNear(r, Rect(25, -25, 50, 100));

    r = Rect(1, 1, 2, 2);
    const float zero = 0;
    Graphic::transformRectScaleRotationTranslationSkewAroundPoint(&r, 2, 2, 0, 0, 0, 0, 1, &zero, &zero);
    EXPECT_EQ(r, Rect(2, 2, 4, 4));

    r = Rect(0, 0, 10, 10);
    const float ten = 10;
    // The x range 0 to 10 is mirrored to 20 down to 10. The result is the box of the moved
    // corners, so its origin is the smaller x and its width stays positive.
    Graphic::transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(&r, 1, 1, 0, 0, 0, 0, 1, &ten,
        &zero, true, true, false);
    EXPECT_EQ(r, Rect(10, 0, 10, 10)); // mirrored about x = 10

    Graphic::transformRectScaleRotationTranslationSkew(nullptr, 2, 2, 0, 0, 0, 0, 1);
}

// ----- Matrices ---------------------------------------------------------------------------------------

TEST(GraphicTransformsTest, ConcatMatrixOfTheIdentityIsTheIdentity)
{
    // Filled with 9 so that an element the function leaves unwritten shows up.
    float m[6] = { 9, 9, 9, 9, 9, 9 };
    Graphic::getConcatMatrixScaleRotationTranslationSkew(m, 1, 1, 0, 0, 0, 0, 1);
    const float identity[6] = { 1, 0, 0, 1, 0, 0 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m[i], identity[i]) << i;
    EXPECT_TRUE(isIdentityMatrix(m));
}

TEST(GraphicTransformsTest, ConcatMatrixAgainstHandComputedValues)
{
    float m[6];
    const float one = 1;
    Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPoint(m, 2, 3, 0, 5, 6, 0, 1, &one, &one);
    // The last two elements are pivot plus translation minus the transformed pivot, which keeps
    // the pivot fixed apart from the translation.
    const float expected[6] = { 2, 0, 0, 3, 4, 4 }; // e = 1 + 5 - 2, f = 1 + 6 - 3
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(m[i], expected[i]) << i;

    // Mirrored, turned a quarter, sheared: a = -C sx, b = S sx, c = -(C sx k1 - S sy k2), d = S sx k1 + C sy k2.
    Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, 2, 3, 90, 0, 0, 0.5f, 2,
        nullptr, nullptr, true, true, false);
    // Here C = 0 and S = 1, so b = 2, c = 3 x 2 = 6 and d = 2 x 0.5 = 1. Without a pivot the
    // matrix works about the origin, as e and f of 0 show; there are no points whose box could
    // supply a centre.
    const float turned[6] = { 0, 2, 6, 1, 0, 0 };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(m[i], turned[i], 1e-5) << i;

    Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(nullptr, 2, 3, 90, 0, 0, 0, 1,
        nullptr, nullptr, true, false, false);
}

TEST(GraphicTransformsTest, ConcatMatrixMovesPointsAsThePointTransformDoes)
{
    // The pivot is given explicitly because the defaults differ: the matrix would take the origin,
    // the point transform the centre of the points' box. No scale, angle, move or skew keeps its
    // neutral value, so a wrong order of steps would show.
    Params p = pivot(Params(), 7, -3);
    p.sx = 1.5f;
    p.sy = 0.5f;
    p.angle = 33;
    p.tx = 4;
    p.ty = -2;
    p.k1 = 0.25f;
    p.k2 = 1.5f;
    for (const bool flipH : { false, true }) {
        for (const bool flipV : { false, true }) {
            p.flipH = flipH;
            p.flipV = flipV;
            float m[6];
            Graphic::getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(m, p.sx, p.sy, p.angle,
                p.tx, p.ty, p.k1, p.k2, &p.cx, &p.cy, p.useSkew, p.flipH, p.flipV);
            std::vector<Point> points { { 0, 0 }, { 12, -5 }, { -3.5f, 8 } };
            const std::vector<Point> before = points;
            transform(points, p);
            for (size_t i = 0; i < points.size(); ++i) {
                const Point q = before[i];
                // The matrix is applied as x' = a x + c y + e and y' = b x + d y + f, with a to f
                // stored in that order.
                expectPointNear(points[i], Point(m[0] * q.x + m[2] * q.y + m[4], m[1] * q.x + m[3] * q.y + m[5]));
            }
        }
    }
}

TEST(GraphicTransformsTest, IsIdentityMatrixOnlyForExactlyTheIdentity)
{
    const float identity[6] = { 1, 0, 0, 1, 0, 0 };
    EXPECT_TRUE(isIdentityMatrix(identity));
    for (int i = 0; i < 6; ++i) {
        // A fresh identity each round, so exactly one element is off. A float near 1 can still
        // hold a step of 1e-6, so the test does see a changed value.
        float m[6] = { 1, 0, 0, 1, 0, 0 };
        m[i] += 1e-6f;
        EXPECT_FALSE(isIdentityMatrix(m)) << i;
    }
    EXPECT_FALSE(isIdentityMatrix(nullptr));
}

// ----- The reverse transform ------------------------------------------------------------------------

TEST(GraphicTransformsTest, ReverseTransformAgainstHandComputedValues)
{
    // p = x + cx + tx, q = y + cy + ty; turned; x' = sx r1 + k1 sy r2 - cx, y' = k2 sy r2 - cy.
    std::vector<Point> points { { 1, 2 } };
    // Unlike the point transform, this one adds the pivot before the turn and takes it off at the
    // end.
    invTransform(points, pivot(with([](Params& p) { p.sx = 2; p.sy = 3; p.tx = 1; }), 1, 1));
    expectPointNear(points[0], Point(5, 8)); // p = 3, q = 3: (6 - 1, 9 - 1)

    points = { { 1, 0 } };
    // Mirroring comes before the turn here, the opposite of the point transform: (1, 0) becomes
    // (-1, 0) and then turns to (0, -1). Turning first would give (0, 1).
    invTransform(points, pivot(with([](Params& p) { p.angle = 90; p.flipH = true; }), 0, 0));
    expectPointNear(points[0], Point(0, -1));

    points = { { 2, 4 } };
    invTransform(points, pivot(with([](Params& p) { p.k1 = 0.5f; p.k2 = 2; }), 0, 0));
    expectPointNear(points[0], Point(4, 8));

    points = { { 0, 0 }, { 10, 10 } };
    // The pivot cancels out because the scales are 1 and the angle is 0. With a scale of 2, x = 0
    // would come out as 2 x 5 - 5 = 5.
    Graphic::invTransformPointsLengthScaleRotationTranslation(points.data(), 2, 1, 1, 0, 0, 0);
    expectPointNear(points[0], Point(0, 0)); // pivot (5, 5) added and taken off again
    Graphic::invTransformPointsLengthScaleRotationTranslationSkew(nullptr, 2, 1, 1, 0, 0, 0, 0, 1);
}

TEST(GraphicTransformsTest, ReverseTransformUndoesThePointTransform)
{
    struct Case {
        const char* name;
        Params forward;
    };
    // Scales and k2 must not be 0 in any of these cases, since the way back divides by them.
    const Case cases[] = {
        { "scale", pivot(with([](Params& p) { p.sx = 2; p.sy = 0.5f; }), 3, 4) },
        { "rotation and translation", pivot(with([](Params& p) { p.angle = 37; p.tx = 5; p.ty = -6; }), -2, 8) },
        { "skew", pivot(with([](Params& p) { p.k1 = 0.3f; p.k2 = 1.7f; }), 1, 1) },
        { "mirrored both ways, turned and scaled",
            pivot(with([](Params& p) {
                p.sx = 1.25f;
                p.sy = 3;
                p.angle = -120;
                p.flipH = p.flipV = true;
                p.k1 = -0.4f;
                p.k2 = 0.8f;
                p.tx = 2;
            }),
                10, -10) },
    };
    const std::vector<Point> original { { 0, 0 }, { 17, -4 }, { -6.5f, 22 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Params& f = c.forward;
        std::vector<Point> points = original;
        transform(points, f);

        // Reciprocal scales, negated angle, inverted skew, same mirroring.
        Params back;
        back.sx = 1 / f.sx;
        back.sy = 1 / f.sy;
        back.angle = -f.angle;
        // Forward, the shear adds k1 y to x while y grows to k2 y, so taking k1 / k2 of the
        // stretched y away again removes it. With k1 = 0.3, k2 = 1.7 and y = 1, the shear added
        // 0.3, and 0.3 / 1.7 x 1.7 takes off the same 0.3.
        back.k1 = -f.k1 / f.k2;
        back.k2 = 1 / f.k2;
        // A mirror undoes itself, and the reverse transform applies it before the turn, just where
        // the forward one had it last.
        back.flipH = f.flipH;
        back.flipV = f.flipV;

        // With the negated pivot and translation as the pivot, the points come back whole.
        std::vector<Point> whole = points;
        // The reverse adds its pivot and translation first, which takes cx + tx off the point, and
        // finally subtracts the pivot -cx, which puts cx back.
        Params full = pivot(back, -f.cx, -f.cy);
        full.tx = -f.tx;
        full.ty = -f.ty;
        invTransform(whole, full);
        for (size_t i = 0; i < whole.size(); ++i)
            expectPointNear(whole[i], original[i], 1e-3f);

        // With the negated pivot as translation and pivot 0, they come back relative to the pivot.
        if (f.tx == 0 && f.ty == 0) {
            std::vector<Point> relative = points;
            // With pivot 0 nothing is put back at the end, so the result stays relative to the
            // forward pivot: in the scale case, with pivot (3, 4), the point (0, 0) returns as
            // (-3, -4). The translation carries the pivot here, which is why just the cases
            // without a move of their own take part.
            Params pivotAsTranslation = pivot(back, 0, 0);
            pivotAsTranslation.tx = -f.cx;
            pivotAsTranslation.ty = -f.cy;
            invTransform(relative, pivotAsTranslation);
            for (size_t i = 0; i < relative.size(); ++i)
                expectPointNear(relative[i], Point(original[i].x - f.cx, original[i].y - f.cy), 1e-3f);
        }
    }
}

} // namespace
} // namespace moldra
