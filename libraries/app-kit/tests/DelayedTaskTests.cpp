/*
 * Pins the timing rules of a delayed task by running the message loop inside the test: a new
 * request replaces the pending one, nothing fires inside invokeAfter, and a cancelled, destroyed
 * or out-of-range task stays silent. Callbacks run from that loop, so a test has to run it before
 * it looks at its counters. Silence is checked by letting a later sentinel fire first.
 */
#include "korvalund/platform/DelayedTask.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace delayedTaskTests
{

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs the message loop until `sentinel` (started now with the delay) has fired: every timer due
// earlier has fired by then, so a task that has not run will not.
void runPast(std::chrono::duration<double> delay)
{
    bool fired = false;
    korvalund::DelayedTask sentinel([&] { fired = true; });
    sentinel.invokeAfter(delay);
    // A failed ASSERT leaves this helper only; the calling test goes on, though marked as failed.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return fired; }));
}

TEST(DelayedTask, RestartCountsOnlyTheLastRequest)
{
    int runs = 0;
    Clock::time_point ranAt;
    korvalund::DelayedTask task(
        [&]
        {
            ++runs;
            ranAt = Clock::now();
        });

    const auto start = Clock::now();
    task.invokeAfter(0.5s);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return Clock::now() - start >= 100ms; }));
    ASSERT_EQ(runs, 0);
    // Were the first request still alive, it would fire about 400 ms from here, short of the 500
    // ms asserted below.
    const auto restartedAt = Clock::now();
    task.invokeAfter(0.5s);

    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return runs > 0; }));
    EXPECT_GE(ranAt - restartedAt, 500ms) << "the first request must not have fired, nor the second early";
    runPast(0.1s);
    EXPECT_EQ(runs, 1);
}

// A later request leaves a running countdown alone (its callback waits for the rest); an earlier
// one must not wait for it.
TEST(DelayedTask, AnEarlierRequestWhileALongerCountdownRunsIsNotHeldBack)
{
    bool ran = false;
    korvalund::DelayedTask task([&] { ran = true; });
    task.invokeAfter(10s);
    const auto shortenedAt = Clock::now();
    task.invokeAfter(0.1s);
    // The 5 second limit ends before the first countdown of 10 seconds could make this pass.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ran; }, 5s));
    EXPECT_LT(Clock::now() - shortenedAt, 2s);
}

TEST(DelayedTask, ZeroDelayRunsOnALaterTickNeverInsideInvokeAfter)
{
    bool ran = false;
    korvalund::DelayedTask task([&] { ran = true; });
    task.invokeAfter(0.0s);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ran; }));

    ran = false;
    // A negative delay acts like zero: not inside the call, but on a later pass of the loop.
    task.invokeAfter(std::chrono::duration<double>(-3.0));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ran; }));
}

TEST(DelayedTask, CancelledOrDestroyedTaskNeverRuns)
{
    int runs = 0;
    // Cancelling with no request pending is allowed and does nothing.
    korvalund::DelayedTask idle([&] { ++runs; });
    idle.cancel();

    korvalund::DelayedTask cancelled([&] { ++runs; });
    cancelled.invokeAfter(0.02s);
    cancelled.cancel();

    auto destroyed = std::make_unique<korvalund::DelayedTask>([&] { ++runs; });
    destroyed->invokeAfter(0.02s);
    destroyed.reset();

    runPast(0.1s);
    EXPECT_EQ(runs, 0);
}

TEST(DelayedTask, TaskMayRearmOrDestroyItself)
{
    int runs = 0;
    std::unique_ptr<korvalund::DelayedTask> task;
    task = std::make_unique<korvalund::DelayedTask>(
        [&]
        {
            // Runs one and two rearm; the third destroys the task whose callback is still
            // executing, so reset has to stay the callback's last action.
            if (++runs < 3)
                task->invokeAfter(0.0s);
            else
                task.reset();
        });
    task->invokeAfter(0.0s);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return task == nullptr; }));
    EXPECT_EQ(runs, 3);
}

TEST(DelayedTask, DelayBeyondTheTimersRangeDoesNotFire)
{
    bool ran = false;
    korvalund::DelayedTask task([&] { ran = true; });
    // This is 1e15 ms, far beyond a 32-bit millisecond count; a wrapped value could come out short
    // and fire within runPast.
    task.invokeAfter(std::chrono::duration<double>(1.0e12));
    runPast(0.05s);
    EXPECT_FALSE(ran);
}

} // namespace

} // namespace delayedTaskTests
