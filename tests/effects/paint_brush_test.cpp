// The brush stroke: its width wave under the user's defaults, the outline
// it turns into, rescaling, the point commands keeping one width a point
// (with their undo records' copies), the archive and its damage, and the
// picture of a stroke through a whole wave beside its outline.

#include "effects_fixture.h"
#include "kept_picture.h"

#include "effects/paint_brush.h"

#include "framework/defaults_helpers.h"

#include "platform/archive_error.h"
#include "platform/archive_fixture_writer.h"

#include <cmath>
#include <vector>

namespace moldra::test {
namespace {

// These tests build strokes as point lists with one width for each point, run the brush's commands
// on them and compare points, widths and margin with worked values. A stroke's page points and
// widths come from the helpers here, while the width wave is reached through the class itself, so
// it carries on from one brush to the next until resetPressure starts it again. The user's
// defaults steer both that wave and whether a finished stroke gives way to its outline, so a test
// writes the ones it depends on before the call that follows them. The archive test writes some
// records by hand to reach values an ordinary stroke would not hold.
class PaintBrushTest : public EffectsTest {
protected:
    // A stroke through the page points with these widths (one a point).
    static std::shared_ptr<PaintBrush> stroke(const std::vector<Point>& points, const std::vector<float>& widths)
    {
        // The points must be in place before the widths: setWeights gets a bare pointer without a
        // count, so the vector behind it has to hold at least one width for each point.
        auto b = std::make_shared<PaintBrush>();
        b->init();
        std::vector<PointOp> records;
        // Each record has three point slots; a line needs one place, so all three are given the
        // same point.
        for (const Point& at : points)
            records.push_back({ MPoly::LineToOp, { at, at, at } });
        b->initPointsList(records);
        b->setWeights(widths.data());
        return b;
    }

    static std::vector<Point> pagePoints(const MPoly& p)
    {
        std::vector<Point> out;
        // length() is the index of the last point, not the count, hence <=. The coordinates lie
        // flat as x, y pairs, so point 2 is at 4 and 5, and they are converted because the cases
        // are written in page coordinates.
        for (int i = 0; i <= p.length(); ++i)
            out.push_back(p.convertPointToView(Point(p.points()[std::size_t(2 * i)], p.points()[std::size_t(2 * i + 1)])));
        return out;
    }

    static std::vector<float> widthsFrom(PaintBrush::Wave& wave, int count)
    {
        // Each call to next() moves the wave on, so a second call here continues where the first
        // stopped instead of repeating it.
        std::vector<float> out;
        for (int i = 0; i < count; ++i)
            out.push_back(wave.next());
        return out;
    }
};

// With the registered defaults the width at index i is 2 + i up to 51 at 49. It is 51 again at 50,
// then 101 - i down to 0 at 101, 0 again at 102, and i - 102 after that, which gives 2 at 104.
TEST_F(PaintBrushTest, TheWidthWaveFollowsTheDefaults)
{
    // Each limit is passed by one step; turning, the width is handed out
    // twice; without cycling it jumps to the other limit.
    const struct {
        const char* what;
        bool cycles;
        bool startsSmall;
        std::vector<std::pair<int, float>> at; // index, width
    } cases[] = {
        { "registered", true, true, { { 0, 2 }, { 1, 3 }, { 49, 51 }, { 50, 51 }, { 51, 50 }, { 100, 1 }, { 101, 0 },
                                        { 102, 0 }, { 103, 1 }, { 104, 2 } } },
        { "no cycles", false, true, { { 0, 2 }, { 49, 51 }, { 50, 1 }, { 51, 2 } } },
        { "starts large", true, false, { { 0, 49 }, { 1, 48 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KNWriteDefaultBoolValue(QStringLiteral("BrushCycles"), c.cycles);
        KNWriteDefaultBoolValue(QStringLiteral("BrushStartsSmall"), c.startsSmall);
        PaintBrush brush;
        // The reset comes after the defaults are written and before any width is drawn; without it
        // a case would go on from where the one before left the shared wave.
        brush.resetPressure();
        PaintBrush::Wave& wave = PaintBrush::wave();
        // The last index looked at is 104, so 110 widths take the registered wave past both of its
        // turns.
        const std::vector<float> widths = widthsFrom(wave, 110);
        for (const auto& [i, w] : c.at)
            EXPECT_EQ(widths[std::size_t(i)], w) << "width " << i;
    }
    EXPECT_EQ(PaintBrush::wave().highest, 51);
}

// Each point after the first gives two outline points, half its width to either side of the
// segment that arrives at it; the first gives only itself. So n points become 2n - 1. In "four
// points" the corner (10, 0) of width 4 is reached along x and gives (10, 2) and (10, -2), while
// (10, 10) of width 6 is reached upwards and gives x = 7 and 13.
TEST_F(PaintBrushTest, TheOutlineRunsAlongOneSideAndBackTheOther)
{
    const struct {
        const char* what;
        std::vector<Point> points;
        std::vector<Point> outline;
    } cases[] = {
        { "to the right: the first side above", { Point(0, 0), Point(10, 0), Point(20, 0) },
            { Point(0, 0), Point(10, 2), Point(20, 3), Point(20, -3), Point(10, -2) } },
        // A vertical segment takes its offsets along x whichever way it runs.
        { "upwards", { Point(0, 0), Point(0, 10), Point(0, 20) },
            { Point(0, 0), Point(-2, 10), Point(-3, 20), Point(3, 20), Point(2, 10) } },
        { "downwards", { Point(0, 0), Point(0, -10), Point(0, -20) },
            { Point(0, 0), Point(-2, -10), Point(-3, -20), Point(3, -20), Point(2, -10) } },
        // The last point is part of it: the outline reaches where the
        // stroke ends.
        { "four points", { Point(0, 0), Point(10, 0), Point(10, 10), Point(10, 20) },
            { Point(0, 0), Point(10, 2), Point(7, 10), Point(6, 20), Point(14, 20), Point(13, 10), Point(10, -2) } },
        { "one segment", { Point(5, 5), Point(45, 5) }, { Point(5, 5), Point(45, 7), Point(45, 3) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> widths { 1, 4, 6, 8 };
        // Cut to one width a point; the first, 1, leaves no trace in the outline, since the first
        // point is not offset.
        widths.resize(c.points.size());
        auto brush = stroke(c.points, widths);
        brush->changeOutColor(Color::red());
        MScribble outline;
        outline.init();
        brush->transformIntoScribble(outline);
        const std::vector<Point> got = pagePoints(outline);
        ASSERT_EQ(got.size(), c.outline.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.outline[i].x, 1e-4) << i;
            EXPECT_NEAR(got[i].y, c.outline[i].y, 1e-4) << i;
        }
        // A shape: no outline, filled in the colour the stroke showed.
        EXPECT_FALSE(outline.useOutline());
        EXPECT_TRUE(outline.useFill());
        EXPECT_EQ(outline.fillStartColor(), Color::red());
        EXPECT_EQ(outline.fillEndColor(), Color::red());
    }

    // A single point has no outline: such a stroke stays.
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), false);
    // Null means there is no replacement and the caller keeps the stroke it has.
    EXPECT_FALSE(stroke({ Point(5, 5) }, { 2 })->finishedReplacement());
    auto longer = stroke({ Point(5, 5), Point(40, 5), Point(60, 20) }, { 2, 3, 4 });
    EXPECT_TRUE(std::dynamic_pointer_cast<MScribble>(longer->finishedReplacement()));
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), true);
    // The same stroke was replaced a moment ago, so the default is looked up at each call and not
    // fixed when the stroke is made.
    EXPECT_FALSE(longer->finishedReplacement()) << "a blobby brush stays a stroke";
}

// The larger change is the scale further from 1, not the larger number: (0.5, 0.8) scales the
// widths by 0.5. The factors are 2 and 0.5, which floats hold exactly, so the widths can be
// compared with ==.
TEST_F(PaintBrushTest, RescalingScalesTheWidthsByTheLargerChange)
{
    const struct {
        Point scales;
        float factor;
    } cases[] = { { Point(2, 1.5f), 2 }, { Point(1.5f, 2), 2 }, { Point(0.5f, 0.8f), 0.5f }, { Point(0.8f, 0.5f), 0.5f } };
    for (const auto& c : cases) {
        // Both scales folded into one number to name the case: (2, 1.5) shows as 21.5.
        SCOPED_TRACE(c.scales.x * 10 + c.scales.y);
        auto brush = stroke({ Point(0, 0), Point(30, 10), Point(60, 0) }, { 2, 10, 51 });
        ASSERT_EQ(brush->margin(), 50) << "the margin of the widest default";
        brush->changeXscaleAndYscale(c.scales);
        EXPECT_EQ(brush->weights(), std::vector<float>({ 2 * c.factor, 10 * c.factor, 51 * c.factor }));
        // Half the widest width and one more: 51 doubled is 102, which needs 52. When the stroke
        // shrinks a margin that stays larger also passes.
        EXPECT_GE(brush->margin(), int(std::ceil(51 * c.factor / 2 + 1)));
    }

    // A scale of 0 read from a file divides as 1.
    OldArchive o;
    o.className = "PaintBrush";
    o.between = { { "MScribble", 420 }, { "MPolyLine", 420 }, { "MPoly", 420 } };
    o.xscale = 0;
    o.yscale = 0;
    // The leading 1 is the index of the last point, so two points follow, (0, 0) and (30, 2), and
    // then their widths, 3 and 4.
    o.tail = [](Archiver& a) {
        a.encodeValuesOfObjCTypes("iffffff", std::int32_t(1), 0.0f, 0.0f, 30.0f, 2.0f, 10.0f, 10.0f);
        for (float v : { 0.0f, 0.0f, 30.0f, 2.0f, 3.0f, 4.0f })
            a.encodeValuesOfObjCTypes("f", v);
    };
    const auto read = std::dynamic_pointer_cast<PaintBrush>(Unarchiver::unarchiveObjectWithData(oldArchive(o)));
    ASSERT_TRUE(read);
    read->changeXscaleAndYscale(Point(2, 2));
    for (float w : read->weights())
        EXPECT_TRUE(std::isfinite(w));
    // The old scale of 0 counts as 1, so going to 2 doubles the width 4 to 8; a plain division by
    // 0 would have left an infinite width.
    EXPECT_EQ(read->weights()[1], 8.0f);
}

// Appending continues the last step: 14 + (14 - 10) = 18, while 5 + (5 - 20) = -10 is held at 0.
// Inserting between the first two takes their mean, (2 + 10) / 2 = 6.
TEST_F(PaintBrushTest, PointCommandsKeepOneWidthAPoint)
{
    const std::vector<Point> corners { Point(0, 0), Point(20, 0), Point(20, 20) };
    const struct {
        const char* what;
        std::vector<float> widths;
        int active; // point index, -1 none
        bool add;
        std::vector<float> result;
    } cases[] = {
        { "appended: the trend of the last two", { 2, 10, 14 }, -1, true, { 2, 10, 14, 18 } },
        { "appended below 0: held at 0", { 2, 20, 5 }, -1, true, { 2, 20, 5, 0 } },
        { "inserted after the first: the mean", { 2, 10, 14 }, 0, true, { 2, 6, 10, 14 } },
        { "deleted: its width goes", { 2, 10, 14 }, 1, false, { 2, 14 } },
        { "last deleted", { 2, 10, 14 }, -1, false, { 2, 10 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto brush = stroke(corners, c.widths);
        // The active point is given as a knob, not as a point index, so it goes through
        // knobForPoint; 0 stands for none, and the command then works at the end of the path.
        brush->setActivePoint(c.active < 0 ? 0 : brush->knobForPoint(c.active));
        if (c.add)
            brush->addPoint();
        else
            brush->deletePoint();
        EXPECT_EQ(brush->weights(), c.result);
    }

    // A width appended past the margin widens it: the stroke stays within
    // its extended bounds.
    auto wide = stroke(corners, { 2, 10, 100 });
    const int before = wide->margin();
    wide->addPoint();
    // 100 + (100 - 10) = 190. Half of that is 95, the reach checked round each point below, and
    // one more makes the margin of 96.
    EXPECT_EQ(wide->weights().back(), 190);
    EXPECT_GE(wide->margin(), 96);
    EXPECT_GT(wide->margin(), before);
    const Rect bounds = wide->extendedBounds();
    for (const Point& p : pagePoints(*wide)) {
        EXPECT_LE(bounds.minX(), p.x - 95);
        EXPECT_GE(bounds.maxX(), p.x + 95);
        EXPECT_LE(bounds.minY(), p.y - 95);
        EXPECT_GE(bounds.maxY(), p.y + 95);
    }

    // Reversed, each segment keeps its width; split, each half its own.
    auto four = stroke({ Point(0, 0), Point(10, 0), Point(20, 0), Point(30, 0) }, { 1, 2, 3, 4 });
    four->reversePath();
    // A segment takes the width of the point it ends at. The first width belongs to no segment and
    // stays in front, while 2, 3, 4 turn round to 4, 3, 2.
    EXPECT_EQ(four->weights(), std::vector<float>({ 1, 4, 3, 2 }));
    four->reversePath();
    EXPECT_EQ(four->weights(), std::vector<float>({ 1, 2, 3, 4 }));
    four->setActivePoint(four->knobForPoint(2));
    MPoly::GraphicList halves;
    ASSERT_TRUE(four->splitIntoList(halves));
    ASSERT_EQ(halves.size(), 2u);
    // Split at point 2, both halves hold that point and so its width 3: it ends the first half and
    // stands in front of the second.
    EXPECT_EQ(std::dynamic_pointer_cast<PaintBrush>(halves[0])->weights(), std::vector<float>({ 1, 2, 3 }));
    EXPECT_EQ(std::dynamic_pointer_cast<PaintBrush>(halves[1])->weights(), std::vector<float>({ 3, 4 }));

    // What the undo records keep: the widths with the points; a point list
    // of another length brings the widths to its count.
    auto edited = stroke(corners, { 2, 10, 14 });
    // Taken before the edit, as the points and ops below are: addPoint changes the stroke in
    // place.
    const std::vector<float> kept = edited->pointValues();
    int n = 0;
    std::vector<float> points;
    std::vector<std::uint8_t> ops;
    edited->copyLengthPointsOps(&n, &points, &ops);
    edited->addPoint();
    // The points go back before the widths, because setPointValues fits what it is given to the
    // points there are; five values set on three points leave three.
    edited->setLengthPointsOps(n, points.data(), ops.data());
    EXPECT_EQ(edited->weights().size(), 3u);
    edited->setPointValues(kept);
    EXPECT_EQ(edited->weights(), kept);
    const std::vector<float> longer(5, 1.0f);
    edited->setPointValues(longer);
    EXPECT_EQ(edited->weights().size(), 3u);
}

TEST_F(PaintBrushTest, TheArchiveKeepsWidthsAndMarginAndRefusesDamage)
{
    auto brush = stroke({ Point(10, 10), Point(40, 30), Point(80, 20) }, { 2, 51, 12.5f });
    ASSERT_EQ(brush->margin(), 50);
    const QByteArray data = Archiver::archivedDataWithRootObject(brush);
    const auto back = std::dynamic_pointer_cast<PaintBrush>(Unarchiver::unarchiveObjectWithData(data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->weights(), brush->weights());
    EXPECT_EQ(back->margin(), 50) << "the margin travels in the effect field, never taken for a layout";
    EXPECT_EQ(pagePoints(*back), pagePoints(*brush));
    EXPECT_EQ(back->lineCap(), 1);
    EXPECT_EQ(back->lineJoin(), 1);
    const QByteArray again = Archiver::archivedDataWithRootObject(back);
    // This compares the archive of the stroke read back with that of its own round trip, so it
    // asks that reading and writing settle, not that the first archive is matched byte for byte.
    EXPECT_EQ(Archiver::archivedDataWithRootObject(roundTrip(back)), again) << "what is read archives the same";

    auto writeWith = [](std::int32_t margin, std::vector<float> widths) {
        auto part = std::make_shared<PaintBrush>();
        part->init();
        part->setEffect(margin);
        ArchiveFixtureWriter w;
        w.encodeRootObject(ArchiveFixtureWriter::legacyObject({ { "PaintBrush", 420 }, { "MScribble", 420 },
                                                                  { "MPolyLine", 420 }, { "MPoly", 420 },
                                                                  { "MetaGraphic", 420 }, { "Graphic", 421 } },
            [part, widths](Archiver& a) {
                // The qualified call writes only the fields up to MetaGraphic, past the brush's
                // own encoding. The points and widths are then written by hand in the order they
                // are read, which lets a case give too few widths or ones that are not finite.
                part->MetaGraphic::encodeWithCoder(a);
                a.encodeValuesOfObjCTypes("iffffff", std::int32_t(1), 0.0f, 0.0f, 10.0f, 10.0f, 5.0f, 5.0f);
                for (float v : { 0.0f, 0.0f, 10.0f, 10.0f })
                    a.encodeValuesOfObjCTypes("f", v);
                for (float v : widths)
                    a.encodeValuesOfObjCTypes("f", v);
            }));
        return w.archiverData();
    };
    // A negative width reads as none; a margin short of the widest width
    // is widened to hold it.
    const auto read = std::dynamic_pointer_cast<PaintBrush>(Unarchiver::unarchiveObjectWithData(writeWith(1, { -3, 40 })));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->weights(), std::vector<float>({ 0, 40 }));
    // Half of 40 and one more, in place of the 1 that was written.
    EXPECT_EQ(read->margin(), 21);
    const struct {
        const char* what;
        std::vector<float> widths;
    } damaged[] = { { "no finite width", { 1, std::nanf("") } }, { "an infinite width", { INFINITY, 1 } },
        { "fewer widths than points", { 1 } } };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        EXPECT_THROW(Unarchiver::unarchiveObjectWithData(writeWith(3, d.widths)), ArchiveError);
    }
}

// The 111 points run from x = 20 to 372 and swing 25 about y = 150. Halved, the widths reach at
// most 25.5, so the stroke stays between about 112 and 188, and its outline 90 lower between about
// 22 and 98: the two neither touch nor leave the 400 by 200 page.
TEST_F(PaintBrushTest, Pictures)
{
    // A stroke through a whole wave of the registered widths (2 up to 51,
    // down to 0 and up again), and below it the same stroke's outline.
    PaintBrush::Wave& wave = PaintBrush::wave();
    // A passing brush is enough to restart the wave, and the reference taken above sees the reset
    // because both reach the same object.
    PaintBrush().resetPressure();
    std::vector<Point> points;
    std::vector<float> widths;
    for (int i = 0; i <= 110; ++i) {
        points.push_back(Point(float(20 + 3.2 * i), float(150 + 25 * std::sin(i / 9.0))));
        widths.push_back(wave.next() / 2);
    }
    auto brush = stroke(points, widths);
    // Set before the outline is made, since the outline takes its fill colour from the stroke at
    // that moment.
    brush->changeOutColor(Color::blue());
    brush->getReadyToDisplay();
    KNWriteDefaultBoolValue(QStringLiteral("BrushIsBlobby"), false);
    auto outline = std::dynamic_pointer_cast<MScribble>(brush->finishedReplacement());
    ASSERT_TRUE(outline);
    const Point down(0, -90);
    outline->moveBy(&down);
    outline->getReadyToDisplay();
    // 111 points have length 110; the outline's 2 * 111 - 1 = 221 points have length 220.
    EXPECT_EQ(outline->length(), 2 * brush->length());
    expectKept(renderPage({ brush, outline }, 400, 200), QStringLiteral("paint_brush"));
}

} // namespace
} // namespace moldra::test
