// Graphic geometry: corner moves (with rotation and inside-out frames), the
// aspect-ratio constraint, direct moves with and without "Extra_Precise",
// sizing, moving into a rectangle and the validity test.

#include "graphic_probe.h"

#include "graphics/graphic.h"
#include "graphics/graphic_roles.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/application.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace moldra {
namespace {

// Opens the protected outer bounds to the tests and lets each test choose the natural ratio. At
// the default of 0 the graphic counts as having no ratio, so sizeToNaturalAspectRatio leaves its
// frame alone.
class GeometryProbe : public ProbeGraphic {
public:
    using Graphic::outerBounds_;
    float naturalAspectRatio() const override { return natural; }
    float natural = 0;
};

// Stands in for the inspector and records which graphics are reported as complete. isValid is the
// call that leads here, so the validity test reads its outcome from this list.
class Controller : public Object, public InspectorControllerRole {
public:
    Object* graphicInspector() const override { return nullptr; }
    Object* graphicInspector2() const override { return nullptr; }
    bool appliesTo(Object*, Graphic*) const override { return true; }
    void graphicComplete(Graphic* graphic) override { completed.push_back(graphic); }

    // Plain pointers that own nothing. They may be compared only while the test still holds the
    // graphic.
    std::vector<Graphic*> completed;
};

// The zoom comes from the application; setting a loading zoom is the one
// way to choose it without a canvas.
class ZoomApp : public AppKestrin {
public:
    void setCurrentGraphic(Object* sender) override
    {
        // Counted before passing the call on, so the normal tool change still takes place and the
        // tests see only an added tally.
        ++toolResets;
        AppKestrin::setCurrentGraphic(sender);
    }
    int toolResets = 0;
};

// Gives each test an application with a recording inspector at zoom 1. There a screen pixel is one
// point, so tests that set no zoom of their own see moves rounded to whole points.
class GraphicGeometryTest : public OwnApplicationTest<ZoomApp> {
protected:
    void SetUp() override
    {
        // Has to come first, since the inspector and the zoom are set on the application
        // afterwards.
        OwnApplicationTest::SetUp();
        controller = std::make_shared<Controller>();
        app->setInspector(controller);
        setZoom(1);
    }

    // Goes through the stored defaults rather than a field of the graphic, so a change also
    // affects graphics that already exist. Several tests switch it halfway through.
    static void setExtraPrecise(bool on) { KNWriteDefaultBoolValue(QStringLiteral("Extra_Precise"), on); }

    static std::shared_ptr<GeometryProbe> probe(const Rect& frame, float rotation = 0)
    {
        // The rotation goes in before setBounds, because setBounds works out the outer bounds from
        // it. In the other order the outer bounds would still be those of an unturned frame.
        auto g = std::make_shared<GeometryProbe>();
        g->rotation_ = rotation;
        g->setBounds(frame);
        return g;
    }

    std::shared_ptr<Controller> controller;
};

// For frames that have been through a sine and cosine, where float results miss the round numbers
// slightly. Tests without such rounding compare rectangles exactly.
void expectRectNear(const Rect& actual, const Rect& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance);
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance);
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance);
}

// Where a point of the frame, given as fractions of its width and height,
// lies on the page once the frame is turned about its centre.
Point pagePoint(const Rect& frame, float rotation, float fx, float fy)
{
    const double theta = double(rotation) * std::numbers::pi / 180.0;
    // Offsets from the centre, so that turning leaves the centre in place. For frame (0, 0, 100,
    // 50) at 90 degrees, the right knob (1, 0.5) has offset (50, 0), which turns into (0, 50) and
    // lands at (50, 75).
    const double ux = (fx - 0.5) * frame.size.width;
    const double uy = (fy - 0.5) * frame.size.height;
    return Point(float(frame.midX() + ux * std::cos(theta) - uy * std::sin(theta)),
        float(frame.midY() + ux * std::sin(theta) + uy * std::cos(theta)));
}

// ----- Corner moves ------------------------------------------------------------------------

struct CornerCase {
    int corner;
    // The page point the knob is dragged to, not a distance. Knobs on a side use one coordinate of
    // it: the 0 given as y for the right knob has no effect.
    Point to;
    Rect expected;
    // The knob the move returns, which differs from the one passed in once the drag crosses the
    // opposite side.
    int expectedCorner;
};

// The side opposite the knob is the anchor, and each axis turns over separately. Dragging the
// upper right knob to (200, 0) keeps it on the right, 190 from the left edge at 10, but takes it
// below the bottom at 20. The frame then spans 0 to 20 in height and the knob becomes the lower
// right one.
TEST_F(GraphicGeometryTest, CornerMovesFollowTheKnobAndTurnInsideOutPastTheOppositeSide)
{
    // Frame (10, 20, 100, 50): left 10, right 110, bottom 20, top 70.
    const CornerCase cases[] = {
        { KnobRight, { 150, 0 }, { 10, 20, 140, 50 }, KnobRight },
        { KnobRight, { -40, 0 }, { -40, 20, 50, 50 }, KnobLeft }, // 150 past: 50 wide, left edge dragged
        { KnobRight, { 10, 0 }, { 10, 20, 0, 50 }, KnobLeft },    // exactly onto the other side
        { KnobLeft, { 0, 0 }, { 0, 20, 110, 50 }, KnobLeft },
        { KnobLeft, { 130, 0 }, { 110, 20, 20, 50 }, KnobRight },
        { KnobTop, { 0, 100 }, { 10, 20, 100, 80 }, KnobTop },
        { KnobTop, { 0, 0 }, { 10, 0, 100, 20 }, KnobBottom },
        { KnobBottom, { 0, 0 }, { 10, 0, 100, 70 }, KnobBottom },
        { KnobBottom, { 0, 90 }, { 10, 70, 100, 20 }, KnobTop },
        { KnobUpperRight, { 200, 100 }, { 10, 20, 190, 80 }, KnobUpperRight },
        { KnobUpperRight, { 0, 0 }, { 0, 0, 10, 20 }, KnobLowerLeft },
        { KnobUpperRight, { 200, 0 }, { 10, 0, 190, 20 }, KnobLowerRight },
        { KnobUpperLeft, { 0, 100 }, { 0, 20, 110, 80 }, KnobUpperLeft },
        { KnobUpperLeft, { 200, 0 }, { 110, 0, 90, 20 }, KnobLowerRight },
        { KnobLowerRight, { 200, 0 }, { 10, 0, 190, 70 }, KnobLowerRight },
        { KnobLowerRight, { 0, 100 }, { 0, 70, 10, 30 }, KnobUpperLeft },
        { KnobLowerLeft, { 0, 0 }, { 0, 0, 110, 70 }, KnobLowerLeft },
        { KnobLowerLeft, { 200, 100 }, { 110, 70, 90, 30 }, KnobUpperRight },
        { KnobLowerLeft, { 0, 100 }, { 0, 70, 110, 30 }, KnobUpperLeft },
        // Codes that name no edge move nothing.
        { KnobNone, { 0, 0 }, { 10, 20, 100, 50 }, KnobNone },
        { KnobCreating, { 0, 0 }, { 10, 20, 100, 50 }, KnobCreating },
    };
    // The constrain flag must make no difference here, as the probes keep a natural ratio of 0.
    for (const bool constrain : { false, true }) {
        for (const CornerCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "corner " << c.corner << " to " << c.to.x << "," << c.to.y
                                            << (constrain ? " constrained" : ""));
            auto g = probe(Rect(10, 20, 100, 50));
            EXPECT_EQ(g->moveCornerToConstrain(c.corner, c.to, constrain), c.expectedCorner);
            EXPECT_EQ(g->bounds(), c.expected);
            // Without rotation the outer bounds equal the bounds, so this shows that a corner move
            // refreshes them as well.
            EXPECT_EQ(g->outerBounds_, c.expected);
        }
    }
}

TEST_F(GraphicGeometryTest, DraggingOnWithTheTurnedKnobKeepsFollowingTheMouse)
{
    // A drag has to feed the returned knob into its next move. The first step turns the frame
    // over, so the old left edge at 0 is now its right edge and the anchor. Passing KnobRight
    // again would anchor at -50 instead and leave a frame only 30 wide.
    auto g = probe(Rect(0, 0, 100, 50));
    int corner = g->moveCornerToConstrain(KnobRight, Point(-50, 0), false);
    EXPECT_EQ(corner, KnobLeft);
    EXPECT_EQ(g->bounds(), Rect(-50, 0, 50, 50));
    corner = g->moveCornerToConstrain(corner, Point(-80, 0), false);
    EXPECT_EQ(corner, KnobLeft);
    EXPECT_EQ(g->bounds(), Rect(-80, 0, 80, 50));
}

TEST_F(GraphicGeometryTest, RotatedRightKnobDraggedOutwardsKeepsTheOppositeSideOnThePage)
{
    // Turned by 90 degrees about (50, 25), the frame stands upright on the page, with its left
    // knob at (50, -25) and its right knob at (50, 75).
    auto g = probe(Rect(0, 0, 100, 50), 90);
    const Point leftBefore = pagePoint(g->bounds(), 90, 0, 0.5f);
    // The right knob of the turned frame is at (50, 75) on the page; drag it 20 further out.
    EXPECT_EQ(g->moveCornerToConstrain(KnobRight, Point(50, 95), false), KnobRight);
    // The length now runs from -25 to 95 on the page, which is 120, with its centre at (50, 35).
    // The unturned frame around that centre starts at 50 - 60 = -10 and 35 - 25 = 10. The origin
    // therefore shifts although only the right knob was dragged.
    expectRectNear(g->bounds(), Rect(-10, 10, 120, 50));
    const Point leftAfter = pagePoint(g->bounds(), 90, 0, 0.5f);
    EXPECT_NEAR(leftAfter.x, leftBefore.x, 1e-3);
    EXPECT_NEAR(leftAfter.y, leftBefore.y, 1e-3);
    Rect turned = g->bounds();
    Graphic::transformRectScaleRotationTranslationSkew(&turned, 1, 1, 90, 0, 0, 0, 1);
    // Compared exactly, because the stored outer bounds should come from the same transform
    // applied to the same frame.
    EXPECT_EQ(g->outerBounds_, turned);
}

struct RotatedCase {
    int corner;
    float fx, fy;         // the dragged knob, as fractions of the frame
    // The knob that must stay put: each fraction is 1 minus the dragged one, so 0.5 remains 0.5
    // for knobs in the middle of a side.
    float oppositeFx, oppositeFy;
};

// The bounds are stored unturned and turn about their own centre, so resizing moves the centre and
// with it every point on the page. The origin has to be corrected for that, at angles on and off
// the axes and at a negative one.
TEST_F(GraphicGeometryTest, RotatedCornerMovesKeepTheOppositeKnobInPlaceAtEveryAngle)
{
    const RotatedCase cases[] = {
        { KnobRight, 1, 0.5f, 0, 0.5f },
        { KnobLeft, 0, 0.5f, 1, 0.5f },
        { KnobTop, 0.5f, 1, 0.5f, 0 },
        { KnobBottom, 0.5f, 0, 0.5f, 1 },
        { KnobUpperRight, 1, 1, 0, 0 },
        { KnobUpperLeft, 0, 1, 1, 0 },
        { KnobLowerRight, 1, 0, 0, 1 },
        { KnobLowerLeft, 0, 0, 1, 1 },
    };
    for (const float angle : { 30.0f, 90.0f, 135.0f, 180.0f, -45.0f }) {
        for (const RotatedCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " corner " << c.corner);
            auto g = probe(Rect(10, 20, 100, 50), angle);
            // Taken before the move, as the comparison needs the page position under the old
            // centre.
            const Point fixed = pagePoint(g->bounds(), angle, c.oppositeFx, c.oppositeFy);
            Point knob = pagePoint(g->bounds(), angle, c.fx, c.fy);
            // Outwards along the frame's own diagonal through the knob.
            const Point centre(g->bounds().midX(), g->bounds().midY());
            // A fifth further from the centre: the right knob goes from 50 to 60 away, making the
            // frame 110 wide. Moving outwards never crosses the opposite side, so the same knob
            // must come back.
            knob = Point(knob.x + (knob.x - centre.x) * 0.2f, knob.y + (knob.y - centre.y) * 0.2f);
            EXPECT_EQ(g->moveCornerToConstrain(c.corner, knob, false), c.corner);
            const Point after = pagePoint(g->bounds(), angle, c.oppositeFx, c.oppositeFy);
            EXPECT_NEAR(after.x, fixed.x, 1e-3);
            EXPECT_NEAR(after.y, fixed.y, 1e-3);
            // Without this, a move that did nothing would pass, since the opposite knob would also
            // have stayed in place.
            EXPECT_GT(g->bounds().size.width * g->bounds().size.height, 100.0f * 50.0f);
        }
    }
}

// ----- Aspect ratio ----------------------------------------------------------------------------

struct AspectCase {
    int corner;
    // The frame as a drag has left it, before the ratio is applied.
    Rect frame;
    // Width divided by height.
    float ratio;
    Rect expected;
};

// The side that is too long for the ratio is cut back, and the knob decides which edges stay. For
// ratio 2, 160 x 60 becomes 60 * 2 = 120 wide, and 120 x 80 becomes 120 / 2 = 60 high. With a left
// knob the surplus comes off the left, so x moves from 0 to 40. With a bottom knob it comes off
// the bottom. KnobBody is anchored like the lower left knob.
TEST_F(GraphicGeometryTest, AspectRatioConstraintFollowsTheEdgeOrTheCorner)
{
    const AspectCase cases[] = {
        // The upper-right knob of a 100 x 50 frame (ratio 2): too wide follows the height,
        // too tall follows the width.
        { KnobUpperRight, { 0, 0, 160, 60 }, 2, { 0, 0, 120, 60 } },
        { KnobUpperRight, { 0, 0, 120, 80 }, 2, { 0, 0, 120, 60 } },
        { KnobRight, { 0, 0, 160, 60 }, 2, { 0, 0, 120, 60 } },
        { KnobLeft, { 40, 0, 160, 60 }, 2, { 80, 0, 120, 60 } },   // right edge stays at 200
        { KnobTop, { 0, 10, 120, 80 }, 2, { 0, 10, 120, 60 } },
        { KnobBottom, { 0, 10, 120, 80 }, 2, { 0, 30, 120, 60 } }, // top stays at 90
        { KnobLowerLeft, { 0, 0, 160, 60 }, 2, { 40, 0, 120, 60 } },
        { KnobLowerLeft, { 0, 10, 120, 80 }, 2, { 0, 30, 120, 60 } },
        { KnobBody, { 0, 0, 160, 60 }, 2, { 40, 0, 120, 60 } },
        { KnobUpperLeft, { 0, 0, 160, 60 }, 2, { 40, 0, 120, 60 } },
        { KnobUpperLeft, { 0, 10, 120, 80 }, 2, { 0, 10, 120, 60 } },
        { KnobLowerRight, { 0, 0, 160, 60 }, 2, { 0, 0, 120, 60 } },
        { KnobLowerRight, { 0, 10, 120, 80 }, 2, { 0, 30, 120, 60 } },
        // The frame is made whole: 49.5 wide from x 0.5 becomes 0 to 50.
        { KnobRight, { 0.5f, 0, 100, 33 }, 1.5f, { 0, 0, 50, 33 } },
        // Nothing to do.
        { KnobUpperRight, { 0, 0, 100, 50 }, 2, { 0, 0, 100, 50 } },
        { KnobUpperRight, { 0, 0, 100, 50 }, 0, { 0, 0, 100, 50 } },
        { KnobUpperRight, { 0, 0, 0, 50 }, 2, { 0, 0, 0, 50 } },
        { KnobUpperRight, { 0, 0, 100, 0 }, 2, { 0, 0, 100, 0 } },
        { KnobUpperRight, { 0, 0, 100, 50 }, NAN, { 0, 0, 100, 50 } },
        { KnobCreating, { 0, 0, 160, 60 }, 2, { 0, 0, 160, 60 } },
        { KnobNone, { 0, 0, 160, 60 }, 2, { 0, 0, 160, 60 } },
        // A frame turned inside out keeps its extent rather than being rounded away.
        { KnobRight, { 0, 0, 100, 50 }, -2, { 0, 0, -100, 50 } },
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " frame " << c.frame.size.width << "x"
                                        << c.frame.size.height << " ratio " << c.ratio);
        auto g = probe(c.frame);
        g->constrainCornerToAspectRatio(c.corner, c.ratio);
        EXPECT_EQ(g->bounds(), c.expected);
        EXPECT_EQ(g->outerBounds_, c.expected);
    }
}

TEST_F(GraphicGeometryTest, SizeToNaturalAspectRatioMovesTheUpperRightCorner)
{
    // A square is too tall for ratio 2, so its height falls to 100 / 2 = 50 while the lower left
    // corner stays at the origin.
    auto g = probe(Rect(0, 0, 100, 100));
    g->sizeToNaturalAspectRatio(); // no natural ratio
    EXPECT_EQ(g->bounds(), Rect(0, 0, 100, 100));
    g->natural = 2;
    g->sizeToNaturalAspectRatio();
    EXPECT_EQ(g->bounds(), Rect(0, 0, 100, 50));
}

// ----- Direct moves ------------------------------------------------------------------------------

struct MoveByCase {
    bool extraPrecise;
    float zoom;
    Point delta;
    // The distance the graphic is expected to travel, not its final position.
    Point moved;
};

// The distance is turned into screen pixels, rounded down and turned back. At zoom 1.5 a move of 1
// is 1.5 pixels, cut to 1, which is 2/3 of a point. Rounding goes down rather than towards zero,
// so -0.4 at zoom 1 becomes -1.
TEST_F(GraphicGeometryTest, MoveByKeepsToWholeScreenPixelsUnlessExtraPrecise)
{
    const MoveByCase cases[] = {
        { false, 1.5f, { 1, 1 }, { 2.0f / 3.0f, 2.0f / 3.0f } },
        { true, 1.5f, { 1, 1 }, { 1, 1 } },
        { false, 2, { 0.7f, 0.2f }, { 0.5f, 0 } },
        { true, 2, { 0.7f, 0.2f }, { 0.7f, 0.2f } },
        { false, 1, { 2.6f, -0.4f }, { 2, -1 } },
        { false, 0.5f, { 3, 3 }, { 2, 2 } },
    };
    for (const MoveByCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " delta " << c.delta.x << "," << c.delta.y
                                        << (c.extraPrecise ? " precise" : ""));
        setExtraPrecise(c.extraPrecise);
        setZoom(c.zoom);
        // Turned by 30 degrees so that the outer bounds differ from the bounds. A move must shift
        // both by the same rounded distance and leave both sizes alone.
        auto g = probe(Rect(10, 20, 100, 50), 30);
        const Rect outer = g->outerBounds_;
        g->moveBy(&c.delta);
        EXPECT_FLOAT_EQ(g->bounds().origin.x, 10 + c.moved.x);
        EXPECT_FLOAT_EQ(g->bounds().origin.y, 20 + c.moved.y);
        EXPECT_EQ(g->bounds().size, Size(100, 50));
        EXPECT_FLOAT_EQ(g->outerBounds_.origin.x, outer.origin.x + c.moved.x);
        EXPECT_FLOAT_EQ(g->outerBounds_.origin.y, outer.origin.y + c.moved.y);
        EXPECT_EQ(g->outerBounds_.size, outer.size);
    }
    auto g = probe(Rect(10, 20, 100, 50));
    g->moveBy(nullptr);
    EXPECT_EQ(g->bounds(), Rect(10, 20, 100, 50));
}

TEST_F(GraphicGeometryTest, MoveToPlacesAtWholePointsFromTheOldOrigin)
{
    // It is the distance that is rounded down, not the target: 9.7 and 19.4 become 9 and 19, so
    // the fractions 0.3 and 0.6 of the old origin survive.
    auto g = probe(Rect(0.3f, 0.6f, 10, 10));
    g->moveTo(Point(10, 20));
    EXPECT_FLOAT_EQ(g->bounds().origin.x, 9.3f);
    EXPECT_FLOAT_EQ(g->bounds().origin.y, 19.6f);

    setExtraPrecise(true);
    g->changeOrigin(Point(10.25f, 20.5f));
    EXPECT_EQ(g->bounds().origin, Point(10.25f, 20.5f));
}

TEST_F(GraphicGeometryTest, MoveToLandsOnTheWholePointAskedForAtAnyZoom)
{
    // Whole screen pixels at 50 % are two points: a second rounding would
    // leave the graphic at 100 and 32.
    for (const float zoom : { 0.5f, 1.5f, 0.25f }) {
        SCOPED_TRACE(zoom);
        setZoom(zoom);
        auto g = probe(Rect(0, 0, 10, 10), 45);
        g->moveTo(Point(101, 33));
        EXPECT_EQ(g->bounds().origin, Point(101, 33));
        Rect turned = g->bounds();
        Graphic::transformRectScaleRotationTranslationSkew(&turned, 1, 1, 45, 0, 0, 0, 1);
        expectRectNear(g->outerBounds_, turned);
        // A plain move afterwards is rounded to pixels again.
        const Point one(1, 1);
        g->moveBy(&one);
        // One point is zoom pixels, rounded down. At 0.5 and 0.25 that is no pixel and the graphic
        // stays at 101; at 1.5 it is one pixel, or 2/3 of a point.
        EXPECT_FLOAT_EQ(g->bounds().origin.x, 101 + std::floor(zoom) / zoom);
    }
}

struct EdgeCase {
    const char* name;
    // All six moves share this signature, so one loop can run them with a value and with null.
    void (Graphic::*move)(const float*);
    float value;
    Point origin;
};

// The edge moves take the size off the value: 100 - 31 = 69 for the right edge and 100 - 41 = 59
// for the top. The centre moves give 85 and 80, as if half the size, 15.5 and 20.5, were cut to 15
// and 20. centerAt rounds differently and gives 84 and 79 for the same frame size, as the next
// test shows.
TEST_F(GraphicGeometryTest, EdgeMovesPlaceTheNamedEdgeOrCentre)
{
    // Frame (10, 20, 31, 41).
    const EdgeCase cases[] = {
        { "left", &Graphic::moveLeftEdgeTo, 50, { 50, 20 } },
        { "right", &Graphic::moveRightEdgeTo, 100, { 69, 20 } },
        { "top", &Graphic::moveTopEdgeTo, 100, { 10, 59 } },
        { "bottom", &Graphic::moveBottomEdgeTo, 5, { 10, 5 } },
        { "horizontal centre", &Graphic::moveHorizontalCenterTo, 100, { 85, 20 } },
        { "vertical centre", &Graphic::moveVerticalCenterTo, 100, { 10, 80 } },
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = probe(Rect(10, 20, 31, 41));
        (g.get()->*c.move)(&c.value);
        EXPECT_EQ(g->bounds(), Rect(c.origin, Size(31, 41)));
        (g.get()->*c.move)(nullptr);
        // A null value is accepted and leaves the graphic where the previous move put it.
        EXPECT_EQ(g->bounds(), Rect(c.origin, Size(31, 41)));
    }
}

TEST_F(GraphicGeometryTest, UpperLeftAndCentrePlacement)
{
    auto g = probe(Rect(10, 20, 31, 41));
    const Point upperLeft(0, 100);
    g->moveUpperLeftTo(&upperLeft);
    // The point names the top edge, while the origin is at the bottom: 100 - 41 = 59.
    EXPECT_EQ(g->bounds().origin, Point(0, 59));
    g->moveUpperLeftTo(nullptr);
    EXPECT_EQ(g->bounds().origin, Point(0, 59));

    g->centerAt(Point(100, 100));
    // Exact centring would need 100 - 15.5 = 84.5 and 100 - 20.5 = 79.5. Without "Extra_Precise"
    // the distances are rounded down, which gives 84 and 79.
    EXPECT_EQ(g->bounds().origin, Point(84, 79));
    setExtraPrecise(true);
    g->centerAt(Point(100, 100));
    EXPECT_EQ(g->bounds().origin, Point(84.5f, 79.5f));
}

TEST_F(GraphicGeometryTest, GraphicsThatCannotMoveStayPut)
{
    auto g = probe(Rect(0, 0, 10, 10));
    const Point d(5, 5);
    EXPECT_TRUE(g->canMove());
    g->setCanMove(false);
    EXPECT_FALSE(g->canMove());
    // The flag is stored the other way round: a set bit means the graphic may not move.
    EXPECT_TRUE(g->g2Flags_.cantMove);
    g->moveByIfCan(&d);
    EXPECT_EQ(g->bounds().origin, Point(0, 0));
    g->setCanMove(true);
    g->moveByIfCan(&d);
    EXPECT_EQ(g->bounds().origin, Point(5, 5));
}

// Only a graphic wholly off the page is moved. It is centred at 300 - 10 = 290 and 400 - 5 = 395.
// The second one still overlaps the page by 10 points each way and keeps its place, yet the answer
// is true for both.
TEST_F(GraphicGeometryTest, MoveIntoBoundsCentresAGraphicLeftOutside)
{
    const Rect page(0, 0, 600, 800);
    auto outside = probe(Rect(1000, 1000, 20, 10));
    EXPECT_TRUE(outside->moveIntoBounds(page));
    EXPECT_EQ(outside->bounds(), Rect(290, 395, 20, 10));

    auto partly = probe(Rect(590, 790, 20, 10));
    EXPECT_TRUE(partly->moveIntoBounds(page));
    EXPECT_EQ(partly->bounds(), Rect(590, 790, 20, 10));
}

// ----- Geometry access and sizing ----------------------------------------------------------------

TEST_F(GraphicGeometryTest, BoundsAccessKeepsTheOuterBoundsCurrent)
{
    auto g = probe(Rect(0, 0, 10, 10), 90);
    g->setBounds(Rect(0, 0, 100, 50));
    EXPECT_EQ(g->origin(), Point(0, 0));
    EXPECT_EQ(g->size(), Size(100, 50));
    // A quarter turn about the centre (50, 25) swaps width and height: 50 wide from 25, 100 high
    // from -25.
    expectRectNear(g->outerBounds_, Rect(25, -25, 50, 100));
    Point centre;
    g->getCenter(&centre);
    EXPECT_EQ(centre, Point(50, 25));
    g->getCenter(nullptr);
}

TEST_F(GraphicGeometryTest, SizingRoundsDownToWholePointsUnlessExtraPrecise)
{
    auto g = probe(Rect(5, 5, 10, 10));
    g->sizeTo(Size(10.7f, 3.2f));
    EXPECT_EQ(g->bounds(), Rect(5, 5, 10, 3));
    const Size grow(5.5f, -1);
    g->changeSizeBy(&grow);
    // 10 + 5.5 comes out at 15, and 3 - 1 at 2. The change is added to the size already rounded by
    // sizeTo, not to the 10.7 and 3.2 asked for.
    EXPECT_EQ(g->bounds().size, Size(15, 2));
    g->changeSizeBy(nullptr);
    const Size size(10, 11);
    g->sizeToSize(&size);
    EXPECT_EQ(g->bounds().size, Size(10, 11));
    g->sizeToSize(nullptr);
    EXPECT_EQ(g->bounds().size, Size(10, 11));
    const float factor = 1.5f;
    g->scaleTo(&factor);
    // Each side is multiplied by the factor and rounded down: 10 * 1.5 = 15, and 11 * 1.5 = 16.5
    // becomes 16.
    EXPECT_EQ(g->bounds().size, Size(15, 16));
    g->scaleTo(nullptr);
    EXPECT_EQ(g->bounds(), Rect(5, 5, 15, 16));
    EXPECT_EQ(g->outerBounds_, g->bounds());

    setExtraPrecise(true);
    g->sizeTo(Size(10.7f, 3.2f));
    EXPECT_EQ(g->bounds().size, Size(10.7f, 3.2f));
    g->scaleTo(&factor); // scaling is whole points in any case
    // The precise size is the starting point, but the result is rounded down: 10.7 * 1.5 = 16.05
    // gives 16, and 3.2 * 1.5 = 4.8 gives 4.
    EXPECT_EQ(g->bounds().size, Size(16, 4));
}

TEST_F(GraphicGeometryTest, SizingARotatedGraphicTurnsItsNewFrame)
{
    // sizeTo must renew the outer bounds with the rotation applied, reaching the same result as
    // setBounds does for this frame.
    auto g = probe(Rect(0, 0, 10, 10), 90);
    g->sizeTo(Size(100, 50));
    expectRectNear(g->outerBounds_, Rect(25, -25, 50, 100));
}

// ----- Validity ------------------------------------------------------------------------------------

struct ValidCase {
    float zoom;
    Size size;
    bool valid;
};

// Width and height must each reach 4 pixels once multiplied by the zoom. At zoom 2 two points
// suffice, while at 0.5 a width of 7.9 is only 3.95 pixels and fails. A negative width fails too,
// as its sign is not dropped.
TEST_F(GraphicGeometryTest, AGraphicIsValidFromFourScreenPixelsEachWay)
{
    const ValidCase cases[] = {
        { 1, { 4, 4 }, true },
        { 1, { 3.9f, 10 }, false },
        { 1, { 10, 3.99f }, false },
        { 2, { 2, 2 }, true },
        { 2, { 1.9f, 5 }, false },
        { 0.5f, { 8, 8 }, true },
        { 0.5f, { 7.9f, 8 }, false },
        { 1, { -10, 10 }, false },
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " size " << c.size.width << "x" << c.size.height);
        setZoom(c.zoom);
        // The controller and the application live through the whole loop, so the records of the
        // previous case have to be cleared.
        controller->completed.clear();
        app->toolResets = 0;
        auto g = probe(Rect(Point(0, 0), c.size));
        // isValid does more than answer: it reports a valid graphic to the inspector, and for one
        // too small it resets the current tool.
        EXPECT_EQ(g->isValid(), c.valid);
        if (c.valid) {
            // An assertion that stops the test, because the next line reads the first element.
            ASSERT_EQ(controller->completed.size(), 1u);
            EXPECT_EQ(controller->completed[0], g.get());
            EXPECT_EQ(app->toolResets, 0);
        } else {
            EXPECT_TRUE(controller->completed.empty());
            EXPECT_EQ(app->toolResets, 1); // back to the selection tool
        }
    }
}

TEST_F(GraphicGeometryTest, ValidityWithoutAnApplication)
{
    // With no application to supply a zoom or an inspector, isValid must still answer, and the
    // limit is then four points.
    app.reset();
    EXPECT_TRUE(probe(Rect(0, 0, 4, 4))->isValid());
    EXPECT_FALSE(probe(Rect(0, 0, 3, 4))->isValid());
}

} // namespace
} // namespace moldra
