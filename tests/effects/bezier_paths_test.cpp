// Bézier paths and poly-splines: the segment layout, the handle commands
// and the partner handle, adding and deleting anchors, end points, making
// a path of another shape as it is drawn, joining paths, traced contours,
// the closing kinds and the archive with its older versions.

#include "effects_fixture.h"

#include "effects/effect_lines.h"
#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/mpoly_line.h"
#include "effects/star.h"

#include "platform/archive_fixture_writer.h"

#include <cmath>
#include <vector>

namespace moldra::test {
namespace {

struct Seg {
    Point in, anchor, out;
    bool operator==(const Seg&) const = default;
};

class BezierPathsTest : public EffectsTest {
protected:
    // A path of the segments (page coordinates), its origin at (0, 0).
    template <class T = MBezier>
    static std::shared_ptr<T> bezier(const std::vector<Seg>& segments, std::vector<std::uint8_t> ops = {})
    {
        auto b = std::make_shared<T>();
        b->init();
        std::vector<float> pts;
        for (const Seg& s : segments)
            pts.insert(pts.end(), { s.in.x, s.in.y, s.anchor.x, s.anchor.y, s.out.x, s.out.y });
        if (ops.empty())
            ops.assign(segments.size(), MPoly::CurveToOp);
        b->setTranslation(Point(0, 0));
        b->setLengthPointsOps(int(segments.size()) - 1, pts.data(), ops.data());
        return b;
    }

    static std::vector<Seg> segmentsOf(const MBezier& b)
    {
        std::vector<Seg> out;
        const Point t = b.translation();
        const std::vector<float>& p = b.points();
        for (int i = 0; i <= b.length(); ++i) {
            const std::size_t k = std::size_t(6 * i);
            out.push_back({ Point(p[k] + t.x, p[k + 1] + t.y), Point(p[k + 2] + t.x, p[k + 3] + t.y),
                Point(p[k + 4] + t.x, p[k + 5] + t.y) });
        }
        return out;
    }

    static Seg corner(Point p) { return { p, p, p }; }
};

TEST_F(BezierPathsTest, TheHandleCommandsPullTheHandlesOfTheActiveAnchorOrOfEvery)
{
    const Seg s0 { Point(-10, 3), Point(0, 0), Point(10, -3) };
    const Seg s1 { Point(47, 50), Point(50, 50), Point(53, 50) };
    const struct {
        const char* what;
        void (MBezier::*command)();
        int active; // segment, -1 none
        std::vector<Seg> result;
    } cases[] = {
        { "tighten every anchor: 5 towards it, never past", &MBezier::tighten, -1,
            { { Point(-5, 0), Point(0, 0), Point(5, 0) }, corner(Point(50, 50)) } },
        { "tighten the active one only", &MBezier::tighten, 1, { s0, corner(Point(50, 50)) } },
        { "loosen: 5 away on each axis", &MBezier::loosen, 0,
            { { Point(-15, 8), Point(0, 0), Point(15, -8) }, s1 } },
        { "collapse", &MBezier::collapse, -1, { corner(Point(0, 0)), corner(Point(50, 50)) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = bezier({ s0, s1 });
        b->setActivePoint(c.active < 0 ? 0 : b->knobForPoint(c.active));
        (b.get()->*c.command)();
        EXPECT_EQ(segmentsOf(*b), c.result);
    }
    // A collapsed anchor loosens to +5 in and -5 out on both axes.
    auto flat = bezier({ corner(Point(0, 0)), corner(Point(20, 0)) });
    flat->loosen();
    EXPECT_EQ(segmentsOf(*flat)[0], (Seg { Point(5, 5), Point(0, 0), Point(-5, -5) }));
}

TEST_F(BezierPathsTest, AKnobDragMovesAnAnchorWithItsHandlesOrTurnsThePartnerHandle)
{
    auto b = bezier({ { Point(-10, 0), Point(0, 0), Point(10, 0) }, corner(Point(100, 0)) });
    b->select();
    // A hit on the anchor takes it; on the active anchor's handle, the handle.
    EXPECT_EQ(b->checkIfKnobHit(Point(1, 1)), 2);
    EXPECT_EQ(b->whichPortion(), 0);
    b->moveCornerToConstrain(2, Point(5, 5), false);
    EXPECT_EQ(segmentsOf(*b)[0], (Seg { Point(-5, 5), Point(5, 5), Point(15, 5) }));
    EXPECT_EQ(b->checkIfKnobHit(Point(15, 6)), 2);
    EXPECT_EQ(b->whichPortion(), 2);
    // The out-handle straight up: the in-handle goes straight down at its
    // own length (10).
    b->moveCornerToConstrain(2, Point(5, 25), false);
    EXPECT_EQ(segmentsOf(*b)[0], (Seg { Point(5, -5), Point(5, 5), Point(5, 25) }));
    // At 45 degrees.
    b->moveCornerToConstrain(2, Point(25, 25), false);
    EXPECT_EQ(segmentsOf(*b)[0].in, Point(5 - 7, 5 - 7));
}

TEST_F(BezierPathsTest, AddingAndDeletingAnchors)
{
    const std::vector<Seg> three { corner(Point(0, 0)), corner(Point(10, 10)), corner(Point(21, 31)) };
    auto b = bezier(three);
    b->setActivePoint(b->knobForPoint(1));
    b->addPoint();
    EXPECT_EQ(segmentsOf(*b),
        (std::vector<Seg> { three[0], three[1], corner(Point(15, 20)), three[2] }));
    EXPECT_EQ(b->activePoint(), b->knobForPoint(2));
    b->setActivePoint(0);
    b->addPoint();
    EXPECT_EQ(segmentsOf(*b).back(), corner(Point(10, 15)));

    auto d = bezier(three);
    d->deletePoint();
    EXPECT_EQ(segmentsOf(*d), (std::vector<Seg> { three[0], three[1] }));
    EXPECT_EQ(d->activePoint(), d->knobForPoint(1));
    d->deletePoint(); // two anchors stay
    EXPECT_EQ(d->length(), 1);
    auto first = bezier(three);
    first->setActivePoint(2);
    first->deletePoint();
    EXPECT_EQ(segmentsOf(*first), (std::vector<Seg> { three[1], three[2] }));
    EXPECT_EQ(first->userPathOps().front(), MPoly::MoveToOp);
}

TEST_F(BezierPathsTest, ReversingExchangesEachAnchorsHandles)
{
    const Seg a { Point(-1, -1), Point(0, 0), Point(1, 1) }, b2 { Point(9, 9), Point(10, 10), Point(11, 12) };
    auto b = bezier<MPolyBez>({ a, b2, corner(Point(20, 0)) }, { 1, 5, 3 });
    b->reversePath();
    EXPECT_EQ(segmentsOf(*b), (std::vector<Seg> { corner(Point(20, 0)), { Point(11, 12), Point(10, 10), Point(9, 9) },
                                  { Point(1, 1), Point(0, 0), Point(-1, -1) } }));
    EXPECT_EQ(b->userPathOps(), (std::vector<std::uint8_t> { 1, 3, 5 }));
}

TEST_F(BezierPathsTest, MakeSplineTakesTheOutlineAsItIsDrawn)
{
    {
        auto r = made<MRectangle>(Rect(10, 20, 40, 30));
        auto s = std::make_shared<MBezier>();
        ASSERT_TRUE(s->initFromGraphic(r.get()));
        EXPECT_EQ(segmentsOf(*s), (std::vector<Seg> { corner(Point(10, 20)), corner(Point(10, 50)),
                                      corner(Point(50, 50)), corner(Point(50, 20)) }));
        EXPECT_TRUE(s->closePath());
    }
    {
        auto o = made<MCircle>(Rect(0, 0, 40, 20));
        auto s = std::make_shared<MBezier>();
        ASSERT_TRUE(s->initFromGraphic(o.get()));
        const std::vector<Seg> segs = segmentsOf(*s);
        ASSERT_EQ(segs.size(), 4u);
        EXPECT_EQ(segs[0].anchor, Point(0, 10));
        EXPECT_EQ(segs[1].anchor, Point(20, 20));
        EXPECT_EQ(segs[1].in, Point(10, 20));
    }
    {
        // A turned, doubled box: its corners where they are drawn, not the
        // upright box of its (larger) extent.
        auto r = made<MRectangle>(Rect(100, 100, 40, 20));
        const float angle = 90, two = 2;
        r->changeRotation(&angle);
        r->changeXscale(&two);
        r->getReadyToDisplay();
        auto s = std::make_shared<MBezier>();
        ASSERT_TRUE(s->initFromGraphic(r.get()));
        const std::vector<Seg> segs = segmentsOf(*s);
        for (const Seg& seg : segs) {
            // Turned a quarter about the centre (120, 110): 80 wide becomes
            // 80 high.
            EXPECT_NEAR(std::fabs(seg.anchor.x - 120), 10, 1e-3);
            EXPECT_NEAR(std::fabs(seg.anchor.y - 110), 40, 1e-3);
        }
        EXPECT_EQ(s->rotation(), 0);
        EXPECT_EQ(s->xscale(), 1);
    }
    {
        // A line that does not stroke from its origin.
        auto line = std::make_shared<MLine>();
        line->init();
        line->setBounds(Rect(0, 0, 30, 10));
        GFlags f = GFlags::fromWord(line->gFlags());
        f.downhill = 1;
        line->setGFlags(f.word());
        auto s = std::make_shared<MBezier>();
        ASSERT_TRUE(s->initFromGraphic(line.get()));
        EXPECT_EQ(segmentsOf(*s), (std::vector<Seg> { corner(Point(0, 10)), corner(Point(30, 0)) }));
    }
    // Anything else has no Bézier form.
    auto spline = bezier({ corner(Point(0, 0)), corner(Point(5, 5)) });
    auto again = std::make_shared<MBezier>();
    EXPECT_FALSE(again->initFromGraphic(spline.get()));
}

TEST_F(BezierPathsTest, JoiningKeepsEveryPointWhereItStands)
{
    auto polyline = [](std::vector<Point> pts) {
        auto p = std::make_shared<MPolyLine>();
        p->init();
        std::vector<PointOp> records;
        for (const Point& at : pts)
            records.push_back({ MPoly::LineToOp, { at } });
        p->initPointsList(records);
        return p;
    };
    auto a = polyline({ Point(0, 0), Point(10, 0), Point(10, 10) });
    auto b = polyline({ Point(50, 50), Point(60, 50), Point(60, 60), Point(70, 70) });
    auto joined = std::make_shared<MPolyBez>();
    ASSERT_TRUE(joined->initFromFirstSecond(*a, *b));
    EXPECT_EQ(joined->length(), 6);
    EXPECT_EQ(joined->userPathOps(), (std::vector<std::uint8_t> { 1, 3, 3, 3, 3, 3, 3 }));
    EXPECT_EQ(segmentsOf(*joined)[3], corner(Point(50, 50)));
    EXPECT_EQ(joined->lastPoint(), Point(70, 70));

    // A polyline and a spline meet with a curve.
    auto c = bezier({ { Point(90, 90), Point(100, 100), Point(110, 110) }, corner(Point(120, 100)) });
    auto mixed = std::make_shared<MPolyBez>();
    ASSERT_TRUE(mixed->initFromFirstSecond(*a, *c));
    EXPECT_EQ(mixed->userPathOps()[3], MPoly::CurveToOp);
    EXPECT_EQ(segmentsOf(*mixed)[3].in, Point(90, 90));

    // A star gives its vertices, not the extra entry of its arrays.
    auto star = std::make_shared<Star>();
    star->init();
    // Dragged out as its tool makes it: the box from its origin.
    star->setBounds(Rect(0, 0, 0, 0));
    star->setInitialBounds();
    star->setBounds(Rect(0, 0, 40, 40));
    star->afterConstrainInResize();
    star->isValid();
    auto withStar = std::make_shared<MPolyBez>();
    ASSERT_TRUE(withStar->initFromFirstSecond(*a, *star));
    EXPECT_EQ(withStar->length(), 2 + star->numberSides());
    EXPECT_EQ(segmentsOf(*withStar).back().anchor, star->convertPointToView(Point(star->points()[std::size_t(2 * (star->numberSides() - 1))], star->points()[std::size_t(2 * (star->numberSides() - 1) + 1)])));
}

TEST_F(BezierPathsTest, APolySplinesSegmentsAndClosingKeepTheirKinds)
{
    auto p = bezier<MPolyBez>({ { Point(-5, 0), Point(0, 0), Point(5, 0) }, { Point(25, 5), Point(30, 0), Point(35, -5) },
                                  corner(Point(60, 20)) },
        { 1, 5, 3 });
    // Collapsing the second anchor makes its segment straight; loosening it
    // curved again.
    p->setActivePoint(p->knobForPoint(1));
    p->collapse();
    EXPECT_EQ(p->userPathOps()[1], MPoly::LineToOp);
    p->loosen();
    EXPECT_EQ(p->userPathOps()[1], MPoly::CurveToOp);

    // Each request to close alternates the closing segment; the drawing
    // shows which.
    p->setCurveClose(false);
    p->changeClosePath(true);
    EXPECT_TRUE(p->curveClose());
    p->changeClosePath(true);
    EXPECT_FALSE(p->curveClose());
    EXPECT_GT(occurrences(printed(*p), " C\n") + occurrences(printed(*p), " C "), 0);

    // Archived with its operators and closing kind.
    const auto back = roundTrip(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userPathOps(), p->userPathOps());
    EXPECT_EQ(back->curveClose(), p->curveClose());
    EXPECT_EQ(segmentsOf(*back), segmentsOf(*p));

    // A traced contour with curves: in-handle, anchor, out-handle.
    auto traced = std::make_shared<MPolyBez>();
    traced->initPointsList({ { MPoly::MoveToOp, { Point(10, 10) } },
        { MPoly::CurveToOp, { Point(12, 20), Point(20, 20), Point(28, 20) } }, { MPoly::LineToOp, { Point(30, 10) } } });
    EXPECT_EQ(traced->translation(), Point(10, 10));
    EXPECT_FALSE(traced->curveClose());
    EXPECT_EQ(segmentsOf(*traced)[1], (Seg { Point(12, 20), Point(20, 20), Point(28, 20) }));
    EXPECT_EQ(traced->userPathOps(), (std::vector<std::uint8_t> { 1, 5, 3 }));
}

TEST_F(BezierPathsTest, VersionsTwoAndThreeStoredThePointsWithoutTheScale)
{
    for (int version : { 2, 3, 420 }) {
        SCOPED_TRACE(version);
        OldArchive o;
        o.className = "MBezier";
        o.version = version;
        o.metaVersion = version;
        o.between = { { "MPoly", version } };
        o.yscale = 3;
        o.tail = [](Archiver& a) {
            a.encodeValuesOfObjCTypes("iffffff", std::int32_t(1), 0.0f, 0.0f, 10.0f, 5.0f, 0.0f, 0.0f);
            for (float v : { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 5.0f, 10.0f, 5.0f, 10.0f, 5.0f })
                a.encodeValuesOfObjCTypes("f", v);
        };
        const auto read = std::dynamic_pointer_cast<MBezier>(Unarchiver::unarchiveObjectWithData(oldArchive(o)));
        ASSERT_TRUE(read);
        EXPECT_EQ(segmentsOf(*read)[1].anchor.y, version == 420 ? 5.0f : 15.0f);
        EXPECT_EQ(read->userPathOps(), (std::vector<std::uint8_t> { 1, 5 }));
    }
}

TEST_F(BezierPathsTest, AnArrowAtACornerFollowsTheNextControlPoint)
{
    // Make Spline gives corners (handles on their anchors): the arrow at
    // the end still points along the last segment.
    auto b = bezier({ corner(Point(0, 0)), corner(Point(0, 20)) });
    EXPECT_NEAR(b->arrowAngle(b->length()), 90, 0.01);
    EXPECT_NEAR(b->arrowAngle(0), -90, 0.01);
}

} // namespace
} // namespace moldra::test
