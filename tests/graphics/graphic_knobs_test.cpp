// Graphic knobs: where they are drawn at each zoom, the extended bounds, and
// what a point hits on plain, mirrored and rotated graphics.
#include "graphic_probe.h"

#include "graphics/graphic.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/application.h"
#include "platform/ps_context.h"

#include <memory>

namespace moldra {
namespace {

using Writes = QList<QByteArray>;

// Lets a test set the outer bounds exactly, free of the rounding noise of
// a real turn.
class OuterProbe : public ProbeGraphic {
public:
    using Graphic::outerBounds_;
};

// Shows only the lower-left and upper-right knobs, as two-knob graphics do.
class TwoKnobGraphic : public ProbeGraphic {
public:
    int cornerMask() const override { return (1 << KnobLowerLeft) | (1 << KnobUpperRight); }
};

class GraphicKnobsTest : public OwnApplicationTest<> {
protected:
    void SetUp() override
    {
        OwnApplicationTest::SetUp();
        Graphic::setKnobWidth(7);
        Graphic::setHandleColor(Color::blue());
    }

    // Selected, active, 100 × 50 at (0, 0).
    template <typename G = ProbeGraphic>
    std::shared_ptr<G> graphic(bool filled = true)
    {
        auto g = std::make_shared<G>();
        g->setBounds(Rect(0, 0, 100, 50));
        g->gFlags_.active = 1;
        g->gFlags_.selected = 1;
        g->setFill(filled ? 2 : 0);
        return g;
    }
};

// The knob rectangles a drawing framed, in order.
QByteArray knobText(const std::function<void()>& draw)
{
    PSCaptureContext context(true);
    PSContextScope scope(context);
    draw();
    for (const QByteArray& write : context.writes()) {
        if (write.startsWith("0 L "))
            return write.mid(4).replace(" rectstroke", ",").replace(" grestore\n", "");
    }
    return {};
}

TEST_F(GraphicKnobsTest, KnobsAreDrawnAtTheSizeOfTheZoom)
{
    // Knob side ceil(size / zoom), offset ceil((side - 1) / 2) or 0.5.
    const struct {
        int knobSize;
        float zoom;
        const char* knobs;
    } cases[] = {
        {7, 1, "-3 -3 7 7, -3 22 7 7, -3 47 7 7, 47 47 7 7, 97 47 7 7, 97 22 7 7, 97 -3 7 7, 47 -3 7 7,"},
        {7, 2, "-2 -2 4 4, -2 23 4 4, -2 48 4 4, 48 48 4 4, 98 48 4 4, 98 23 4 4, 98 -2 4 4, 48 -2 4 4,"},
        {7, 0.5f, "-7 -7 14 14, -7 18 14 14, -7 43 14 14, 43 43 14 14, 93 43 14 14, 93 18 14 14, 93 -7 14 14, "
                  "43 -7 14 14,"},
        {5, 8, "-0.5 -0.5 1 1, -0.5 24.5 1 1, -0.5 49.5 1 1, 49.5 49.5 1 1, 99.5 49.5 1 1, 99.5 24.5 1 1, "
               "99.5 -0.5 1 1, 49.5 -0.5 1 1,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        Graphic::setKnobWidth(c.knobSize);
        setZoom(c.zoom);
        auto g = graphic();
        EXPECT_EQ(knobText([&] { g->drawHandles(); }), c.knobs);
        EXPECT_EQ(knobText([&] { g->drawNormalHandles(); }), c.knobs);
    }

    // The whole sequence: knobs in the handle colour with the thinnest line,
    // the state kept, then the centre mark when it is asked for.
    Graphic::setKnobWidth(7);
    setZoom(1);
    KNWriteDefaultBoolValue(QStringLiteral("DrawCenterMarks"), true);
    PSCaptureContext context(true);
    {
        PSContextScope scope(context);
        drawKnobs(Rect(0, 0, 10, 10), 1 << KnobLowerLeft, 1);
    }
    // Each knob filled white inside its frame, so it shows on any colour.
    EXPECT_EQ(context.writes(), (Writes{"gsave\n", "1 setgray\n", "-3 -3 7 7 rectfill\n", "0 0 1 setrgbcolor\n",
                                        "0 L -3 -3 7 7 rectstroke grestore\n",
                                        "gsave 0 L\n", "0.6666667 setgray\n", "2 2 m 8 8 l s\n", "2 8 m 8 2 l s\n",
                                        "1 setgray\n", "N 5 5 6 0 360 arc s grestore\n"}));
}

TEST_F(GraphicKnobsTest, RotatedKnobsCancelTheScaleOfTheirCoordinateSystem)
{
    // Width ceil(7 / a), height ceil(7 / b), both offset by the width's half.
    EXPECT_EQ(knobText([] { drawRotKnobs(Rect(-10, -5, 20, 10), -1, 2, 0.5f, 1); }),
              "-12 -7 4 14, -12 -2 4 14, -12 3 4 14, -2 3 4 14, 8 3 4 14, 8 -2 4 14, 8 -7 4 14, -2 -7 4 14,");

    // A rotated graphic's handles centre on the origin; outer handles frame
    // the outer bounds.
    auto g = graphic();
    g->setRotation(90);
    EXPECT_EQ(knobText([&] { g->drawHandles(); }),
              "-53 -28 7 7, -53 -3 7 7, -53 22 7 7, -3 22 7 7, 47 22 7 7, 47 -3 7 7, 47 -28 7 7, -3 -28 7 7,");
    auto outer = graphic<OuterProbe>();
    outer->outerBounds_ = Rect(25, -25, 50, 100);
    EXPECT_EQ(knobText([&] { outer->drawOuterHandles(); }),
              "22 -28 7 7, 22 22 7 7, 22 72 7 7, 47 72 7 7, 72 72 7 7, 72 22 7 7, 72 -28 7 7, 47 -28 7 7,");

    // Scales 2 and 1 on a 40 × 20 rectangle: knobs 4 × 7.
    g->xscale_ = 2;
    PSCaptureContext context(true);
    {
        PSContextScope scope(context);
        g->drawRotationalRect(Rect(5, 5, 40, 20));
    }
    ASSERT_GE(context.writes().size(), 7);
    EXPECT_EQ(context.writes().mid(0, 2), (Writes{"0.33333334 setgray\n", "0 L\n"}));
    EXPECT_TRUE(context.writes()[4].startsWith("-22 -12 4 7 rectfill")) << context.writes()[4].toStdString();
    EXPECT_TRUE(context.writes()[6].startsWith("0 L -22 -12 4 7 rectstroke")) << context.writes()[6].toStdString();
}

TEST_F(GraphicKnobsTest, ExtendedBoundsHoldKnobsLinesAndArrowHeads)
{
    const struct {
        const char* what;
        Rect bounds;
        float lineWidth;
        int arrow;
        Rect extended;
    } cases[] = {
        {"plain", Rect(10, 10, 20, 20), 1, 0, Rect(2, 2, 36, 36)},
        {"arrow, width 2: 5 more", Rect(10, 10, 20, 20), 2, 3, Rect(-4, -4, 48, 48)},
        {"arrow, width 0: 13 more", Rect(10, 10, 20, 20), 0, 1, Rect(-10, -10, 60, 60)},
        {"negative extent", Rect(30, 30, -20, -20), 1, 0, Rect(2, 2, 36, 36)},
        {"thinner than 1", Rect(10, 10, 0.2f, 0), 0, 0, Rect(3, 3, 15, 15)},
        {"fractions round out", Rect(10.5f, 10.25f, 20, 20), 0.5f, 0, Rect(3, 2, 35, 36)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = graphic();
        g->setBounds(c.bounds);
        g->linewidth_ = c.lineWidth;
        g->gFlags_.arrow = unsigned(c.arrow);
        EXPECT_EQ(g->extendedBounds(), c.extended);
    }

    // Rotated: from the outer bounds, here those of a turn by 90.
    auto g = graphic<OuterProbe>();
    g->linewidth_ = 1;
    g->g2Flags_.rotationSet = 1;
    g->outerBounds_ = Rect(25, -25, 50, 100);
    EXPECT_EQ(g->extendedBounds(), Rect(17, -33, 66, 116));
}

// Knob hits of a selected 100 × 50 graphic at (0, 0), knob size 7. Mirroring
// changes how a graphic draws, not where its knobs are.
TEST_F(GraphicKnobsTest, KnobHitsOfPlainAndMirroredGraphics)
{
    const struct {
        Point p;
        int filled;
        int unfilled;
    } cases[] = {
        {{0, 0}, KnobLowerLeft, KnobLowerLeft},
        {{-3, 3.5f}, KnobLowerLeft, KnobLowerLeft},
        {{0, 25}, KnobLeft, KnobLeft},
        {{0, 50}, KnobUpperLeft, KnobUpperLeft},
        {{50, 50}, KnobTop, KnobTop},
        {{100, 50}, KnobUpperRight, KnobUpperRight},
        {{100, 25}, KnobRight, KnobRight},
        {{100, 0}, KnobLowerRight, KnobLowerRight},
        {{103.9f, -2.9f}, KnobLowerRight, KnobLowerRight},
        {{50, 0}, KnobBottom, KnobBottom},
        {{50, 25}, KnobBody, KnobNone},
        {{20, 40}, KnobBody, KnobNone},
        {{104, 0}, KnobNone, KnobNone},     // a knob's right edge is outside
        {{100, -3}, KnobNone, KnobNone},    // and so is its bottom edge
        {{-7.5f, 10}, KnobNone, KnobNone},  // extended bounds, no knob
        {{200, 200}, KnobNone, KnobNone},
    };
    for (int mirror = 0; mirror < 4; ++mirror) {
        for (bool filled : {true, false}) {
            auto g = graphic(filled);
            if (mirror & 1)
                g->flipH();
            if (mirror & 2)
                g->flipV();
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << "mirror " << mirror << " filled " << filled << " at " << c.p.x
                                                << "," << c.p.y);
                const int expected = filled ? c.filled : c.unfilled;
                EXPECT_EQ(g->checkIfKnobHit(c.p), expected);
                EXPECT_EQ(g->knobHit(c.p), expected);
            }
        }
    }
}

TEST_F(GraphicKnobsTest, UnselectedGraphicsAreHitInTheirBodyOnlyWhenFilled)
{
    for (bool filled : {true, false}) {
        auto g = graphic(filled);
        g->deselect();
        EXPECT_EQ(g->checkIfKnobHit(Point(50, 25)), filled ? KnobBody : KnobNone);
        EXPECT_EQ(g->checkIfKnobHit(Point(0, 25)), filled ? KnobBody : KnobNone) << "no knobs when unselected";
        EXPECT_EQ(g->checkIfKnobHit(Point(-1, 25)), KnobNone);
    }
}

TEST_F(GraphicKnobsTest, LockedInactiveOrHiddenGraphicsAreNeverHit)
{
    for (int which = 0; which < 3; ++which) {
        auto g = graphic();
        if (which == 0)
            g->gFlags_.locked = 1;
        if (which == 1)
            g->deactivate();
        if (which == 2)
            g->setVisible(false);
        for (Point p : {Point(0, 0), Point(50, 50), Point(50, 25)}) {
            EXPECT_EQ(g->checkIfKnobHit(p), KnobNone) << which;
            EXPECT_EQ(g->knobHit(p), KnobNone) << which;
            EXPECT_FALSE(g->hit(p)) << which;
        }
    }
}

// Odd sides: the two halves of a side are rounded apart by half a point, so
// the top and the bottom midpoint knobs sit half a point either side.
TEST_F(GraphicKnobsTest, MidpointKnobsOfOddSidesAreShiftedByHalfAPoint)
{
    auto g = graphic(false);
    g->setBounds(Rect(0, 0, 101, 51));
    const struct {
        Point p;
        int knob;
    } cases[] = {
        {{47.5f, 51}, KnobTop},    // top knob: x 47 to 54
        {{54.5f, 51}, KnobNone},
        {{54.5f, 0}, KnobBottom},  // bottom knob: x 48 to 55
        {{47.5f, 0}, KnobNone},
        {{0, 22.5f}, KnobLeft},    // left knob: y 22 to 29
        {{0, 21.9f}, KnobNone},
        {{101, 22.5f}, KnobRight}, // right knob: y 22 to 29 as well
        {{101, 51}, KnobUpperRight},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g->checkIfKnobHit(c.p), c.knob) << c.p.x << "," << c.p.y;
}

TEST_F(GraphicKnobsTest, TheMaskHidesAndDisablesKnobs)
{
    auto g = graphic<TwoKnobGraphic>(false);
    EXPECT_EQ(knobText([&] { g->drawHandles(); }), "-3 -3 7 7, 97 47 7 7,");
    EXPECT_EQ(g->checkIfKnobHit(Point(0, 0)), KnobLowerLeft);
    EXPECT_EQ(g->checkIfKnobHit(Point(100, 50)), KnobUpperRight);
    for (Point p : {Point(0, 25), Point(0, 50), Point(50, 50), Point(100, 25), Point(100, 0), Point(50, 0)})
        EXPECT_EQ(g->checkIfKnobHit(p), KnobNone) << p.x << "," << p.y;
}

// A graphic turned by 90 about its centre (50, 25): its knobs are found where
// they were turned to, and it is hit in its outer bounds (25, -25, 50, 100).
TEST_F(GraphicKnobsTest, RotatedGraphicsAreHitWhereTheirKnobsWereTurned)
{
    auto g = graphic();
    g->setRotation(90);
    const struct {
        Point p;
        int knob;
    } cases[] = {
        {{75, -25}, KnobLowerLeft}, {{50, -25}, KnobLeft},  {{25, -25}, KnobUpperLeft},
        {{25, 25}, KnobTop},        {{25, 75}, KnobUpperRight}, {{50, 75}, KnobRight},
        {{75, 75}, KnobLowerRight}, {{75, 25}, KnobBottom}, {{50, 25}, KnobBody},
        {{90, 25}, KnobNone},       {{50, 85}, KnobNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g->knobHit(c.p), c.knob) << c.p.x << "," << c.p.y;

    EXPECT_TRUE(g->hit(Point(30, 70)));
    EXPECT_FALSE(g->hit(Point(90, 25))) << "inside the unturned bounds only";
    EXPECT_FALSE(g->hit(Point(75, 75.5f)));

    // Turned and mirrored: the same knobs.
    g->flipH();
    EXPECT_EQ(g->knobHit(Point(75, -25)), KnobLowerLeft);
    EXPECT_EQ(g->knobHit(Point(25, 75)), KnobUpperRight);
}

TEST_F(GraphicKnobsTest, HitAndNearEdge)
{
    auto g = graphic(false);
    g->setBounds(Rect(10, 20, 30, 40));
    // The framework's mouse test: left and top edges in, right and bottom out.
    EXPECT_TRUE(g->hit(Point(10, 60)));
    EXPECT_FALSE(g->hit(Point(40, 30)));
    EXPECT_FALSE(g->hit(Point(20, 20)));
    EXPECT_TRUE(g->hit(Point(20, 20.5f)));

    // Tolerance 4 / zoom, along the whole lines through the edges.
    const struct {
        float zoom;
        Point p;
        bool near;
    } cases[] = {
        {1, {14, 40}, true},    {1, {14.5f, 40}, false}, {1, {25, 64}, true},  {1, {44, 50}, true},
        {1, {200, 20}, true},   {1, {25, 15.9f}, false}, {2, {14, 40}, false}, {2, {12, 40}, true},
        {0.5f, {2, 40}, true},
    };
    for (const auto& c : cases) {
        setZoom(c.zoom);
        EXPECT_EQ(g->nearEdge(c.p), c.near) << c.zoom << ": " << c.p.x << "," << c.p.y;
    }

    EXPECT_TRUE(Graphic::withinTolLine(2, 5, 7));
    EXPECT_FALSE(Graphic::withinTolLine(2, 5, 7.01f));
    const Point p(1, 1);
    EXPECT_TRUE(Graphic::withinTolPoints(1, &p, Point(2, 0)));
    EXPECT_FALSE(Graphic::withinTolPoints(1, &p, Point(2.5f, 1)));
    EXPECT_FALSE(Graphic::withinTolPoints(1, nullptr, p));
}

// The knob width rule reaches drawing and hit testing: 1, 5, 6, 18 and 40
// give knobs of 5, 5, 7, 19 and 19.
TEST_F(GraphicKnobsTest, KnobWidthRuleSetsDrawnAndHitKnobs)
{
    const std::pair<int, int> cases[] {{1, 5}, {5, 5}, {6, 7}, {18, 19}, {40, 19}};
    for (auto [n, size] : cases) {
        SCOPED_TRACE(n);
        Graphic::setKnobWidth(n);
        auto g = graphic(false);
        const int half = (size - 1) / 2;
        EXPECT_TRUE(knobText([&] { g->drawHandles(); })
                        .startsWith(QByteArray::number(-half) + " " + QByteArray::number(-half) + " "
                                    + QByteArray::number(size) + " " + QByteArray::number(size) + ","));
        EXPECT_EQ(g->checkIfKnobHit(Point(-half, 1)), KnobLowerLeft);
        EXPECT_EQ(g->checkIfKnobHit(Point(-half - 0.01f, 1)), KnobNone);
        EXPECT_EQ(g->extendedBounds(), Rect(-size, -size, 100 + 2 * size, 50 + 2 * size));
    }
}

} // namespace
} // namespace moldra
