#include "graphic_probe.h"
#include "picture_fixture.h"

#include "graphics/polygon.h"
#include "graphics/ps_init.h"
#include "graphics/scribble.h"

#include "framework/app_kestrin.h"

#include "platform/archive_error.h"
#include "platform/archive_fixture_writer.h"
#include "platform/archiver.h"
#include "platform/ps_context.h"
#include "platform/unarchiver.h"

#include "support/ps_interpreter.h"

#include <cmath>
#include <vector>

namespace moldra {
namespace {

class ScribbleTest : public GraphicDefaultsTest { };

// A scribble (or polygon) recorded through the points, as the mouse would.
template <class T = Scribble>
std::shared_ptr<T> recorded(const std::vector<Point>& path)
{
    auto g = std::make_shared<T>();
    g->init();
    g->startRecordingAt(path.front());
    for (std::size_t i = 1; i < path.size(); ++i)
        g->moveCornerToConstrain(KnobCreating, path[i], false);
    g->finishRecording();
    return g;
}

struct Drawn {
    bool answer = false;
    QByteArray text;
};

Drawn drawnBy(Graphic& g)
{
    PSCaptureContext capture;
    PSContextScope scope(capture);
    Drawn d;
    d.answer = g.draw();
    d.text = capture.text();
    return d;
}

// Runs the drawing in the interpreter after the procedure set; true when the
// job finished without error.
bool rendersCleanly(Graphic& g)
{
    PSTextContext context;
    {
        PSContextScope scope(context);
        PSInit();
        g.draw(Rect());
    }
    const test::PSRunResult run = test::runPostScript(context.text());
    EXPECT_TRUE(run.finished) << run.errors.toStdString();
    return run.finished;
}

std::shared_ptr<Scribble> readBack(const QByteArray& data)
{
    return std::dynamic_pointer_cast<Scribble>(Unarchiver::unarchiveObjectWithData(data));
}

// ----- Recording ------------------------------------------------------------------------

TEST_F(ScribbleTest, RecordingStoresOffsetsAndWidensTheBox)
{
    auto s = recorded({ { 10, 20 }, { 15, 22 }, { 15, 22 }, { 5, 30 } });
    // The repeated point adds nothing.
    EXPECT_EQ(s->length(), 2);
    ASSERT_EQ(s->allocatedPoints(), 64);
    EXPECT_EQ(std::vector<float>(s->points().begin(), s->points().begin() + 6),
        (std::vector<float> { 10, 20, 5, 2, -10, 8 }));
    EXPECT_EQ(s->userPathOps()[0], Scribble::MoveToOp);
    EXPECT_EQ(s->userPathOps()[1], Scribble::RLineToOp);
    EXPECT_EQ(s->userPathOps()[63], Scribble::RLineToOp);
    EXPECT_EQ(s->bbox(), (std::array<float, 4> { 5, 20, 15, 30 }));
    EXPECT_EQ(s->bounds(), Rect(5, 20, 10, 10));
    EXPECT_TRUE(s->isRecorded());
    EXPECT_EQ(s->naturalAspectRatio(), 1.0f);

    // Once recorded, moving a corner resizes and leaves the points alone.
    s->moveCornerToConstrain(KnobUpperRight, Point(35, 40), false);
    EXPECT_EQ(s->bounds(), Rect(5, 20, 30, 20));
    EXPECT_EQ(s->length(), 2);
}

TEST_F(ScribbleTest, The64thSegmentGrowsTheArraysAndTheArchiveHoldsExactlyThePoints)
{
    std::vector<Point> path;
    for (int i = 0; i <= 64; ++i)
        path.push_back(Point(float(i), float(i % 3)));
    auto s = std::make_shared<Scribble>();
    s->init();
    s->startRecordingAt(path[0]);
    for (int i = 1; i < 64; ++i)
        s->moveCornerToConstrain(KnobCreating, path[std::size_t(i)], false);
    EXPECT_EQ(s->allocatedPoints(), 64);
    s->moveCornerToConstrain(KnobCreating, path[64], false);
    EXPECT_EQ(s->length(), 64);
    EXPECT_EQ(s->allocatedPoints(), 128);
    s->finishRecording();

    auto back = readBack(Archiver::archivedDataWithRootObject(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->length(), 64);
    EXPECT_EQ(back->allocatedPoints(), 65);
    EXPECT_EQ(back->points().size(), 130u);
    EXPECT_EQ(back->absolutePoints(), path);
    EXPECT_EQ(back->userPathOps()[0], Scribble::MoveToOp);
    EXPECT_EQ(back->userPathOps()[64], Scribble::RLineToOp);
    EXPECT_EQ(back->bbox(), s->bbox());
    EXPECT_EQ(back->bounds(), s->bounds());
    EXPECT_TRUE(back->isRecorded());
}

TEST_F(ScribbleTest, AspectRatioIsZeroBeforeRecordingAndForAFlatBox)
{
    auto s = std::make_shared<Scribble>();
    s->init();
    s->startRecordingAt(Point(0, 0));
    s->moveCornerToConstrain(KnobCreating, Point(40, 10), false);
    EXPECT_EQ(s->naturalAspectRatio(), 0.0f);
    s->finishRecording();
    EXPECT_EQ(s->naturalAspectRatio(), 4.0f);
    EXPECT_EQ(recorded({ { 0, 5 }, { 30, 5 } })->naturalAspectRatio(), 0.0f);
}

TEST_F(ScribbleTest, CursorsAndClasses)
{
    EXPECT_EQ(Scribble().cursor(), AppKestrin::pencilCursor());
    EXPECT_EQ(Polygon().cursor(), AppKestrin::crossCursor());
    EXPECT_TRUE(Polygon().isKindOf(Scribble::staticClassInfo()));
}

// ----- Drawing --------------------------------------------------------------------------

TEST_F(ScribbleTest, DrawingMapsTheRecordingOntoTheBounds)
{
    auto s = recorded({ { 10, 10 }, { 20, 30 }, { 30, 10 } });
    s->setFill(0);
    const Drawn same = drawnBy(*s);
    EXPECT_TRUE(same.answer);
    EXPECT_EQ(same.text.toStdString(),
        "0 0 T\n1 1 S\n{ 9 9 31 31 setbbox 10 10 moveto 10 20 rlineto 10 -20 rlineto } ustroke\n");

    // Twice as wide, moved by (100, 50): every point twice as far from the
    // left edge, the line width scaled with it.
    s->setBounds(Rect(110, 60, 40, 20));
    EXPECT_EQ(drawnBy(*s).text.toStdString(),
        "90 50 T\n2 1 S\n{ 9 9 31 31 setbbox 10 10 moveto 10 20 rlineto 10 -20 rlineto } ustroke\n");
    EXPECT_TRUE(rendersCleanly(*s));
}

TEST_F(ScribbleTest, NothingDrawnForSmallBoundsOrWithoutSegments)
{
    auto s = recorded({ { 10, 10 }, { 20, 30 } });
    s->setBounds(Rect(0, 0, 0.5f, 40));
    EXPECT_FALSE(drawnBy(*s).answer);
    EXPECT_TRUE(drawnBy(*s).text.isEmpty());

    // A pointer that never moved: no second point, nothing drawn, and yet
    // a drawing that succeeded.
    auto still = recorded({ { 10, 10 } });
    EXPECT_EQ(still->length(), 0);
    still->setBounds(Rect(0, 0, 10, 10));
    const Drawn d = drawnBy(*still);
    EXPECT_TRUE(d.answer);
    EXPECT_TRUE(d.text.isEmpty());
}

TEST_F(ScribbleTest, FlatOutlineResizedDrawsWithoutDividingByZero)
{
    // All on one horizontal line (and one vertical): the recorded box has no
    // height (width), then the user gives the graphic one.
    for (const bool horizontal : { true, false }) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        auto p = horizontal ? recorded<Polygon>({ { 10, 10 }, { 20, 10 }, { 40, 10 } })
                            : recorded<Polygon>({ { 10, 10 }, { 10, 20 }, { 10, 40 } });
        EXPECT_FALSE(drawnBy(*p).answer);
        p->setBounds(Rect(100, 100, 60, 60));
        const Drawn d = drawnBy(*p);
        EXPECT_TRUE(d.answer);
        EXPECT_FALSE(d.text.contains("1e38")) << d.text.toStdString();
        EXPECT_FALSE(d.text.contains("nan")) << d.text.toStdString();
        // The unstretched axis keeps scale 1 and lies on the bounds' edge.
        EXPECT_TRUE(d.text.startsWith(horizontal ? "80 90 T\n2 1 S\n" : "90 80 T\n1 2 S\n"))
            << d.text.toStdString();
        EXPECT_TRUE(rendersCleanly(*p));
    }
}

TEST_F(ScribbleTest, FilledAndFramedIsOutlinedInBlackWithoutArrowHeads)
{
    auto s = recorded({ { 0, 0 }, { 20, 0 }, { 20, 20 } });
    s->setLineArrow(3);
    s->changeBorderColor(Color::red());
    s->setFill(2);
    s->setFramed(true);
    EXPECT_EQ(drawnBy(*s).text.toStdString(),
        "gsave\n0 0 T\n1 1 S\n{ -1 -1 21 21 setbbox 0 0 moveto 20 0 rlineto 0 20 rlineto } ufill\n"
        "grestore\n0 setgray\n0 0 T\n1 1 S\n{ -1 -1 21 21 setbbox 0 0 moveto 20 0 rlineto 0 20 rlineto } ustroke\n");
    s->setFill(1);
    s->setFramed(false);
    EXPECT_EQ(drawnBy(*s).text.toStdString(),
        "0 0 T\n1 1 S\n{ -1 -1 21 21 setbbox 0 0 moveto 20 0 rlineto 0 20 rlineto } ueofill\n");
}

TEST_F(ScribbleTest, ArrowHeadsTakeTheirDirectionSevenUnitsFromTheEnd)
{
    // The first steps are short and go up; the first point 7 units away lies
    // straight to the right of the start, so the start head points left.
    auto s = recorded({ { 0, 0 }, { 1, 2 }, { 2, 3 }, { 8, 0 }, { 8, 20 }, { 9, 21 } });
    s->setFill(0);
    s->setLineArrow(3);
    s->setBounds(Rect(0, 0, 9, 21));
    const Drawn d = drawnBy(*s);
    // Unmoved and unscaled: no state saved for the heads.
    EXPECT_FALSE(d.text.contains("gsave"));
    // Start: from (8, 0) to (0, 0), 180 degrees with π as 3.1415. End: (8, 20)
    // lies closer than 7 to (9, 21), so from (8, 0).
    const float start = float(std::atan2(0.0f, -8.0f)) * 180.0f / 3.1415f;
    EXPECT_TRUE(d.text.contains(ps::formatReal(start) + " 0 0 arrow\n")) << d.text.toStdString();
    const float end = float(std::atan2(21.0f, 1.0f)) * 180.0f / 3.1415f;
    EXPECT_TRUE(d.text.contains(ps::formatReal(end) + " 9 21 arrow\n")) << d.text.toStdString();

    // Scaled: the state is saved before and restored before the heads,
    // which sit at the mapped ends.
    s->setBounds(Rect(100, 0, 18, 21));
    const Drawn scaled = drawnBy(*s);
    EXPECT_TRUE(scaled.text.startsWith("gsave\n")) << scaled.text.toStdString();
    EXPECT_TRUE(scaled.text.contains("ustroke\ngrestore\n")) << scaled.text.toStdString();
    EXPECT_TRUE(scaled.text.contains(" 100 0 arrow\n")) << scaled.text.toStdString();
    EXPECT_TRUE(scaled.text.contains(" 118 21 arrow\n")) << scaled.text.toStdString();
    EXPECT_TRUE(rendersCleanly(*s));
}

TEST_F(ScribbleTest, PicturesMatchTheKeptOnes)
{
    // A wave as drawn, the same wave twice as wide with heads at both ends,
    // and a filled and framed polygon.
    std::vector<Point> wave;
    for (int i = 0; i <= 20; ++i)
        wave.push_back(Point(float(2 * i), 20 + 12 * std::sin(float(i) / 3)));
    auto a = recorded(wave);
    auto b = recorded(wave);
    auto c = recorded<Polygon>({ { 0, 0 }, { 30, 10 }, { 10, 40 }, { 0, 0 } });
    const float width = 2;
    for (const auto& g : { std::shared_ptr<Scribble>(a), b, std::shared_ptr<Scribble>(c) }) {
        g->deselect();
        g->setLineWidth(&width);
        g->changeBorderColor(Color::blue());
        g->changeColor(Color::yellow());
    }
    a->setFill(0);
    a->setBounds(offsetRect(a->bounds(), 10, 5));
    b->setFill(0);
    b->setLineArrow(3);
    b->setBounds(Rect(60, 10, 80, 40));
    c->setFill(2);
    c->setFramed(true);
    c->setBounds(Rect(155, 8, 36, 44));
    test::expectMatchesFixture(
        test::renderColorPicture(test::programDrawing({ a, b, c }), 200, 60), QStringLiteral("scribble"));
}

// ----- Archive --------------------------------------------------------------------------

TEST_F(ScribbleTest, PolygonReadsBackAsAPolygon)
{
    auto p = recorded<Polygon>({ { 0, 0 }, { 30, 10 }, { 10, 40 }, { 0, 0 } });
    auto back = readBack(Archiver::archivedDataWithRootObject(p));
    ASSERT_TRUE(std::dynamic_pointer_cast<Polygon>(back));
    EXPECT_EQ(back->absolutePoints(), p->absolutePoints());
}

TEST_F(ScribbleTest, DamagedArchivesRaiseTheArchiveError)
{
    auto s = recorded({ { 0, 0 }, { 30, 10 }, { 10, 40 } });
    const QByteArray data = Archiver::archivedDataWithRootObject(s);
    ASSERT_TRUE(readBack(data));
    for (qsizetype length = 0; length < data.size(); ++length)
        EXPECT_THROW(readBack(data.left(length)), ArchiveError) << length;

    // Counts the data cannot hold, and a negative one: raised before
    // anything is allocated from them.
    for (const std::int32_t count : { 3, 1000, 0x7fffffff, -1, -2 }) {
        SCOPED_TRACE(count);
        auto damaged = ArchiveFixtureWriter::legacyObject({ { "Scribble", 0 }, { "Graphic", 421 } },
            [&s, count](Archiver& a) {
                s->Graphic::encodeWithCoder(a);
                a.encodeValuesOfObjCTypes("iffff", count, 0.0f, 0.0f, 30.0f, 40.0f);
                for (const float v : { 0.0f, 0.0f, 30.0f, 10.0f, -20.0f, 30.0f })
                    a.encodeValuesOfObjCTypes("f", v);
            });
        ArchiveFixtureWriter w;
        w.encodeRootObject(damaged);
        EXPECT_THROW(readBack(w.archiverData()), ArchiveError);
    }
}

TEST_F(ScribbleTest, ReadScribbleStillRecordingGrowsInsteadOfOverrunning)
{
    // A file may hold a scribble whose recording never finished; its arrays
    // are read at exactly their length.
    auto s = recorded({ { 0, 0 }, { 30, 10 } });
    s->setGFlags(s->gFlags() & ~(1u << 5));
    auto back = readBack(Archiver::archivedDataWithRootObject(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->allocatedPoints(), 2);
    back->moveCornerToConstrain(KnobCreating, Point(-5, 12), false);
    back->moveCornerToConstrain(KnobCreating, Point(7, 12), false);
    EXPECT_EQ(back->length(), 3);
    EXPECT_GE(back->allocatedPoints(), 4);
}

} // namespace
} // namespace moldra
