// The point path base and the polylines: the points and their editing
// (add, delete, split, reverse, the undo records' copies), the rectangles,
// moves, turns, mirrors and scales of the points, the shadow's sign, the
// freehand line's smoothing nodes, traced contours, and the archive with
// its older layouts and damage.

#include "effects_fixture.h"

#include "effects/mbezier.h"
#include "effects/mpoly_line.h"
#include "effects/point_vector.h"
#include "effects/star.h"

#include "framework/defaults_helpers.h"

#include "platform/archive_error.h"
#include "platform/archive_fixture_writer.h"

#include <cmath>
#include <random>
#include <vector>

namespace moldra::test {
namespace {

// Builds small polylines, edits them and checks the outcome in page coordinates. polyline hands
// its records to initPointsList, which puts the path's origin at the first point, so points()
// holds offsets from it and pagePoints turns them back into page points. The smoothing tests work
// on PointVector lists directly, against a slow reference, before going through MScribble. The
// archive tests write values by hand, in older layouts or damaged, and read them back through
// Unarchiver.
class PointPathsTest : public EffectsTest {
protected:
    // A polyline of the page points, its origin at the first.
    static std::shared_ptr<MPolyLine> polyline(const std::vector<Point>& points)
    {
        auto p = std::make_shared<MPolyLine>();
        p->init();
        std::vector<PointOp> records;
        for (const Point& at : points)
            records.push_back({ MPoly::LineToOp, { at, at, at } });
        p->initPointsList(records);
        return p;
    }

    // The page points of a two-float path.
    static std::vector<Point> pagePoints(const MPoly& p)
    {
        std::vector<Point> out;
        // length() is the index of the last point, hence the <=: a path of two points has length 1
        // and four floats, point i at 2i and 2i + 1.
        for (int i = 0; i <= p.length(); ++i)
            out.push_back(p.convertPointToView(Point(p.points()[std::size_t(2 * i)], p.points()[std::size_t(2 * i + 1)])));
        return out;
    }
};

TEST_F(PointPathsTest, AddingAndDeletingPointsFollowTheActivePoint)
{
    // The last corner is at 11 so that the midpoint back to (0, 0) is 5.5, which shows the
    // rounding down to (0, 5).
    const std::vector<Point> corners { Point(0, 0), Point(10, 0), Point(10, 10), Point(0, 11) };
    const struct {
        const char* what;
        int activeIndex; // -1: none
        bool add;
        std::vector<Point> result;
        int activeAfter; // point index, -1 none
    } cases[] = {
        { "add without an active point: between the last and the first, rounded down", -1, true,
            { Point(0, 0), Point(10, 0), Point(10, 10), Point(0, 11), Point(0, 5) }, 4 },
        { "add after the middle point", 1, true,
            { Point(0, 0), Point(10, 0), Point(10, 5), Point(10, 10), Point(0, 11) }, 2 },
        { "add with the last active: as without", 3, true,
            { Point(0, 0), Point(10, 0), Point(10, 10), Point(0, 11), Point(0, 5) }, 4 },
        { "delete without an active point: the last goes, the new last is active", -1, false,
            { Point(0, 0), Point(10, 0), Point(10, 10) }, 2 },
        { "delete the active point: the next one becomes active", 1, false,
            { Point(0, 0), Point(10, 10), Point(0, 11) }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = polyline(corners);
        // setActivePoint takes a knob number, not a point index, so the index goes through
        // knobForPoint; 0 stands for no active point.
        p->setActivePoint(c.activeIndex < 0 ? 0 : p->knobForPoint(c.activeIndex));
        if (c.add)
            p->addPoint();
        else
            p->deletePoint();
        EXPECT_EQ(pagePoints(*p), c.result);
        EXPECT_EQ(p->activePoint(), c.activeAfter < 0 ? 0 : p->knobForPoint(c.activeAfter));
        EXPECT_EQ(p->capacity(), p->length() + 1);
        EXPECT_EQ(p->userPathOps().front(), MPoly::MoveToOp);
        EXPECT_EQ(p->userPathOps().back(), MPoly::LineToOp);
    }
    // A path of two points keeps them.
    auto two = polyline({ Point(0, 0), Point(5, 5) });
    two->deletePoint();
    EXPECT_EQ(two->length(), 1);
}

TEST_F(PointPathsTest, SplittingAtTheActivePointGivesTwoPathsSharingIt)
{
    auto p = polyline({ Point(0, 0), Point(10, 0), Point(20, 5), Point(30, 0), Point(40, 0) });
    p->changeUseOutline(true);
    p->setActivePoint(p->knobForPoint(2));
    ASSERT_TRUE(p->canBeSplit());
    MPoly::GraphicList pieces;
    ASSERT_TRUE(p->splitIntoList(pieces));
    ASSERT_EQ(pieces.size(), 2u);
    auto* first = dynamic_cast<MPolyLine*>(pieces[0].get());
    auto* second = dynamic_cast<MPolyLine*>(pieces[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(pagePoints(*first), (std::vector<Point> { Point(0, 0), Point(10, 0), Point(20, 5) }));
    EXPECT_EQ(pagePoints(*second), (std::vector<Point> { Point(20, 5), Point(30, 0), Point(40, 0) }));
    // Point 2 was drawn to by a line; as the start of a path of its own it has to become a move.
    EXPECT_EQ(second->userPathOps().front(), MPoly::MoveToOp);
    EXPECT_TRUE(first->isActive() && second->isActive());
    EXPECT_TRUE(second->useOutline());

    // At either end one piece would be left with a single point, so the split is refused and the
    // list stays empty.
    for (int refused : { 0, 4 }) {
        p->setActivePoint(p->knobForPoint(refused));
        EXPECT_FALSE(p->canBeSplit());
        MPoly::GraphicList none;
        EXPECT_FALSE(p->splitIntoList(none));
        EXPECT_TRUE(none.empty());
    }
    auto shortPath = polyline({ Point(0, 0), Point(5, 5) });
    shortPath->setActivePoint(shortPath->knobForPoint(1));
    EXPECT_FALSE(shortPath->canBeSplit());
    EXPECT_FALSE(shortPath->canDeletePoint());
}

TEST_F(PointPathsTest, ReversingAndRestoringPointListsAreExact)
{
    auto p = polyline({ Point(1, 2), Point(30, 4), Point(5, 60) });
    int n = 0;
    std::vector<float> before;
    std::vector<std::uint8_t> ops;
    p->copyLengthPointsOps(&n, &before, &ops);
    p->reversePath();
    EXPECT_EQ(pagePoints(*p), (std::vector<Point> { Point(5, 60), Point(30, 4), Point(1, 2) }));
    // Reversing the ops with the points would give 3, 3, 1; the move (1) has to stay first, and
    // only the points change places.
    EXPECT_EQ(p->userPathOps(), (std::vector<std::uint8_t> { 1, 3, 3 }));
    // The copies the undo records keep put a path back exactly, its box
    // and bounds with it; an active point past the restored ones is gone.
    p->addPoint();
    p->addPoint();
    // With no active point the first add appends point 3 and makes it active; the second finds the
    // last point active and appends point 4 in the same way.
    EXPECT_EQ(p->activePoint(), p->knobForPoint(4));
    p->setLengthPointsOps(n, before.data(), ops.data());
    EXPECT_EQ(pagePoints(*p), (std::vector<Point> { Point(1, 2), Point(30, 4), Point(5, 60) }));
    EXPECT_EQ(p->activePoint(), 0);
    // The box is in path coordinates, from the first point (1, 2): 30 - 1 = 29 wide, 60 - 2 = 58
    // high. The bounds, in page coordinates, start one unit further out.
    EXPECT_EQ(p->drawRect(), Rect(0, 0, 29, 58));
    EXPECT_EQ(p->bounds().origin, Point(1 - 1, 2 - 1));
}

TEST_F(PointPathsTest, ATurnMovesThePointsAndTheCopyOffsetTogether)
{
    auto p = polyline({ Point(0, 0), Point(20, 0), Point(20, 10) });
    const float dx = 1, dy = 0;
    p->changeDeltaX(&dx);
    p->changeDeltaY(&dy);
    p->setRotation(90);
    EXPECT_NEAR(p->deltaX(), 0, 1e-5);
    EXPECT_NEAR(p->deltaY(), 1, 1e-5);
    // Counter-clockwise about the box's centre (10, 5).
    const std::vector<Point> turned = pagePoints(*p);
    // (20, 0) lies (10, -5) from that centre; a quarter turn makes it (5, 10), which is (15, 15)
    // on the page.
    EXPECT_NEAR(turned[1].x, 15, 1e-4);
    EXPECT_NEAR(turned[1].y, 15, 1e-4);
    EXPECT_EQ(p->rotation(), 90);

    // Mirrored about the box's centre, the flag noted.
    auto m = polyline({ Point(0, 0), Point(20, 0), Point(20, 10) });
    m->flipH();
    EXPECT_EQ(pagePoints(*m), (std::vector<Point> { Point(20, 0), Point(0, 0), Point(0, 10) }));
    EXPECT_TRUE(m->hFlip());

    // Scaled along the shape's own axes; a scale of 0 is refused.
    auto s = polyline({ Point(0, 0), Point(20, 0), Point(20, 10) });
    const float two = 2, zero = 0;
    s->changeXscale(&two);
    EXPECT_EQ(pagePoints(*s), (std::vector<Point> { Point(-10, 0), Point(30, 0), Point(30, 10) }));
    s->changeXscale(&zero);
    // A scale of 0 would flatten the points onto one line, from which no later scale could bring
    // them back.
    EXPECT_EQ(s->xscale(), 2);
    s->revertToDefaultMatrix();
    EXPECT_EQ(pagePoints(*s), (std::vector<Point> { Point(0, 0), Point(20, 0), Point(20, 10) }));
}

TEST_F(PointPathsTest, MovesAreWholeScreenPixelsAndTheShadowsXIsShownNegatedInTheArchive)
{
    setZoom(2);
    auto p = polyline({ Point(0, 0), Point(20, 10) });
    const Point t = p->translation();
    const Point d(0.7f, 0.2f);
    p->moveBy(&d);
    // At zoom 2 a screen pixel is 0.5 page units: 0.7 is 1.4 pixels and moves by one, 0.2 is 0.4
    // pixels and moves by none.
    EXPECT_EQ(p->translation(), Point(t.x + 0.5f, t.y));

    const float two = 2;
    p->changeShadX(&two);
    EXPECT_EQ(p->shadX(), 2);
    const auto back = roundTrip(p);
    EXPECT_EQ(back->shadX(), 2);
    // The qualified call reads the value as MetaGraphic holds it, with the sign turned, while the
    // path's own shadX() gives back the 2 that was set.
    EXPECT_EQ(std::static_pointer_cast<MetaGraphic>(back)->MetaGraphic::shadX(), -2);
}

TEST_F(PointPathsTest, TracedRecordsBecomeAPolylineFromItsFirstPoint)
{
    auto p = std::make_shared<MPolyLine>();
    p->init();
    p->initPointsList({ { MPoly::MoveToOp, { Point(5, 5) } }, { MPoly::LineToOp, { Point(15, 5) } },
        { MPoly::LineToOp, { Point(15, 25) } } });
    EXPECT_EQ(p->translation(), Point(5, 5));
    EXPECT_EQ(p->length(), 2);
    EXPECT_EQ(pagePoints(*p), (std::vector<Point> { Point(5, 5), Point(15, 5), Point(15, 25) }));
    EXPECT_TRUE(p->bigEnough());
}

TEST_F(PointPathsTest, ArrowAnglesPointOutOfTheEnds)
{
    auto p = polyline({ Point(0, 0), Point(10, 0), Point(10, 10) });
    // From the second point to the first: pointing left; the last segment
    // points up.
    EXPECT_NEAR(p->arrowAngle(0), 180, 0.01);
    EXPECT_NEAR(p->arrowAngle(1), 90, 0.01);
    auto one = polyline({ Point(3, 3) });
    EXPECT_EQ(one->arrowAngle(1), 0);
}

// ----- Smoothing --------------------------------------------------------------------------------

// The one-node-at-a-time rule, as the reference the heap must match.
std::vector<PointVector> naiveReduction(std::vector<PointVector> nodes)
{
    for (;;) {
        // The two end nodes are never candidates, so a longer list shrinks to two at the least;
        // this also keeps best + 1 inside the list.
        if (nodes.size() <= 2)
            return nodes;
        // The strict comparison below takes the earliest node when several share the smallest
        // delta. Removing one changes its neighbours' deltas, so the order can decide which points
        // stay.
        std::size_t best = 1;
        for (std::size_t i = 2; i + 1 < nodes.size(); ++i)
            if (nodes[i].delta() < nodes[best].delta())
                best = i;
        if (nodes[best].delta() > kSmoothingCutOffAngle)
            return nodes;
        // Both neighbours are joined before the erase shifts the indices: when node 2 goes, node 1
        // gets node 3 as its next point and node 3 gets node 1 as its previous.
        nodes[best - 1].setNextPoint(nodes[best + 1].point());
        nodes[best + 1].setPrevPoint(nodes[best - 1].point());
        nodes.erase(nodes.begin() + std::ptrdiff_t(best));
    }
}

TEST_F(PointPathsTest, SmoothingRemovesTheNodesThatHardlyTurnTheLine)
{
    // Collinear points: only the ends stay.
    {
        std::vector<PointVector> nodes = pointVectorsOf({ Point(0, 0), Point(50, 0), Point(100, 0) });
        reducePointsList(nodes);
        ASSERT_EQ(nodes.size(), 2u);
    }
    // A turn of exactly the cut-off goes, one slightly larger stays; a
    // point within 8 screen pixels of the previous one goes whatever its
    // turn.
    auto turnOf = [](double radians) {
        // Both legs are 100 long, so the three points form an isosceles triangle, and the line
        // from a to c leaves the one from a to b by half the turn: a turn of 0.2 gives a delta of
        // 0.1.
        const Point a(0, 0), b(100, 0);
        const Point c(float(b.x + 100 * std::cos(radians)), float(b.y + 100 * std::sin(radians)));
        return std::vector<Point> { a, b, c };
    };
    {
        PointVector probe;
        const std::vector<Point> pts = turnOf(2 * double(kSmoothingCutOffAngle));
        probe.setPoint(pts[1]);
        probe.calcVectorPrevPointXYNextPointXY(pts[0].x, pts[0].y, pts[2].x, pts[2].y);
        // The delta is the angle between the skipped and the kept line:
        // half the turn.
        EXPECT_NEAR(probe.delta(), kSmoothingCutOffAngle, 1e-5);
    }
    std::vector<PointVector> kept = pointVectorsOf(turnOf(2 * double(kSmoothingCutOffAngle) + 0.01));
    reducePointsList(kept);
    EXPECT_EQ(kept.size(), 3u);
    // The line to (5, 7) leaves the direct one to (0, 100) by about 35 degrees, but the point is
    // under 8 away in x and in y; it is the closeness that removes it.
    std::vector<PointVector> close = pointVectorsOf({ Point(0, 0), Point(5, 7), Point(0, 100) });
    reducePointsList(close);
    EXPECT_EQ(close.size(), 2u);

    // The heap gives what removing one node at a time gives.
    std::mt19937 random(35);
    std::uniform_real_distribution<float> step(-6, 14);
    std::vector<Point> walk { Point(0, 0) };
    for (int i = 0; i < 2000; ++i)
        walk.push_back(Point(walk.back().x + step(random), walk.back().y + step(random) * 0.7f));
    std::vector<PointVector> fast = pointVectorsOf(walk);
    reducePointsList(fast);
    const std::vector<PointVector> slow = naiveReduction(pointVectorsOf(walk));
    ASSERT_EQ(fast.size(), slow.size());
    for (std::size_t i = 0; i < fast.size(); ++i)
        EXPECT_EQ(fast[i].point(), slow[i].point()) << i;
    // Two reductions that removed nothing would also agree, so some nodes have to be gone.
    EXPECT_LT(fast.size(), walk.size());
}

TEST_F(PointPathsTest, AStraightScribbleSmoothsToOneSegmentWithHandlesAtItsThirds)
{
    auto scribble = std::make_shared<MScribble>();
    scribble->init();
    std::vector<PointOp> records;
    for (int i = 0; i <= 30; ++i)
        records.push_back({ MPoly::LineToOp, { Point(float(10 + 3 * i), 20) } });
    scribble->initPointsList(records);
    const std::shared_ptr<MBezier> spline = scribble->smoothAndReplace();
    ASSERT_TRUE(spline);
    ASSERT_EQ(spline->length(), 1);
    // Six floats an anchor: in-handle at 0, anchor at 2, out-handle at 4, and the second anchor's
    // the same from 6. The anchors are 90 apart, so a third is 30, which gives 10 + 30 = 40 and
    // 100 - 30 = 70, and -20 and 130 on the outer sides.
    const std::vector<float>& s = spline->points();
    // Segment 0: in, anchor, out; segment 1 likewise (path coordinates).
    const Point t = spline->translation();
    EXPECT_EQ(Point(s[2] + t.x, s[3] + t.y), Point(10, 20));
    EXPECT_NEAR(s[4] + t.x, 40, 1e-4);
    EXPECT_NEAR(s[6] + t.x, 70, 1e-4);
    EXPECT_EQ(Point(s[8] + t.x, s[9] + t.y), Point(100, 20));
    // The outer handles mirror the inner ones.
    EXPECT_NEAR(s[0] + t.x, -20, 1e-4);
    EXPECT_NEAR(s[10] + t.x, 130, 1e-4);
    // One point gives no spline.
    auto dot = std::make_shared<MScribble>();
    dot->init();
    dot->initPointsList({ { MPoly::MoveToOp, { Point(1, 1) } } });
    EXPECT_FALSE(dot->smoothAndReplace());
}

// ----- Archive ---------------------------------------------------------------------------------------

TEST_F(PointPathsTest, APolylineArchivesItsPointsAndReadsOlderVersions)
{
    auto p = polyline({ Point(10, 10), Point(40, 12), Point(25, 50) });
    p->setLineArrow(3);
    const auto back = roundTrip(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(pagePoints(*back), pagePoints(*p));
    EXPECT_EQ(back->bounds(), p->bounds());
    EXPECT_EQ(back->lineArrow(), 3);

    // Versions 2 and 3 stored the points without the scale.
    for (int version : { 2, 3, 4 }) {
        SCOPED_TRACE(version);
        OldArchive o;
        o.className = "MPolyLine";
        o.version = version;
        o.metaVersion = version;
        o.between = { { "MPoly", version } };
        o.xscale = 2;
        o.tail = [](Archiver& a) {
            // The format is one int and six floats, so the literals carry the f suffix: a double
            // would not match. Length 1 means two points, hence the four floats that follow.
            a.encodeValuesOfObjCTypes("iffffff", std::int32_t(1), 0.0f, 0.0f, 30.0f, 2.0f, 10.0f, 10.0f);
            for (float v : { 0.0f, 0.0f, 30.0f, 2.0f })
                a.encodeValuesOfObjCTypes("f", v);
        };
        const auto read = std::dynamic_pointer_cast<MPolyLine>(Unarchiver::unarchiveObjectWithData(oldArchive(o)));
        ASSERT_TRUE(read);
        // Before version 4 the stored 30 is unscaled and takes the scale of 2 on reading, giving
        // 60; version 4 holds it scaled already. Only xscale is set, so y stays 2.
        EXPECT_EQ(read->points()[2], version == 4 ? 30.0f : 60.0f);
        EXPECT_EQ(read->points()[3], 2.0f);
    }
}

TEST_F(PointPathsTest, PathsOfVersion399OrLowerExchangeTheirFillColoursOnceMore)
{
    // The effect graphic of 301 to 400 exchanged a top-to-bottom fill's
    // colours; paths of 399 and below exchange them once more.
    const struct {
        int polyVersion;
        bool fill;
        Color start;
    } cases[] = {
        { 399, true, Color::red() },   // as stored
        { 420, true, Color::blue() },  // exchanged once
        { 399, false, Color::white() }, // the unstored defaults, exchanged
        { 420, false, Color::black() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.polyVersion * 10 + c.fill);
        OldArchive o;
        o.className = "MPolyLine";
        // 350 lies within 301 to 400, so the effect graphic's exchange runs in both filled cases;
        // only MPoly's version varies, and at 399 the second exchange undoes the first and gives
        // red back.
        o.version = 350;
        o.metaVersion = 350;
        o.between = { { "MPoly", c.polyVersion } };
        o.ty = std::uint16_t(c.fill ? 1 << 2 : 0);
        o.tail = [](Archiver& a) {
            a.encodeValuesOfObjCTypes("iffffff", std::int32_t(1), 0.0f, 0.0f, 20.0f, 20.0f, 5.0f, 5.0f);
            for (float v : { 0.0f, 0.0f, 20.0f, 20.0f })
                a.encodeValuesOfObjCTypes("f", v);
        };
        const auto read = std::dynamic_pointer_cast<MPolyLine>(Unarchiver::unarchiveObjectWithData(oldArchive(o)));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->fillStartColor(), c.start);
        EXPECT_EQ(read->length(), 1);
    }
}

TEST_F(PointPathsTest, DamagedPointListsGiveTheArchiveError)
{
    // Writes four coordinates whatever length says, so only length 1 fits the data; x becomes the
    // second point's x.
    auto writeWith = [](std::int32_t length, float x) {
        auto part = std::make_shared<MPolyLine>();
        part->init();
        ArchiveFixtureWriter w;
        w.encodeRootObject(ArchiveFixtureWriter::legacyObject(
            { { "MPolyLine", 420 }, { "MPoly", 420 }, { "MetaGraphic", 420 }, { "Graphic", 421 } },
            [part, length, x](Archiver& a) {
                part->MetaGraphic::encodeWithCoder(a);
                a.encodeValuesOfObjCTypes("iffffff", length, 0.0f, 0.0f, 10.0f, 10.0f, 5.0f, 5.0f);
                for (int i = 0; i < 4; ++i) {
                    const float v = i == 2 ? x : 1.0f;
                    a.encodeValuesOfObjCTypes("f", v);
                }
            }));
        return w.archiverData();
    };
    // The undamaged archive has to read without an exception, or the throws below would prove
    // nothing.
    EXPECT_NO_THROW(Unarchiver::unarchiveObjectWithData(writeWith(1, 3)));
    // A length of 1,000,000,000 would need about 8 GB of points, -1 is no index of a last point, 5
    // promises 12 floats where 4 are stored, and the last two have a fitting length but a
    // coordinate that is not finite.
    for (const auto& [length, x] : { std::pair { 1'000'000'000, 3.0f }, std::pair { -1, 3.0f },
             std::pair { 5, 3.0f }, std::pair { 1, std::nanf("") }, std::pair { 1, INFINITY } }) {
        SCOPED_TRACE(length);
        EXPECT_THROW(Unarchiver::unarchiveObjectWithData(writeWith(length, x)), ArchiveError);
    }
}

} // namespace
} // namespace moldra::test
