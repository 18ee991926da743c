/*
 * Runs delayed callbacks keyed by an owner pointer, and repeating and one-shot timers, against a
 * live Qt event loop. Tests schedule work first and then turn the loop with waitFor or
 * QTest::qWait. The callbacks capture locals by reference, so requests have to finish or be
 * cancelled before a test returns. Where a callback must not run again, a further qWait gives a
 * stray run time to show.
 */
#include "platform/run_loop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <limits>
#include <stdexcept>

namespace moldra {
namespace {

// Runs the event loop until `done` holds or two seconds pass.
template <class Pred>
bool waitFor(Pred done)
{
    return QTest::qWaitFor(done, 2000);
}

TEST(DelayedPerform, RunsOnceAfterTheDelay)
{
    int owner = 0;
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    performAfterDelay(&owner, 0.05, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "never runs before the event loop turns";
    EXPECT_EQ(pendingPerformRequests(&owner), 1);
    ASSERT_TRUE(waitFor([&] { return runs == 1; }));
    // Five milliseconds under the requested 50 leaves room for a slightly early timer; there is no
    // upper bound, as a loaded machine may run it late.
    EXPECT_GE(clock.elapsed(), 45);
    QTest::qWait(60);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(pendingPerformRequests(&owner), 0);
}

TEST(DelayedPerform, CancelDropsOnlyTheOwnersRequests)
{
    int owner = 0, other = 0;
    int mine = 0, theirs = 0;
    performAfterDelay(&owner, 0.02, [&] { ++mine; });
    performAfterDelay(&owner, 0.0, [&] { ++mine; });
    performAfterDelay(&other, 0.02, [&] { ++theirs; });
    cancelPreviousPerformRequests(&owner);
    EXPECT_EQ(pendingPerformRequests(&owner), 0);
    ASSERT_TRUE(waitFor([&] { return theirs == 1; }));
    QTest::qWait(40);
    EXPECT_EQ(mine, 0);
}

TEST(DelayedPerform, MayRescheduleItselfAndSurvivesBadDelaysAndExceptions)
{
    // The retry pattern: each run schedules the next until a counter ends.
    int owner = 0;
    int runs = 0;
    // Started with left = 4, it runs for 4, 3, 2, 1 and 0, which makes the five runs awaited
    // below.
    std::function<void(int)> retry = [&](int left) {
        ++runs;
        cancelPreviousPerformRequests(&owner);  // touches nothing of the running request
        if (left > 0)
            performAfterDelay(&owner, 0.001, [&retry, left] { retry(left - 1); });
    };
    int otherOwner = 0;
    performAfterDelay(&owner, -1.0, [&] { retry(4); });
    performAfterDelay(&otherOwner, std::numeric_limits<double>::quiet_NaN(), [] { throw std::runtime_error("boom"); });
    ASSERT_TRUE(waitFor([&] { return runs == 5 && pendingPerformRequests(&owner) == 0; }));
    EXPECT_EQ(pendingPerformRequests(&otherOwner), 0);
}

TEST(Timer, RepeatsUntilInvalidatedAndOneShotFiresOnce)
{
    int ticks = 0;
    auto repeating = Timer::scheduled(0.005, true, [&](Timer& t) {
        if (++ticks == 3)
            t.invalidate();
    });
    int shots = 0;
    auto once = Timer::scheduled(0.005, false, [&](Timer&) { ++shots; });
    EXPECT_TRUE(repeating->isValid());
    ASSERT_TRUE(waitFor([&] { return ticks == 3 && shots == 1; }));
    QTest::qWait(30);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(repeating->isValid());
    EXPECT_FALSE(once->isValid());
}

TEST(Timer, MayBeDestroyedFromItsOwnCallbackOrBeforeItFires)
{
    int ticks = 0;
    // The type is spelled out because the lambda names timer inside its own initializer, which
    // auto would not allow.
    std::unique_ptr<Timer> timer = Timer::scheduled(0.005, true, [&](Timer&) {
        ++ticks;
        timer.reset();
    });
    // Adding 100 keeps a wrong firing from passing as the single expected tick.
    auto never = Timer::scheduled(0.005, false, [&](Timer&) { ticks += 100; });
    never.reset();
    ASSERT_TRUE(waitFor([&] { return ticks == 1 && !timer; }));
    QTest::qWait(30);
    EXPECT_EQ(ticks, 1);
}

} // namespace
} // namespace moldra
