/*
 * Checks lines and quarter-curves from end to end: the corner they start at, how dragging and
 * constraints reshape them, what they hit, the PostScript they write and how they come back from
 * an archive. made() builds a graphic with a given frame, setDownhill() picks its diagonal through
 * one flag bit, and drawn() captures the text of a single draw call, which the tables compare
 * character by character. Frame, downhill bit and start corner describe a line together, so the
 * dragging tests look at all three after a move. The archive tests write graphics with an
 * Archiver, read them back and compare them through expectSameLine().
 */
#include "graphic_probe.h"
#include "picture_fixture.h"

#include "graphics/curve.h"
#include "graphics/line.h"
#include "graphics/straight_line.h"

#include "platform/archive_error.h"
#include "platform/archive_fixture_writer.h"
#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace moldra {
namespace {

class LineTest : public GraphicDefaultsTest { };

// The frame is set after init(), so the rectangle a test asks for stands whatever init() leaves in
// the bounds.
template <class T>
std::shared_ptr<T> made(const Rect& bounds)
{
    auto g = std::make_shared<T>();
    g->init();
    g->setBounds(bounds);
    return g;
}

// Turns a knob code into its bit in cornerMask(). The code must not be negative and must stay
// below the width of an int.
constexpr int bit(int code) { return 1 << code; }

// What the graphic's own drawing writes.
std::string drawn(Graphic& g, bool* answer = nullptr)
{
    // The capture is declared before the scope, so the scope ends first and the current context
    // does not outlive its object. No procedure set is written here, hence the text holds nothing
    // but what draw() sends.
    PSCaptureContext capture;
    PSContextScope scope(capture);
    const bool a = g.draw();
    if (answer)
        *answer = a;
    return capture.text().toStdString();
}

// Changes bit 4 of the flags and leaves the others as they are. It goes past the start corner, so
// a test that needs a matching start has to call setStartCorner() as well.
void setDownhill(Graphic& g, bool downhill)
{
    g.setGFlags(downhill ? g.gFlags() | (1u << 4) : g.gFlags() & ~(1u << 4));
}
bool downhill(const Graphic& g) { return g.gFlags() & (1u << 4); }

// ----- Knobs, validity, corners ------------------------------------------------------

TEST_F(LineTest, NewLineStartsAtLowerLeftWithKnobsAtItsEndsOnly)
{
    auto line = made<Line>(Rect(0, 0, 50, 20));
    EXPECT_EQ(line->startCorner(), KnobLowerLeft);
    EXPECT_FALSE(downhill(*line));
    EXPECT_EQ(line->cornerMask(), bit(KnobLowerLeft) | bit(KnobUpperRight));
    // The knobs follow the flag bit at once, although the start corner has not been set again.
    setDownhill(*line, true);
    EXPECT_EQ(line->cornerMask(), bit(KnobUpperLeft) | bit(KnobLowerRight));
    auto straight = made<StraightLine>(Rect(0, 0, 50, 1));
    // A straight line has no diagonal to choose, so the downhill bit must change neither its start
    // nor its knobs.
    setDownhill(*straight, true);
    EXPECT_EQ(straight->startCorner(), KnobLowerLeft);
    EXPECT_EQ(straight->cornerMask(), bit(KnobLowerLeft) | bit(KnobUpperRight));
    // One unit more than the graphic's extended bounds on every side.
    const Rect base = line->Graphic::extendedBounds();
    EXPECT_EQ(line->extendedBounds(), insetRect(base, -1, -1));
}

TEST_F(LineTest, ValidWhenEitherSideReachesFourUnits)
{
    // The limit is inclusive and looks at the sides, not at the length: 3.9 by 3.9 has a diagonal
    // of about 5.5 and is still too small.
    EXPECT_TRUE(made<Line>(Rect(0, 0, 4, 0))->isValid());
    EXPECT_TRUE(made<Line>(Rect(0, 0, 0, 4))->isValid());
    EXPECT_FALSE(made<Line>(Rect(0, 0, 3.9f, 3.9f))->isValid());
}

TEST_F(LineTest, DraggingAnEndAcrossTurnsTheLineAndKeepsItsStart)
{
    // The upper-right end dragged below the lower-left one: the line now
    // runs downhill, and it still starts at the end that did not move.
    auto line = made<Line>(Rect(10, 10, 100, 50));
    // The answer is the corner where the dragged end now lies, which the caller needs to go on
    // dragging. The end at (10, 10) stays, so the new frame runs from x 10 to 60 and from y 0 to
    // 10, with the fixed end at its top left.
    EXPECT_EQ(line->moveCornerToConstrain(KnobUpperRight, Point(60, 0), false), KnobLowerRight);
    EXPECT_EQ(line->bounds(), Rect(10, 0, 50, 10));
    EXPECT_TRUE(downhill(*line));
    EXPECT_EQ(line->startCorner(), KnobUpperLeft);

    // Across both sides: the same diagonal, the start now at the top.
    auto across = made<Line>(Rect(10, 10, 100, 50));
    // Both axes are mirrored round (10, 10), which brings the line back to the uphill diagonal.
    // The fixed end is now the upper right corner of the frame (0, 0, 10, 10).
    EXPECT_EQ(across->moveCornerToConstrain(KnobUpperRight, Point(0, 0), false), KnobLowerLeft);
    EXPECT_FALSE(downhill(*across));
    EXPECT_EQ(across->startCorner(), KnobUpperRight);

    // Dragging the start itself moves the start with it.
    auto start = made<Line>(Rect(10, 10, 100, 50));
    // Here the end at (110, 60) is the fixed one. The dragged start at (20, 80) lies above and to
    // the left of it, which gives 90 by 20 and a downhill line.
    EXPECT_EQ(start->moveCornerToConstrain(KnobLowerLeft, Point(20, 80), false), KnobUpperLeft);
    EXPECT_TRUE(downhill(*start));
    EXPECT_EQ(start->startCorner(), KnobUpperLeft);
    EXPECT_EQ(start->bounds(), Rect(20, 60, 90, 20));
}

TEST_F(LineTest, AngleStepsOfFifteenDegrees)
{
    const struct {
        const char* name;
        Rect before;
        // The corner that gives way; the opposite one is the anchor. With the lower left moving,
        // (300, 230) stays, so the origin becomes 300 - 101 = 199 and 230 - 27 = 203.
        int corner;
        // With 0 the line turns to the nearest 15 degrees and keeps its length: 104.4 at 15
        // degrees is 100.85 by 27.02. With 999 the longer side of that stepped size is kept and
        // the other becomes 0, which is why the flat case ends at 101 and not at 104. Equal sides
        // count as vertical.
        float ratio;
        Rect after;
    } cases[] = {
        // 16.7 degrees: 100.85 x 27.02 before rounding.
        { "Alternate, upper right", Rect(200, 200, 100, 30), KnobUpperRight, 0, Rect(200, 200, 101, 27) },
        { "Alternate, lower left keeps the upper right", Rect(200, 200, 100, 30), KnobLowerLeft, 0,
            Rect(199, 203, 101, 27) },
        { "Alternate, lower right keeps the top", Rect(200, 200, 100, 30), KnobLowerRight, 0,
            Rect(200, 203, 101, 27) },
        { "Alternate, upper left keeps the right", Rect(200, 200, 100, 30), KnobUpperLeft, 0,
            Rect(199, 200, 101, 27) },
        { "Shift, flat", Rect(0, 0, 100, 30), KnobUpperRight, 999, Rect(0, 0, 101, 0) },
        { "Shift, steep", Rect(0, 0, 30, 100), KnobUpperRight, 999, Rect(0, 0, 0, 101) },
        { "Shift, 45 degrees is vertical", Rect(0, 0, 100, 100), KnobUpperRight, 999, Rect(0, 0, 0, 100) },
        { "already on a step", Rect(0, 0, 100, 0), KnobUpperRight, 0, Rect(0, 0, 100, 0) },
        { "nothing to step", Rect(5, 5, 0, 0), KnobUpperRight, 0, Rect(5, 5, 0, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new line for each row, because the constraint rewrites the bounds and would feed one
        // case into the next.
        auto line = made<Line>(c.before);
        line->constrainCornerToAspectRatio(c.corner, c.ratio);
        EXPECT_EQ(line->bounds(), c.after);
    }
}

// ----- Hit test ---------------------------------------------------------------------------

TEST_F(LineTest, HitWithinTwiceTheWidthAndSixUnits)
{
    // A diagonal line of width 1: hit up to 8 units from it.
    auto line = made<Line>(Rect(0, 0, 100, 100));
    const float one = 1;
    line->setLineWidth(&one);
    // Gives the point at the signed distance d from the diagonal, measured at a right angle from
    // its middle. The offset d / sqrt(2) on both axes adds up to a length of d, so 7.99 lies just
    // inside the tolerance of 2 x 1 + 6 = 8 on either side.
    const auto across = [](float d) { return Point(50 + d / std::sqrt(2.0f), 50 - d / std::sqrt(2.0f)); };
    EXPECT_TRUE(line->hit(across(0)));
    EXPECT_TRUE(line->hit(across(7.99f)));
    EXPECT_TRUE(line->hit(across(-7.99f)));
    EXPECT_FALSE(line->hit(across(9)));
    // This point lies on the continuation of the diagonal, so its distance from the endless line
    // is 0. It can be refused by the test against the frame alone.
    EXPECT_FALSE(line->hit(Point(-8, -8))); // beyond the bounds and the tolerance
    // Downhill, the other diagonal.
    setDownhill(*line, true);
    EXPECT_TRUE(line->hit(Point(20, 80)));
    // About 42 units from the downhill diagonal, though it would lie exactly on the uphill one.
    EXPECT_FALSE(line->hit(Point(20, 20)));
    // An upright line: by the horizontal distance, within the frame
    // widened by the tolerance (7 units here).
    auto upright = made<Line>(Rect(10, 0, 0, 100));
    upright->setLineWidth(&one);
    // 6.5 units from the line hit and 7.5 do not, a narrower band than the 8 units of the diagonal
    // line above.
    EXPECT_TRUE(upright->hit(Point(16.5f, 50)));
    EXPECT_TRUE(upright->hit(Point(3.5f, 50)));
    EXPECT_FALSE(upright->hit(Point(17.5f, 50)));

    // The point asked for is the middle of the line, at distance 0, so a miss can come from
    // nothing but the change made to it.
    for (const auto& change : std::vector<std::function<void(Line&)>> {
             [](Line& g) { g.setVisible(false); }, [](Line& g) { g.setLocked(true); },
             [](Line& g) { g.deactivate(); } }) {
        auto l = made<Line>(Rect(0, 0, 100, 100));
        change(*l);
        EXPECT_FALSE(l->hit(Point(50, 50)));
    }
}

// ----- Drawing ---------------------------------------------------------------------------

TEST_F(LineTest, LineDrawsItsStrokeThenTheHeadsWanted)
{
    const struct {
        const char* name;
        bool downhill;
        int start;
        // Bit 0 asks for a head at the start and bit 1 for one at the end; 3 asks for both. Which
        // end that is depends on the start corner, so the same value 2 puts the head at (10, 20)
        // once the line starts at the upper right.
        int arrow;
        // The line is written as its width, its signed height and its left end, whichever corner
        // it starts at. A head follows as angle, x and y, pointing away from the line: about 21.8
        // degrees at the upper right end and 180 more at the lower left. Since this is compared as
        // text, a change in how the angle is computed shows in its last digits.
        std::string text;
    } cases[] = {
        { "uphill, no heads", false, KnobLowerLeft, 0, "100 40 10 20 line\n" },
        { "downhill", true, KnobUpperLeft, 0, "100 -40 10 60 line\n" },
        { "both heads", false, KnobLowerLeft, 3, "100 40 10 20 line\n201.80205 10 20 arrow\n21.802053 110 60 arrow\n" },
        { "end head of a line started at the upper right", false, KnobUpperRight, 2,
            "100 40 10 20 line\n201.80205 10 20 arrow\n" },
        { "start head downhill", true, KnobUpperLeft, 1, "100 -40 10 60 line\n158.19795 10 60 arrow\n" },
        { "end head downhill", true, KnobUpperLeft, 2, "100 -40 10 60 line\n-21.802053 110 20 arrow\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = made<Line>(Rect(10, 20, 100, 40));
        setDownhill(*line, c.downhill);
        line->setStartCorner(c.start);
        line->setLineArrow(c.arrow);
        // Set to the opposite of the expected answer, so that the check depends on what draw()
        // returns.
        bool answer = false;
        EXPECT_EQ(drawn(*line, &answer), c.text);
        EXPECT_TRUE(answer);
    }
    // Nothing while both sides are below one unit; one side is enough.
    bool answer = true;
    // Drawing asks for less than isValid(): one side of one unit is enough here, where validity
    // needs four.
    EXPECT_EQ(drawn(*made<Line>(Rect(0, 0, 0.9f, 0.9f)), &answer), "");
    EXPECT_FALSE(answer);
    EXPECT_EQ(drawn(*made<Line>(Rect(0, 0, 1, 0))), "1 0 0 0 line\n");
}

TEST_F(LineTest, StraightLineDrawsAlongItsLongerSide)
{
    const struct {
        const char* name;
        Rect bounds;
        int start;
        int arrow;
        // The side of one unit is thickness and does not appear in the text; the line runs along
        // the left or bottom edge of its frame. In the vertical case the upper head is written
        // before the lower one, although the line starts at the bottom, and the comparison holds
        // that order fixed.
        std::string text;
    } cases[] = {
        { "horizontal, head at the end", Rect(10, 20, 100, 1), KnobLowerLeft, 2, "100 0 10 20 line\n0 110 20 arrow\n" },
        { "horizontal, started at the right, end head at the left", Rect(10, 20, 100, 1), KnobUpperRight, 2,
            "100 0 10 20 line\n180 10 20 arrow\n" },
        { "vertical, both", Rect(10, 20, 1, 50), KnobLowerLeft, 3,
            "0 50 10 20 line\n90 10 70 arrow\n-90 10 20 arrow\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = made<StraightLine>(c.bounds);
        line->setStartCorner(c.start);
        line->setLineArrow(c.arrow);
        EXPECT_EQ(drawn(*line), c.text);
    }
    auto flat = made<StraightLine>(Rect(0, 0, 10, 1));
    // The angle belongs to the end the corner lies at and points outwards: right 0, left 180, and
    // for the upright line top 90 and bottom -90.
    EXPECT_EQ(flat->arrowAngle(KnobUpperRight), 0);
    EXPECT_EQ(flat->arrowAngle(KnobLowerLeft), 180);
    auto upright = made<StraightLine>(Rect(0, 0, 1, 10));
    EXPECT_EQ(upright->arrowAngle(KnobUpperLeft), 90);
    EXPECT_EQ(upright->arrowAngle(KnobLowerRight), -90);
}

TEST_F(LineTest, StraightLineEndsAndSizes)
{
    // A horizontal line dragged past its fixed end turns round.
    auto line = made<StraightLine>(Rect(10, 10, 100, 1));
    // From the fixed end at (10, 10) the point is 10 across and 2 up, so the line stays
    // horizontal. The 2 units up are dropped and y remains 10.
    EXPECT_EQ(line->moveCornerToConstrain(KnobUpperRight, Point(0, 12), false), KnobLowerLeft);
    EXPECT_EQ(line->bounds(), Rect(0, 10, 10, 1));
    EXPECT_EQ(line->startCorner(), KnobUpperRight);
    // The steps build on each other: this picks up the corner the last call answered and drags it
    // back past the same fixed end at x 10.
    EXPECT_EQ(line->moveCornerToConstrain(KnobLowerLeft, Point(30, 9), false), KnobUpperRight);
    EXPECT_EQ(line->startCorner(), KnobLowerLeft);
    EXPECT_EQ(line->bounds(), Rect(10, 10, 20, 1));
    // Farther up than across: vertical (a tie too).
    EXPECT_EQ(line->moveCornerToConstrain(KnobUpperRight, Point(15, 15), false), KnobUpperRight);
    EXPECT_EQ(line->bounds(), Rect(10, 10, 1, 5));
    // The constraint leaves it alone.
    line->constrainCornerToAspectRatio(KnobUpperRight, 999);
    EXPECT_EQ(line->bounds(), Rect(10, 10, 1, 5));

    // The longer side is cut down to a whole number, not rounded, and the other becomes 1: 100.7
    // gives 100 and 50.5 gives 50. Equal sides make the line vertical, as they do in dragging.
    line->sizeTo(Size(100.7f, 3));
    EXPECT_EQ(line->bounds().size, Size(100, 1));
    line->sizeTo(Size(3, 50.5f));
    EXPECT_EQ(line->bounds().size, Size(1, 50));
    line->sizeTo(Size(5, 5));
    EXPECT_EQ(line->bounds().size, Size(1, 5));
}

TEST_F(LineTest, CurvesDrawTheirQuarterWithHeads)
{
    const auto curve2 = [](bool up, bool down) {
        auto c = made<Curve2>(Rect(10, 20, 100, 40));
        c->setUp(up);
        setDownhill(*c, down);
        return std::shared_ptr<Line>(c);
    };
    // The tag carries the class to build, because a generic lambda has no convenient way to be
    // given a type by name. Curve and CurveUp have their direction built in, so setUp() is not
    // called for them.
    const auto other = [](auto tag, bool down) {
        auto c = made<typename decltype(tag)::type>(Rect(10, 20, 100, 40));
        setDownhill(*c, down);
        return std::shared_ptr<Line>(c);
    };
    struct CurveTag { using type = Curve; };
    struct UpTag { using type = CurveUp; };
    const struct {
        const char* name;
        std::shared_ptr<Line> curve;
        // Start point, two control points and end point. Both control points are the same corner
        // of the frame, one that is not on the diagonal: for the first case (10, 60), between (10,
        // 20) and (110, 60). The curve therefore leaves and arrives along the sides of its frame.
        std::string text;
    } cases[] = {
        { "Curve2 down", curve2(false, false), "10 20 m 10 60 10 60 110 60 c s\n" },
        { "Curve2 down, downhill", curve2(false, true), "10 60 m 110 60 110 60 110 20 c s\n" },
        { "Curve2 up", curve2(true, false), "10 20 m 110 20 110 20 110 60 c s\n" },
        { "Curve2 up, downhill", curve2(true, true), "10 60 m 10 20 10 20 110 20 c s\n" },
        { "Curve", other(CurveTag {}, false), "10 20 m 10 60 10 60 110 60 c s\n" },
        { "CurveUp, downhill", other(UpTag {}, true), "10 60 m 10 20 10 20 110 20 c s\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawn(*c.curve), c.text);
        EXPECT_EQ(c.curve->naturalAspectRatio(), 1.0f);
    }
    // The heads point along the tangents at the ends.
    auto withHeads = curve2(false, false);
    // The start leaves straight up, so its head points down at -90. The end arrives from the left,
    // so its head points right at 0.
    withHeads->setLineArrow(3);
    EXPECT_EQ(drawn(*withHeads), "10 20 m 10 60 10 60 110 60 c s\n-90 10 20 arrow\n0 110 60 arrow\n");
    // The angles follow from the doubled control point. This curve leaves (10, 60) to the right,
    // so the head at its start points back at 180, and it comes down into (110, 20), which gives
    // -90.
    EXPECT_EQ(curve2(false, true)->arrowAngle(KnobUpperLeft), 180);
    EXPECT_EQ(curve2(false, true)->arrowAngle(KnobLowerRight), -90);
    EXPECT_EQ(curve2(true, false)->arrowAngle(KnobUpperRight), 90);
    EXPECT_EQ(curve2(true, false)->arrowAngle(KnobLowerLeft), 180);
    EXPECT_EQ(curve2(true, true)->arrowAngle(KnobUpperLeft), 90);
    EXPECT_EQ(curve2(true, true)->arrowAngle(KnobLowerRight), 0);
}

TEST_F(LineTest, CurveFrameHitAndRadius)
{
    // The top edge dragged below the bottom: up inverts, the curve turns
    // downhill and keeps its start.
    auto curve = made<Curve2>(Rect(0, 0, 100, 50));
    EXPECT_EQ(curve->moveCornerToConstrain(KnobUpperRight, Point(100, -20), false), KnobLowerRight);
    EXPECT_EQ(curve->bounds(), Rect(0, -20, 100, 20));
    // Inverting up keeps the shape at the fixed end: the curve left (0, 0) upwards along the side
    // of its frame and now leaves it downwards along the side. With up unchanged it would set off
    // along the top edge instead.
    EXPECT_TRUE(curve->up());
    EXPECT_TRUE(downhill(*curve));
    EXPECT_EQ(curve->startCorner(), KnobUpperLeft);
    // Across to the left as well: back to uphill, up unchanged.
    EXPECT_EQ(curve->moveCornerToConstrain(KnobLowerRight, Point(-50, -30), false), KnobLowerLeft);
    EXPECT_EQ(curve->bounds(), Rect(-50, -30, 50, 30));
    EXPECT_FALSE(downhill(*curve));
    EXPECT_TRUE(curve->up());
    EXPECT_EQ(curve->startCorner(), KnobUpperRight);

    // Graphic's aspect constraint, not the angle steps; 0 changes nothing.
    auto c = made<Curve>(Rect(0, 0, 160, 60));
    // For a plain Line the value 0 still steps the angle; for a curve it must be without effect.
    // The ratio 1 then shortens the longer side, so 160 by 60 becomes 60 by 60.
    c->constrainCornerToAspectRatio(KnobUpperRight, 0);
    EXPECT_EQ(c->bounds(), Rect(0, 0, 160, 60));
    c->constrainCornerToAspectRatio(KnobUpperRight, 1);
    EXPECT_EQ(c->bounds(), Rect(0, 0, 60, 60));

    // Hit anywhere in the bounds.
    auto up = made<CurveUp>(Rect(0, 0, 100, 50));
    // This curve bends through the lower right corner, far from the point, so the hit comes from
    // the frame and not from the stroke.
    EXPECT_TRUE(up->hit(Point(5, 45)));
    EXPECT_FALSE(up->hit(Point(5, 55)));
    up->setLocked(true);
    EXPECT_FALSE(up->hit(Point(50, 25)));

    auto r = made<Curve2>(Rect(0, 0, 40, 20));
    // The radius is limited when it is set: 50 comes back as 10, half the smaller side. A frame
    // without width, tried next, must not press the radius down to 0.
    r->setRadius(50);
    EXPECT_EQ(r->radius(), 10.0f);
    r->setBounds(Rect(0, 0, 0, 20));
    r->setRadius(10);
    EXPECT_EQ(r->radius(), 10.0f);
}

TEST_F(LineTest, PicturesMatchTheKeptOnes)
{
    // Lines with heads, straight lines and the quarter-curves on a 240 x 80
    // page, in blue and 2 units wide.
    std::vector<std::shared_ptr<Graphic>> graphics;
    const auto add = [&](std::shared_ptr<Line> g, bool down, int arrow) {
        setDownhill(*g, down);
        g->setLineArrow(arrow);
        g->deselect();
        const float width = 2;
        g->setLineWidth(&width);
        g->changeBorderColor(Color::blue());
        graphics.push_back(g);
    };
    add(made<Line>(Rect(10, 10, 40, 60)), false, 3);
    add(made<Line>(Rect(60, 10, 40, 60)), true, 2);
    add(made<StraightLine>(Rect(110, 40, 40, 1)), false, 2);
    // Built apart from the others because setUp() belongs to Curve2 and add() takes a Line.
    auto curve = made<Curve2>(Rect(160, 10, 30, 60));
    curve->setUp(true);
    add(curve, false, 1);
    add(made<Curve>(Rect(200, 10, 30, 30)), true, 0);
    add(made<CurveUp>(Rect(200, 45, 30, 30)), false, 2);
    // The graphics go into one job, so a drawing state that one of them leaves behind would show
    // in those after it.
    test::expectMatchesFixture(test::renderColorPicture(test::programDrawing(graphics), 240, 80),
        QStringLiteral("lines"));
}

// ----- Archive ---------------------------------------------------------------------------

std::shared_ptr<Curve2> sampleCurve()
{
    // The values differ from those of a new curve, so a field lost in the archive shows up. The
    // bounds come first because setRadius() limits the radius by them.
    auto curve = made<Curve2>(Rect(5, 6, 70, 40));
    curve->setUp(true);
    curve->setRadius(25);
    curve->setStartCorner(KnobUpperLeft);
    setDownhill(*curve, true);
    curve->setLineArrow(3);
    return curve;
}

void expectSameLine(const Line& a, const Line& b)
{
    // The callers cast what they read to a base class, which a wrong subclass would pass as well;
    // the name settles it.
    EXPECT_EQ(a.className(), b.className());
    EXPECT_EQ(a.bounds(), b.bounds());
    // Bit 6 only says the archive holds the line width.
    EXPECT_EQ(a.gFlags() & ~(1u << 6), b.gFlags() & ~(1u << 6));
    EXPECT_EQ(a.startCorner(), b.startCorner());
    EXPECT_EQ(a.identifier(), b.identifier());
}

TEST_F(LineTest, EachLineReadsBackEqual)
{
    auto line = made<Line>(Rect(1, 2, 30, 40));
    line->setStartCorner(KnobUpperRight);
    line->setLineArrow(1);
    auto straight = made<StraightLine>(Rect(1, 2, 30, 1));
    straight->setStartCorner(KnobUpperRight);
    auto up = made<CurveUp>(Rect(1, 2, 30, 40));
    for (const std::shared_ptr<Line>& g :
        std::vector<std::shared_ptr<Line>> { line, straight, sampleCurve(), made<Curve>(Rect(0, 0, 9, 9)), up }) {
        SCOPED_TRACE(g->className());
        auto back = std::dynamic_pointer_cast<Line>(
            Unarchiver::unarchiveObjectWithData(Archiver::archivedDataWithRootObject(g)));
        ASSERT_TRUE(back);
        expectSameLine(*g, *back);
    }
}

TEST_F(LineTest, StartCornerIsReadWhateverTheVersion)
{
    // Line records version 1; its subclasses 0.
    EXPECT_EQ(ClassRegistry::versionOf("Line"), 1);
    for (const char* name : { "StraightLine", "Curve2", "Curve", "CurveUp" })
        EXPECT_EQ(ClassRegistry::versionOf(name), 0) << name;

    // The corner follows the graphic's part as one "i"; the curve's "cf" after it.
    auto curve = sampleCurve();
    Archiver written;
    curve->encodeWithCoder(written);
    // The expected bytes are put together by hand. The qualified call writes the Graphic part
    // alone; an ordinary one would dispatch to the curve and write its corner and values too.
    Archiver expected;
    curve->Graphic::encodeWithCoder(expected);
    expected.encodeValuesOfObjCTypes("i", std::int32_t(KnobUpperLeft));
    // The curve is asked for its radius, since the 25 given to sampleCurve() is subject to the
    // limit in setRadius().
    expected.encodeValuesOfObjCTypes("cf", char(1), curve->radius());
    EXPECT_EQ(written.archiverData(), expected.archiverData());

    // Archives that record version 0 for Line carry the corner too; reading
    // it keeps the curve's own values in place.
    for (int version : { 0, 1, 7 }) {
        SCOPED_TRACE(version);
        ArchiveFixtureWriter w;
        w.setClassVersion("Line", version);
        w.encodeRootObject(curve);
        auto back = std::dynamic_pointer_cast<Curve2>(Unarchiver::unarchiveObjectWithData(w.archiverData()));
        ASSERT_TRUE(back);
        expectSameLine(*curve, *back);
        // expectSameLine() does not look at these two. They lie behind the corner in the record,
        // so a reader that skipped the corner would get them wrong.
        EXPECT_TRUE(back->up());
        EXPECT_EQ(back->radius(), curve->radius());
    }
}

TEST_F(LineTest, DamagedArchivesRaiseTheArchiveError)
{
    for (const std::shared_ptr<Graphic>& g :
        std::vector<std::shared_ptr<Graphic>> { made<Line>(Rect(1, 2, 3, 4)), sampleCurve() }) {
        SCOPED_TRACE(g->className());
        const QByteArray data = Archiver::archivedDataWithRootObject(g);
        // Covers the cuts from an empty archive to one that lacks its last byte. The complete data
        // is left out, as it must not throw.
        for (qsizetype length = 0; length < data.size(); ++length)
            EXPECT_THROW(Unarchiver::unarchiveObjectWithData(data.left(length)), ArchiveError) << length;
    }
    // A line without its corner.
    auto source = made<Line>(Rect(1, 2, 3, 4));
    // Writes the Graphic part and stops where the corner should follow. Version 0 is no excuse for
    // its absence, because the reader expects the corner under that version too.
    auto noCorner = ArchiveFixtureWriter::legacyObject({ { "Line", 0 }, { "Graphic", 421 } },
        [&source](Archiver& a) { source->Graphic::encodeWithCoder(a); });
    ArchiveFixtureWriter w;
    w.encodeRootObject(noCorner);
    EXPECT_THROW(Unarchiver::unarchiveObjectWithData(w.archiverData()), ArchiveError);
}

} // namespace
} // namespace moldra
