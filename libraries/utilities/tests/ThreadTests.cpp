#include "utils/Thread.h"
#include "utils/ThreadSafeQueue.h"
#include "utils/TimerThread.h"
#include "utils/WaitableEvent.h"
#include "utils/WorkerThread.h"

#include "ThreadInspection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace threadTests
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

// Long enough never to expire on a loaded machine unless something hangs.
constexpr auto generous = 10s;

// Timestamps of calls made on another thread, with an event per call to wait on.
class CallLog
{
public:
    void record()
    {
        {
            std::lock_guard lock(mutex);
            times.push_back(Clock::now());
        }
        event.notify();
    }

    // Waits until at least count calls were recorded.
    bool waitForCalls(std::size_t count)
    {
        const auto deadline = Clock::now() + generous;
        while (size() < count)
            if (Clock::now() > deadline || (! event.waitUntil(deadline) && size() < count))
                return false;
        return true;
    }

    std::size_t size() const
    {
        std::lock_guard lock(mutex);
        return times.size();
    }

    Clock::time_point at(std::size_t index) const
    {
        std::lock_guard lock(mutex);
        return times.at(index);
    }

private:
    mutable std::mutex mutex;
    std::vector<Clock::time_point> times;
    utils::WaitableEvent event;
};

TEST(WaitableEvent, PendingSignalsAreNotCountedAndOneWaitConsumesThem)
{
    for (const int notifications : { 1, 2 })
    {
        SCOPED_TRACE(notifications);
        utils::WaitableEvent event;
        for (int i = 0; i < notifications; ++i)
            event.notify();
        event.wait(); // returns at once: the signal is pending
        EXPECT_FALSE(event.waitFor(20ms)) << "the next wait blocks until the next notify";
    }
}

TEST(WaitableEvent, WaitBlocksUntilAnotherThreadNotifies)
{
    utils::WaitableEvent event;
    std::atomic<bool> woken { false };
    std::thread waiter(
        [&]
        {
            event.wait();
            woken = true;
        });
    event.notify();
    waiter.join();
    EXPECT_TRUE(woken);
}

TEST(WaitableEvent, TimedWaitReturnsWhetherItWasSignalledAndLeavesTheFlagClear)
{
    utils::WaitableEvent event;
    const auto start = Clock::now();
    EXPECT_FALSE(event.waitFor(50ms));
    EXPECT_GE(Clock::now() - start, 50ms);
    EXPECT_FALSE(event.waitFor(0s));

    event.notify();
    const auto signalledStart = Clock::now();
    EXPECT_TRUE(event.waitFor(generous));
    EXPECT_LT(Clock::now() - signalledStart, 5s);
    EXPECT_FALSE(event.waitFor(0s)) << "a signalled wait clears the flag";

    event.notify();
    EXPECT_TRUE(event.waitUntil(Clock::now())) << "a pending signal counts even when the time has come";

    event.notify();
    event.reset();
    EXPECT_FALSE(event.waitFor(0s)) << "reset drops a pending signal";
}

TEST(Thread, StopWakesTheFunctionAndJoinsIt)
{
    std::atomic<bool> returned { false };
    utils::WaitableEvent started;
    utils::Thread thread("Stop Test");
    thread.stop(); // never started: nothing to do

    thread.start(
        [&]
        {
            started.notify();
            while (! thread.shouldExit())
                thread.wait();
            returned = true;
        });
    started.wait();
    thread.stop();
    EXPECT_TRUE(returned) << "stop() returns only after the function has returned";
}

TEST(Thread, StopFromItsOwnFunctionDoesNotJoinAndTheOwnerJoinsLater)
{
    utils::WaitableEvent stoppedItself;
    utils::WaitableEvent mayReturn;
    std::atomic<bool> sawExitFlag { false };
    std::atomic<bool> returned { false };
    utils::Thread thread("Self Stop");
    thread.start(
        [&]
        {
            thread.stop();
            sawExitFlag = thread.shouldExit();
            stoppedItself.notify();
            mayReturn.wait();
            returned = true;
        });
    ASSERT_TRUE(stoppedItself.waitFor(generous));
    EXPECT_TRUE(sawExitFlag);
    mayReturn.notify();
    thread.stop();
    EXPECT_TRUE(returned);
}

TEST(Thread, StopFromItsOwnFunctionWhileTheOwnerJoinsDoesNotDeadlock)
{
    // A single-shot timer stops its own thread when it fires, possibly just as its owner stops it.
    // Should they deadlock, both threads are left behind so that the test fails instead of hanging.
    auto state = std::make_shared<std::atomic<bool>>(false); // whether the owner was joining
    auto* thread = new utils::Thread("Stop Race");
    utils::WaitableEvent ownerDone;
    std::thread owner(
        [state, thread, &ownerDone]
        {
            const pid_t ownerId = ::gettid();
            thread->start(
                [state, thread, ownerId]
                {
                    *state = threadinspection::waitUntilThreadSleeps(ownerId, generous);
                    thread->stop();
                });
            thread->stop();
            ownerDone.notify();
        });
    if (! ownerDone.waitFor(2 * generous))
    {
        owner.detach();
        FAIL() << "stop() from the thread itself waited for its owner";
    }
    owner.join();
    delete thread;
    EXPECT_TRUE(*state);
}

TEST(Thread, StartStopsThePreviousRunFirst)
{
    std::atomic<bool> firstReturned { false };
    utils::WaitableEvent firstStarted;
    std::promise<bool> firstHadReturned;
    utils::Thread thread("Restart");
    thread.start(
        [&]
        {
            firstStarted.notify();
            while (! thread.shouldExit())
                thread.wait();
            firstReturned = true;
        });
    firstStarted.wait();

    thread.start([&] { firstHadReturned.set_value(firstReturned.load()); });
    auto result = firstHadReturned.get_future();
    ASSERT_EQ(result.wait_for(generous), std::future_status::ready);
    EXPECT_TRUE(result.get());
    EXPECT_FALSE(thread.shouldExit()) << "a new run starts with the exit flag clear";
}

TEST(Thread, OperatingSystemNameIsTheFirstFifteenBytes)
{
    const std::string inherited = threadinspection::readThreadName(::gettid());
    struct Case
    {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        { "Task Sequencer", "Task Sequencer" },
        { "OCA Network Communications", "OCA Network Com" },
        { "", inherited },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::promise<std::string> name;
        utils::Thread thread(c.name);
        thread.start([&] { name.set_value(threadinspection::readThreadName(::gettid())); });
        EXPECT_EQ(name.get_future().get(), c.expected);
    }
}

TEST(Thread, RefusedThreadThrowsAndLeavesTheThreadIdle)
{
    // A default stack larger than any address space makes the system refuse new threads.
    pthread_attr_t original;
    ASSERT_EQ(::pthread_getattr_default_np(&original), 0);
    pthread_attr_t huge;
    ::pthread_attr_init(&huge);
    ::pthread_attr_setstacksize(&huge, std::size_t { 1 } << 60);
    ASSERT_EQ(::pthread_setattr_default_np(&huge), 0);

    std::atomic<bool> ran { false };
    utils::WaitableEvent ranLater;
    utils::Thread thread("Refused");
    try
    {
        thread.start([&] { ran = true; });
        ::pthread_setattr_default_np(&original);
        FAIL() << "start() did not throw";
    }
    catch (const std::system_error& e)
    {
        ::pthread_setattr_default_np(&original);
        EXPECT_EQ(std::string(e.what()).rfind("thread constructor failed", 0), 0u) << e.what();
    }
    ::pthread_attr_destroy(&huge);
    ::pthread_attr_destroy(&original);

    thread.stop();
    EXPECT_FALSE(ran);
    thread.start([&] { ranLater.notify(); });
    EXPECT_TRUE(ranLater.waitFor(generous)) << "the thread can start once the system allows it";
}

TEST(WorkerThread, SleepsAsTheWorkFunctionSaysUntilNotified)
{
    struct Case
    {
        const char* name;
        utils::WorkerThread::WorkResult (*after)(); // the result after the first call
        bool runsAgainByItself;
    };
    const Case cases[] = {
        { "waiting for more work",
            [] { return utils::WorkerThread::WorkResult(utils::WorkerThread::WaitingForMoreWork {}); }, false },
        { "ready in ten seconds",
            [] { return utils::WorkerThread::WorkResult(utils::WorkerThread::ReadyLater { Clock::now() + 10s }); },
            false },
        { "ready in 100 ms",
            [] { return utils::WorkerThread::WorkResult(utils::WorkerThread::ReadyLater { Clock::now() + 100ms }); },
            true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CallLog calls;
        utils::WorkerThread worker("Worker Test");
        worker.start(
            [&]
            {
                calls.record();
                // Ready at once for the first call, so that ReadyNow loops without a notify.
                if (calls.size() == 1)
                    return utils::WorkerThread::WorkResult(utils::WorkerThread::ReadyNow {});
                return c.after();
            });
        ASSERT_TRUE(calls.waitForCalls(2));
        const auto afterSecond = Clock::now();
        if (c.runsAgainByItself)
        {
            ASSERT_TRUE(calls.waitForCalls(3));
            EXPECT_GE(calls.at(2) - calls.at(1), 100ms);
        }
        else
        {
            std::this_thread::sleep_for(50ms); // the behaviour under test: nothing happens
            EXPECT_EQ(calls.size(), 2u);
            worker.notify();
            ASSERT_TRUE(calls.waitForCalls(3));
            EXPECT_LT(calls.at(2) - afterSecond, 5s);
        }
        const auto stopStart = Clock::now();
        worker.stop();
        EXPECT_LT(Clock::now() - stopStart, 5s) << "stop() wakes a sleeping worker";
    }
}

TEST(ThreadSafeQueue, PopsInPushOrderAndNothingWhenEmpty)
{
    utils::ThreadSafeQueue<std::string> queue;
    EXPECT_EQ(queue.pop(), std::nullopt);
    const std::string second = "second";
    queue.push("first");
    queue.push(second);
    EXPECT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.pop(), "first");
    EXPECT_EQ(queue.pop(), "second");
    EXPECT_EQ(queue.pop(), std::nullopt);
    EXPECT_EQ(queue.size(), 0u);
}

TEST(TimerThread, CallsOnePeriodAfterStartAndAfterEachWakeUpUntilStopped)
{
    constexpr auto period = 50ms;
    CallLog calls;
    utils::TimerThread timer("Timer Test");
    const auto start = Clock::now();
    timer.start(period, [&] { calls.record(); });
    ASSERT_TRUE(calls.waitForCalls(3));
    timer.stop();
    const auto stopped = calls.size();

    // What the timer promises are its deadlines: each is one period after the wake-up before it,
    // and a wake-up never comes before its deadline, so the k-th call comes no earlier than k
    // periods after start(). Two calls may lie closer than a period (the next deadline is taken
    // at the wake-up, before the callback runs, and a late callback narrows the gap).
    for (std::size_t k = 0; k < 3; ++k)
    {
        EXPECT_GE(calls.at(k) - start, static_cast<int>(k + 1) * period) << "call " << k;
    }
    std::this_thread::sleep_for(3 * period); // the behaviour under test: no further calls
    EXPECT_EQ(calls.size(), stopped);
}

TEST(TimerThread, CallbackRunTimeDoesNotDelayTheNextCall)
{
    // The next deadline is taken when the thread wakes, before the callback runs, so a callback
    // longer than the period is followed at once by the next one. A deadline taken after the
    // callback would put a whole period between them; the bound leaves that much room for a
    // busy machine's scheduling.
    constexpr auto period = 200ms;
    constexpr auto runTime = 300ms;
    std::vector<Clock::time_point> ends;
    CallLog calls;
    utils::TimerThread timer;
    timer.start(period,
        [&]
        {
            calls.record();
            std::this_thread::sleep_for(runTime);
            ends.push_back(Clock::now());
        });
    ASSERT_TRUE(calls.waitForCalls(2));
    timer.stop();
    ASSERT_GE(ends.size(), 1u);
    EXPECT_LT(calls.at(1) - ends.at(0), period);
}

TEST(TimerThread, StopDuringALongWaitReturnsPromptly)
{
    std::atomic<int> calls { 0 };
    utils::TimerThread timer("Long Timer");
    timer.start(1h, [&] { ++calls; });
    const auto start = Clock::now();
    timer.stop();
    EXPECT_LT(Clock::now() - start, 5s);
    EXPECT_EQ(calls, 0);
}

} // namespace

} // namespace threadTests
