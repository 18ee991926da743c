/*
 * Checks the per-frame value tables of an animation at three levels: the curves that map progress
 * 0 to 1, the function that fills a float array along a curve, and a record that fills its own
 * tables through a FrameTableFiller. An absolute table holds the value at each frame, a relative
 * one the step to add at each frame. Method 1 follows the sine, 2 the exponential, 3 the
 * logarithm, and the other numbers tested are linear. Tables are allocated one entry longer than
 * the frame count, and the tests compare only the entries that belong to frames. A record has to
 * be initialised and then filled before its tables are read.
 */
#include "plugins/animator/frame_tables.h"
#include "product/animation_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace moldra {
namespace {

std::vector<float> table(int n, float start, float end, int method, bool loop, bool relative)
{
    // The spare entry gives room for a write at index n and is dropped before comparing. An entry
    // the filler skips keeps -999 and fails the comparison. n must not be negative, since the size
    // is computed unsigned.
    std::vector<float> a(std::size_t(n) + 1, -999.0f);
    fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(a.data(), n, start, end, method, loop, relative);
    a.pop_back();
    return a;
}

void expectNear(const std::vector<float>& got, const std::vector<float>& want, const std::string& what)
{
    // A size mismatch leaves this helper at once, so the loop can't read past the end of got; the
    // calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-5) << what << " entry " << i;
}

TEST(FrameTables, CurvesMapTheEndsAndTheMiddle)
{
    struct Row {
        const char* name;
        InterpolationCurve curve;
        float half;
    };
    // The middle values can be checked by hand: 0.740363 is log10(5.5), 0.240253 is (sqrt(10) - 1)
    // / 9 and 0.707107 is sin(pi / 4).
    for (const Row& row : { Row { "linear", linearInterp2, 0.5f }, Row { "log", logInterp2, 0.740363f },
             Row { "exp", expInterp2, 0.240253f }, Row { "sin", sinInterp2, 0.707107f } }) {
        const float zero = 0, half = 0.5f, one = 1;
        EXPECT_FLOAT_EQ(row.curve(&zero), 0) << row.name;
        EXPECT_FLOAT_EQ(row.curve(&one), 1) << row.name;
        EXPECT_NEAR(row.curve(&half), row.half, 1e-5) << row.name;
    }
}

TEST(FrameTables, WorkedExamples)
{
    const float third = 10.0f / 3;
    // An absolute table without loop divides the change by n - 1, so 6 frames step by 10 / 5 = 2
    // and reach the end value. A relative one divides by n, so 4 frames step by 10 / 4 = 2.5. With
    // loop and an odd count the relative steps don't cancel: three of +10/3 and two of -10/3 leave
    // 10/3.
    struct Row {
        const char* name;
        int n;
        int method;
        bool loop;
        bool relative;
        std::vector<float> want;
    } rows[] = {
        { "odd loop", 5, 0, true, false, { 0, 5, 10, 5, 0 } },
        { "even loop", 4, 0, true, false, { 0, 10, 10, 0 } },
        { "no loop", 6, 0, false, false, { 0, 2, 4, 6, 8, 10 } },
        { "relative even loop", 4, 0, true, true, { 5, 5, -5, -5 } },
        { "relative odd loop ends a step off", 5, 0, true, true, { third, third, third, -third, -third } },
        { "one frame, loop", 1, 0, true, false, { 10 } },
        { "one frame, loop, relative", 1, 0, true, true, { 10 } },
        { "two frames", 2, 0, false, false, { 0, 10 } },
        { "relative, no loop", 4, 0, false, true, { 2.5f, 2.5f, 2.5f, 2.5f } },
    };
    for (const Row& row : rows)
        expectNear(table(row.n, 0, 10, row.method, row.loop, row.relative), row.want, row.name);

    // The relative steps add up to the whole change along any curve.
    for (int method : { 1, 2, 3 }) {
        const std::vector<float> steps = table(7, 0, 10, method, false, true);
        // Method 1 is left out because its table turns back even without loop, so its steps don't
        // add up to 10.
        if (method != 1)
            EXPECT_NEAR(std::accumulate(steps.begin(), steps.end(), 0.0f), 10, 1e-4) << method;
    }
    // Exponential and logarithmic tables lie on their curves.
    const float t = 0.5f;
    // With 3 frames, entry 1 lies at 1 / (3 - 1) = 0.5 of the way, which is why the curve is
    // evaluated at one half.
    EXPECT_NEAR(table(3, 0, 10, 2, false, false)[1], 10 * expInterp2(&t), 1e-5);
    EXPECT_NEAR(table(3, 0, 10, 3, false, false)[1], 10 * logInterp2(&t), 1e-5);
    // Every other method number is linear.
    for (int method : { 0, 4, 7, -1 })
        expectNear(table(6, 0, 10, method, false, false), { 0, 2, 4, 6, 8, 10 }, "method " + std::to_string(method));
}

TEST(FrameTables, SineTablesGoThereAndBack)
{
    // Without loop: the first half along the sine, then mirrored.
    const std::vector<float> six = table(6, 0, 1, 1, false, false);
    EXPECT_FLOAT_EQ(six[0], 0);
    EXPECT_FLOAT_EQ(six[2], 1);
    // The rising half has 3 entries at progress 0, 0.5 and 1. The whole table is 0, 0.7071, 1, 1,
    // 0.7071, 0, with the peak held for two frames.
    EXPECT_NEAR(six[1], std::sin(M_PI / 4), 1e-6);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(six[std::size_t(3 + i)], six[std::size_t(2 - i)]) << i;

    // With loop, 12 frames: q = 3, h = 6.
    const std::vector<float> twelve = table(12, 0, 1, 1, true, false);
    EXPECT_FLOAT_EQ(twelve[2], 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(twelve[std::size_t(3 + i)], twelve[std::size_t(2 - i)]) << i;
    // The outer mirror repeats the whole rise and fall, so the value peaks twice and is 0 on both
    // sides of the join, at entries 5 and 6.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(twelve[std::size_t(6 + i)], twelve[std::size_t(5 - i)]) << i;

    // 14 frames: q = 4, h = 7 (odd: the inner copy starts at q - 2; even n:
    // the outer copy at h - 1).
    const std::vector<float> fourteen = table(14, 0, 1, 1, true, false);
    EXPECT_FLOAT_EQ(fourteen[3], 1);
    // With an odd half the peak at entry 3 is not doubled: the first seven entries are 0, 0.5,
    // 0.866, 1, 0.866, 0.5, 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fourteen[std::size_t(4 + i)], fourteen[std::size_t(2 - i)]) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fourteen[std::size_t(7 + i)], fourteen[std::size_t(6 - i)]) << i;

    // A relative sine table retraces its steps: it ends where it started.
    const std::vector<float> steps = table(8, 0, 10, 1, false, true);
    EXPECT_NEAR(std::accumulate(steps.begin(), steps.end(), 0.0f), 0, 1e-5);
}

TEST(FrameTables, NothingIsWrittenBelowOneFrame)
{
    // The filler is called directly because table() can't build an array for a negative count. The
    // 7s show any stray write.
    float a[2] = { 7, 7 };
    fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(a, 0, 0, 10, 0, false, false);
    fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(a, -3, 0, 10, 1, true, true);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[1], 7);
}

// The record's tables, filled through the Animator's filler.
std::shared_ptr<AnimationRecord> record(int frames, Point scaleStart, Point scaleEnd, Point transStart,
    Point transEnd, float rotStart, float rotEnd, bool clockwise, bool loops = false)
{
    auto r = std::make_shared<AnimationRecord>();
    // loops reaches only the x scale and the x translation; the y values and the rotation never
    // loop here. The three closing zeros choose linear interpolation for scale, translation and
    // rotation.
    r->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        Rect(0, 0, 100, 100), std::nullopt, frames, 1, scaleStart.x, scaleStart.y, scaleEnd.x, scaleEnd.y,
        transStart.x, transStart.y, transEnd.x, transEnd.y, rotStart, rotEnd, false, loops, false, loops, false,
        false, clockwise, 0, 0, 0);
    return r;
}

TEST(AnimationRecordTables, FilledFromTheRecordsValues)
{
    FrameTableFiller filler;
    // A full turn is added to one end where the direction needs it. Counter-clockwise from 90 to 0
    // runs up to 0 + 360 = 360, and clockwise from 0 to 90 starts at 0 + 360 and falls to 90.
    struct Row {
        const char* name;
        float rotStart, rotEnd;
        bool clockwise;
        float first, last;
    } rows[] = {
        { "counter-clockwise to a smaller angle goes round", 90, 0, false, 90, 360 },
        { "clockwise to a larger angle goes round", 0, 90, true, 360, 90 },
        { "clockwise to a smaller angle", 90, 0, true, 90, 0 },
        { "counter-clockwise to a larger angle", 0, 90, false, 0, 90 },
    };
    for (const Row& row : rows) {
        auto r = record(5, { 1, 1 }, { 1, 1 }, { 0, 0 }, { 0, 0 }, row.rotStart, row.rotEnd, row.clockwise);
        r->fillArrays(&filler);
        // Five frames give six entries, so the last frame's angle is at index 4, not at the end of
        // the table.
        ASSERT_EQ(r->rotations().size(), 6u) << row.name;
        EXPECT_FLOAT_EQ(r->rotations()[0], row.first) << row.name;
        EXPECT_FLOAT_EQ(r->rotations()[4], row.last) << row.name;
        EXPECT_TRUE(r->scaleXs().empty() && r->transXs().empty()) << row.name;
    }

    // x unchanged and y unchanged: no scale; y changing: both tables.
    auto still = record(4, { 1, 0.5f }, { 1, 0.5f }, { 0, 0 }, { 0, 0 }, 0, 0, false);
    still->fillArrays(&filler);
    EXPECT_FALSE(still->useScale());
    EXPECT_TRUE(still->scaleXs().empty() && still->scaleYs().empty() && still->rotations().empty());
    // The scale is absolute and climbs by 0.5 / 3 per frame. The translation is relative: x loops,
    // so it moves 30 / 2 = 15 per frame out and back, while y moves -30 / 4 = -7.5 each frame.
    auto growing = record(4, { 1, 0.5f }, { 1, 1 }, { 0, 0 }, { 30, -30 }, 0, 0, false, true);
    growing->fillArrays(&filler);
    // Stopping at end() - 1 leaves out the spare entry.
    expectNear({ growing->scaleXs().begin(), growing->scaleXs().end() - 1 }, { 1, 1, 1, 1 }, "x scale");
    expectNear({ growing->scaleYs().begin(), growing->scaleYs().end() - 1 }, { 0.5f, 0.6666667f, 0.8333333f, 1 },
        "y scale");
    // x translation loops there and back, y does not.
    expectNear({ growing->transXs().begin(), growing->transXs().end() - 1 }, { 15, 15, -15, -15 }, "x steps");
    expectNear({ growing->transYs().begin(), growing->transYs().end() - 1 }, { -7.5f, -7.5f, -7.5f, -7.5f },
        "y steps");

    growing->freeArrays();
    EXPECT_TRUE(growing->scaleXs().empty() && growing->transYs().empty());
}

TEST(AnimationRecordTables, NoTablesWithoutAFillerOrForAnUnsoundRecord)
{
    FrameTableFiller filler;
    // The scale changes and the frame count is valid, so only the null filler can keep the tables
    // empty.
    auto plain = record(4, { 1, 1 }, { 2, 2 }, { 0, 0 }, { 0, 0 }, 0, 0, false);
    plain->fillArrays(nullptr);
    EXPECT_TRUE(plain->scaleXs().empty());

    // Frame counts a run refuses, from 0 and below to beyond the limit:
    // no table of that size is ever made.
    for (int frames : { 0, -5, AnimationRecord::maximumFrames + 1, 2147483647 }) {
        // Scale, translation and rotation all change here, so each would need a table if the count
        // were accepted. For 2147483647, adding the spare entry in int would overflow, so the
        // count has to be refused before a size is computed from it.
        auto r = record(frames, { 1, 1 }, { 2, 2 }, { 0, 0 }, { 10, 0 }, 0, 90, false);
        QString why;
        EXPECT_FALSE(r->isSound(&why)) << frames;
        EXPECT_FALSE(why.isEmpty());
        r->fillArrays(&filler);
        EXPECT_TRUE(r->scaleXs().empty() && r->transXs().empty() && r->rotations().empty()) << frames;
    }
    // The limit itself is still accepted, and the spare entry comes on top of it.
    auto atLimit = record(AnimationRecord::maximumFrames, { 1, 1 }, { 2, 2 }, { 0, 0 }, { 0, 0 }, 0, 0, false);
    EXPECT_TRUE(atLimit->isSound());
    atLimit->fillArrays(&filler);
    EXPECT_EQ(atLimit->scaleXs().size(), std::size_t(AnimationRecord::maximumFrames) + 1);
}

} // namespace
} // namespace moldra
