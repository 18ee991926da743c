// Arcs and stars: which quadrants an arc covers (angles from files
// normalised), its extent with copies, the read-out, refused numbers and
// the archive; a star's step table, its figures, the limits of sides and
// step, rebuilding on the same circle, its setters marking the picture,
// and its archive. And the compound path: members in page coordinates,
// kept joined when a point moves.

#include "effects_fixture.h"

#include "effects/arc.h"
#include "effects/compound_path.h"
#include "effects/mbezier.h"
#include "effects/mpoly_line.h"
#include "effects/point_op.h"
#include "effects/star.h"

#include "platform/archive_error.h"
#include "platform/archive_fixture_writer.h"

#include "support/log_capture.h"
#include "support/straight_bezier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace moldra::test {
namespace {

class ArcStarTest : public EffectsTest {
protected:
    // An arc round (cx, cy), mirrored vertically as a new arc is.
    static std::shared_ptr<Arc> arc(float start, float end, bool arcn = false, float r = 50)
    {
        auto a = std::make_shared<Arc>();
        a->init();
        a->updateRadiusCenterXCenterY(r, 100, 100);
        a->setStartAngle(start);
        a->setEndAngle(end);
        a->setIsArcn(arcn);
        a->getReadyToDisplay();
        return a;
    }

    // The PostScript of the outline alone.
    static QByteArray pathText(Graphic& g)
    {
        PSTextContext context;
        PSContextScope scope(context);
        g.drawPath();
        return context.takeText();
    }

    // The picture marks cleared, as a picture made leaves them.
    static void pictureMade(MetaGraphic& g) { g.setTy2Flags(std::uint16_t(g.ty2Flags() & ~(1 << 2 | 1 << 3))); }

    static std::array<bool, 4> quads(const Arc& a)
    {
        std::array<bool, 4> q {};
        a.getQuads(&q);
        return q;
    }

    // A star of the sides dragged out in a box, as its tool makes it.
    static std::shared_ptr<Star> star(int sides, float size = 60)
    {
        auto s = std::make_shared<Star>();
        s->init();
        s->setNumberSides(sides);
        // Dragged out as its tool makes it: the box from its origin.
        s->setBounds(Rect(10, 10, 0, 0));
        s->setInitialBounds();
        s->setBounds(Rect(10, 10, size, size));
        s->afterConstrainInResize();
        s->isValid();
        return s;
    }
};

TEST_F(ArcStarTest, TheQuadrantsAnArcCovers)
{
    using Q = std::array<bool, 4>;
    const struct {
        float start, end;
        bool arcn;
        Q covered;
    } cases[] = {
        { 10, 100, false, { true, true, false, false } },
        { 100, 10, false, { true, true, true, true } },
        { 120, -170, false, { false, true, true, false } },
        { 200, 100, false, { true, true, true, true } }, // 200 is -160: round from 2 to 1
        { -100, 30, true, { true, true, true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(quads(*arc(c.start, c.end, c.arcn)), c.covered);
    }
    // Start in quadrant 2, end in quadrant 1: round through 3 and 0.
    auto a = arc(0, 0);
    G2Flags f = G2Flags::fromWord(a->g2Flags());
    f.flipV = 0;
    a->setG2Flags(f.word());
    a->setStartAngle(100);
    a->setEndAngle(-150);
    EXPECT_EQ(a->quadForAngle(100), 2);
    EXPECT_EQ(a->quadForAngle(-150), 1);
    EXPECT_EQ(quads(*a), (Q { true, true, true, true }));
    EXPECT_EQ(a->quadForAngle(540), a->quadForAngle(180));
}

TEST_F(ArcStarTest, AnArcsExtentHoldsItsCopiesHoweverFewQuadrantsItCovers)
{
    auto a = arc(10, 80);
    a->changeUseMultiple(true);
    const int copies = 6;
    a->changeNumber(copies);
    const float dx = 20, dy = -20;
    a->changeDeltaX(&dx);
    a->changeDeltaY(&dy);
    a->getReadyToDisplay();
    // The back copy stands five offsets from the front one.
    const Rect extent = a->extendedBounds();
    const Point step = a->copyStepOnPage();
    EXPECT_TRUE(containsRect(extent, offsetRect(a->bounds(), 5 * step.x, 5 * step.y)));
    EXPECT_NE(step.x, 0);
    EXPECT_EQ(a->bounds(), Rect(50, 50, 100, 100));
}

TEST_F(ArcStarTest, AnArcRefusesNumbersThatCannotBeDrawnAndArchivesItsAngles)
{
    auto a = arc(15, 75, true, 40);
    a->setStartAngle(std::nanf(""));
    a->setRadius(INFINITY);
    EXPECT_EQ(a->startAngle(), 15);
    EXPECT_EQ(a->radius(), 40);
    a->setRadius(-5);
    EXPECT_EQ(a->radius(), 0);
    a->setRadius(40);
    a->changeClosePath(true);
    a->changeClosePath(true); // sets, never toggles
    EXPECT_TRUE(a->closePath());

    const auto back = roundTrip(a);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->startAngle(), 15);
    EXPECT_EQ(back->endAngle(), 75);
    EXPECT_TRUE(back->isArcn());
    EXPECT_EQ(back->radius(), 40);
    EXPECT_EQ(back->bounds(), a->bounds());

    // A damaged angle is the archive's error.
    auto part = arc(0, 90);
    ArchiveFixtureWriter w;
    w.encodeRootObject(ArchiveFixtureWriter::legacyObject({ { "Arc", 420 }, { "MetaGraphic", 420 }, { "Graphic", 421 } },
        [part](Archiver& out) {
            part->MetaGraphic::encodeWithCoder(out);
            out.encodeValuesOfObjCTypes("cfff", static_cast<signed char>(0), 50.0f, std::nanf(""), 90.0f);
        }));
    EXPECT_THROW(Unarchiver::unarchiveObjectWithData(w.archiverData()), ArchiveError);
}

TEST_F(ArcStarTest, TheReadOutShowsASignedWholeNumberAndTheLabel)
{
    EXPECT_EQ(Arc::readOutText(45, QStringLiteral("Degrees")), QStringLiteral("+45 Degrees"));
    EXPECT_EQ(Arc::readOutText(-7.4f, QStringLiteral("Degrees")), QStringLiteral(" -7 Degrees"));
    EXPECT_EQ(Arc::readOutText(-10000, QStringLiteral("Click & drag arc!")), QStringLiteral("Click & drag arc!"));
}

TEST_F(ArcStarTest, StarFiguresByStep)
{
    const struct {
        int sides, step;
        int paths; // separate closed paths of the step figure
        int lines; // line segments drawn
    } cases[] = {
        { 7, 3, 1, 7 },   // {7/3}
        { 8, 2, 2, 8 },   // two squares
        { 9, 3, 3, 9 },   // three triangles
        { 10, 4, 2, 10 }, // two pentagrams
        { 5, 1, 1, 5 },   // every diagonal, no perimeter
        { 3, 1, 1, 3 },   // a triangle's perimeter all the same
        { 6, 0, 0, 6 },   // the perimeter only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sides * 100 + c.step);
        auto s = star(c.sides);
        s->setConnectOutside(false);
        s->connectToVertex(c.step);
        if (c.step != 0)
            s->setConnectOutside(false);
        EXPECT_EQ(s->numPaths(), c.paths);
        const QByteArray ps = pathText(*s);
        EXPECT_EQ(occurrences(ps, " l ") + occurrences(ps, " l\n"), c.lines) << ps.left(200).toStdString();
    }
    // The step is held to (n - 1) / 2 however it is given; the sides to
    // 3 and the limit.
    auto s = star(12);
    s->connectToVertex(8);
    EXPECT_EQ(s->nextVertexConnected(), 5);
    s->connectToVertex(-3);
    EXPECT_EQ(s->nextVertexConnected(), 0);
    EXPECT_TRUE(s->connectOutside());
    s->connectToVertex(5);
    s->setNumberSides(6);
    EXPECT_EQ(s->nextVertexConnected(), 2);
    s->setNumberSides(2);
    EXPECT_EQ(s->numberSides(), 3);
    s->setNumberSides(100000);
    EXPECT_EQ(s->numberSides(), Star::kMaxSides);
}

TEST_F(ArcStarTest, ANewStarsStepComesFromItsSides)
{
    const std::pair<int, int> table[] = { { 3, 0 }, { 4, 0 }, { 5, 2 }, { 6, 2 }, { 7, 3 }, { 8, 3 }, { 9, 4 },
        { 10, 3 }, { 11, 5 }, { 12, 5 }, { 13, 6 }, { 15, 7 }, { 16, 7 }, { 17, 8 } };
    for (const auto& [n, s] : table)
        EXPECT_EQ(Star::defaultStepForSides(n), s) << n;
    auto fresh = std::make_shared<Star>();
    fresh->init();
    EXPECT_EQ(fresh->numberSides(), 7);
    EXPECT_EQ(fresh->nextVertexConnected(), 3);
    EXPECT_EQ(fresh->lineJoin(), 1);
}

TEST_F(ArcStarTest, ChangingSidesKeepsTheStarsCircleAndMarksThePicture)
{
    auto s = star(5, 60);
    const float two = 2;
    s->changeXscale(&two);
    const Rect before = s->drawRect();
    // Odd sides leave the vertex box lower than the circle; rebuilding on
    // that box would shrink the star at each change.
    for (int sides : { 7, 5, 9, 5 }) {
        pictureMade(*s);
        s->setNumberSides(sides);
        EXPECT_TRUE(s->mustResizeCache());
        s->getReadyToDisplay();
    }
    EXPECT_NEAR(s->drawRect().size.width, before.size.width, 0.01);
    EXPECT_NEAR(s->drawRect().size.height, before.size.height, 0.01);
    EXPECT_NEAR(s->drawRect().midX(), before.midX(), 0.01);
    // Vertex 0 stands straight above the centre.
    const Point v0 = s->convertPointToView(Point(s->points()[0], s->points()[1]));
    EXPECT_NEAR(v0.x, s->convertPointToView(Point(before.midX(), 0)).x, 0.01);

    auto marked = star(6);
    pictureMade(*marked);
    marked->connectToVertex(2);
    EXPECT_TRUE(marked->mustRedrawCache());
    pictureMade(*marked);
    marked->setConnectOutside(true);
    EXPECT_TRUE(marked->mustRedrawCache());
}

TEST_F(ArcStarTest, AStarArchivesItsFigureAndRefusesSidesBeyondItsLimits)
{
    auto s = star(9);
    s->connectToVertex(2);
    s->setConnectOutside(true);
    const auto back = roundTrip(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->numberSides(), 9);
    EXPECT_EQ(back->nextVertexConnected(), 2);
    EXPECT_TRUE(back->connectOutside());
    EXPECT_EQ(back->numPaths(), 1);
    EXPECT_EQ(back->points(), s->points());

    auto tooMany = [](std::int32_t sides, std::int32_t step) {
        auto part = std::make_shared<Star>();
        part->init();
        ArchiveFixtureWriter w;
        w.encodeRootObject(ArchiveFixtureWriter::legacyObject(
            { { "Star", 420 }, { "MPolyLine", 420 }, { "MPoly", 420 }, { "MetaGraphic", 420 }, { "Graphic", 421 } },
            [part, sides, step](Archiver& a) {
                part->MetaGraphic::encodeWithCoder(a);
                a.encodeValuesOfObjCTypes("iffffff", sides, 0.0f, 0.0f, 10.0f, 10.0f, 0.0f, 0.0f);
                for (int i = 0; i < 2 * (sides + 1); ++i)
                    a.encodeValuesOfObjCTypes("f", float(i % 10));
                a.encodeValuesOfObjCTypes("ci", static_cast<signed char>(0), step);
            }));
        return w.archiverData();
    };
    EXPECT_THROW(Unarchiver::unarchiveObjectWithData(tooMany(Star::kMaxSides + 1, 2)), ArchiveError);
    EXPECT_THROW(Unarchiver::unarchiveObjectWithData(tooMany(2, 0)), ArchiveError);
    const auto held = std::dynamic_pointer_cast<Star>(Unarchiver::unarchiveObjectWithData(tooMany(8, -40)));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->nextVertexConnected(), 0);
}

// Every effect draws a path's whole figure: a path or star past the drawing
// budget draws its outline once (and says so once); within it, its effects.
TEST_F(ArcStarTest, PathsAndStarsPastTheDrawingBudgetDrawTheirOutlineOnly)
{
    auto line = [] {
        auto p = std::make_shared<MPolyLine>();
        p->init();
        std::vector<PointOp> records;
        for (int i = 0; i < 1000; ++i) {
            const Point at(float(i % 100) * 3, float(i / 100) * 20 + float(i % 2) * 10);
            records.push_back({ MPoly::LineToOp, { at, at, at } });
        }
        p->initPointsList(records);
        return std::shared_ptr<MPoly>(p);
    };
    auto everyDiagonal = [] {
        auto s = star(Star::kMaxSides);
        s->connectToVertex(1);
        return std::shared_ptr<MPoly>(s);
    };
    const struct {
        const char* name;
        std::function<std::shared_ptr<MPoly>()> make;
        int copies, steps, neon;
        bool withinBudget;
    } cases[] = {
        { "polyline of 1,000 points", line, 50, 50, 1, false },
        { "polyline of 1,000 points", line, 10, 50, 1, true },
        { "star of every diagonal", everyDiagonal, 100, 1, 100, false },
        { "star of every diagonal", everyDiagonal, 2, 1, 10, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.withinBudget ? " within" : " past"));
        LogCapture log;
        const std::shared_ptr<MPoly> g = c.make();
        g->changeUseMultiple(true);
        g->changeNumber(c.copies);
        g->changeUseFill(true);
        g->changeNumFillSteps(c.steps);
        g->changeUseOutline(true);
        g->changeUseNeon(c.neon > 1);
        g->changeOutlineNeonNumber(c.neon);
        g->getReadyToDisplay();
        EXPECT_EQ(g->drawingWork() <= kDrawingWorkBudget, c.withinBudget) << g->drawingWork();
        const qsizetype figure = pathText(*g).size();
        auto drawn = [&] {
            PSTextContext context;
            PSContextScope scope(context);
            g->draw(Rect());
            return context.takeText().size();
        };
        if (c.withinBudget) {
            EXPECT_GT(drawn(), qsizetype(c.copies) * figure);
        } else {
            EXPECT_LT(drawn(), 2 * figure) << "the outline once";
            drawn();
            EXPECT_EQ(std::count_if(log.messages.begin(), log.messages.end(),
                          [](const QString& m) { return m.contains(QLatin1String("outline only")); }),
                1);
        }
    }
}

TEST_F(ArcStarTest, ACompoundPathKeepsItsMembersJoinedWhereTheyStand)
{
    auto m0 = straightBezier(Point(0, 0), Point(50, 0));
    auto m1 = straightBezier(Point(50, 0), Point(50, 50));
    auto m2 = straightBezier(Point(50, 50), Point(0, 50));
    auto path = std::make_shared<Path>();
    path->init();
    path->setSubGraphics({ m0, m1, m2 });
    path->updateBounds();
    path->select();
    // Members are in page coordinates: converting an older page leaves
    // them; moving the path moves them.
    path->translateGraphics();
    EXPECT_EQ(m1->firstPoint(), Point(50, 0));
    const Point d(10, 5);
    path->moveBy(&d);
    EXPECT_EQ(m1->firstPoint(), Point(60, 5));
    EXPECT_EQ(path->firstPoint(), Point(10, 5));
    EXPECT_EQ(path->lastPoint(), Point(10, 55));

    // The joint's knob: the member's point moves and the neighbour's end
    // follows. (A second hit on an active corner would take its handle,
    // which lies on it: that is how a corner is pulled into a curve.)
    const int knob = path->knobHit(Point(60, 5));
    ASSERT_GT(knob, 0);
    path->moveCornerToConstrain(knob, Point(70, 0), false);
    EXPECT_EQ(m0->lastPoint(), Point(70, 0));
    EXPECT_EQ(m1->firstPoint(), Point(70, 0));
    EXPECT_EQ(m2->firstPoint(), Point(60, 55));

    const auto back = roundTrip(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->firstPoint(), path->firstPoint());
    EXPECT_EQ(back->subGraphics().size(), 3u);
}

} // namespace
} // namespace moldra::test
