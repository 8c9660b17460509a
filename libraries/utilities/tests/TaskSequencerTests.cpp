/*
 * Checks a queue that runs tasks one at a time on its own worker thread, together with its delayed
 * and repeating tasks, cancellation, time-outs, timers and destruction. The tests push tasks that
 * write to a log or signal an event, then wait on futures or events with a long limit, so that a
 * fault shows as a failure and not as a hang. Where the order of events matters, a task holds the
 * worker until the test releases it. Logs and counters that tasks use are mostly declared before
 * the sequencer, so they are destroyed after its worker is done with them.
 */
#include "utils/TaskSequencer.h"
#include "utils/TaskSequencerTimer.h"
#include "utils/WaitableEvent.h"
#include "utils/WorkerThread.h"

#include "ThreadInspection.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace taskSequencerTests
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace
{

// Long enough never to expire on a loaded machine unless something hangs.
constexpr auto generous = 10s;

// Waits without taking the result, so get() can still be called afterwards. A future that is not
// ready in time makes the calling test fail instead of blocking it.
template <typename T>
bool isReady(std::future<T>& future)
{
    return future.wait_for(generous) == std::future_status::ready;
}

// True if the task was dropped before it ran: destroying its promise stores this error in the
// future. A task that ran gives false, and an exception of another kind passes on to the test.
// get() uses up the future, so call this once per future.
template <typename T>
bool reportsBrokenPromise(std::future<T>& future)
{
    if (! isReady(future))
        return false;
    try
    {
        future.get();
    }
    catch (const std::future_error& e)
    {
        return e.code() == std::future_errc::broken_promise;
    }
    return false;
}

// What ran, in order, from whichever thread.
class RunLog
{
public:
    // Tasks add entries on the worker while the test may be reading, hence the lock in each
    // method.
    void add(std::string entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
    }

    // Returns a copy made under the lock, so the caller can compare it while tasks go on adding.
    std::vector<std::string> get() const
    {
        std::lock_guard lock(mutex);
        return entries;
    }

    std::size_t count(const std::string& entry) const
    {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), entry));
    }

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex;
    std::vector<std::string> entries;
};

// Waits until the delayed marker ran: every run due before it has had its chance by then.
void waitPast(const utils::TaskSequencer& sequencer, std::chrono::duration<double> delay)
{
    // ASSERT_TRUE returns from this helper alone: after a failure here the calling test carries
    // on, though it is marked as failed.
    auto marker = sequencer.pushDelayed([] {}, delay).second;
    ASSERT_TRUE(isReady(marker));
}

TEST(TaskSequencer, TasksRunOneAtATimeInPushOrderOnTheNamedWorker)
{
    struct Case
    {
        std::unique_ptr<utils::TaskSequencer> sequencer;
        const char* osName;
    };
    // Linux limits a thread name to 15 characters, so the second name is cut after "KDP Device
    // Task".
    Case cases[] = {
        { std::make_unique<utils::TaskSequencer>(), "Task Sequencer" },
        { std::make_unique<utils::TaskSequencer>("KDP Device Task Sequencer"), "KDP Device Task" },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.osName);
        RunLog log;
        std::vector<std::future<pid_t>> futures;
        // The name is captured by value, as the loop variable changes before the task runs.
        for (const char* name : { "A", "B", "C" })
            futures.push_back(c.sequencer->push(
                [&log, name]
                {
                    log.add(name);
                    return ::gettid();
                }));
        // Pushed last, so once its result is there the three tasks before it have run and the log
        // is complete.
        auto name = c.sequencer->push([] { return threadinspection::readThreadName(::gettid()); });
        ASSERT_TRUE(isReady(name));
        EXPECT_EQ(name.get(), c.osName);
        EXPECT_EQ(log.get(), (std::vector<std::string> { "A", "B", "C" }));
        std::vector<pid_t> threads;
        for (auto& f : futures)
            threads.push_back(f.get());
        // The tasks must run away from the test's thread, and all on the same one.
        EXPECT_NE(threads[0], ::gettid());
        EXPECT_EQ(threads[1], threads[0]);
        EXPECT_EQ(threads[2], threads[0]);
    }
}

TEST(TaskSequencer, TasksFromSeveralProducersKeepEachProducersOrder)
{
    constexpr int producers = 4;
    constexpr int tasksPerProducer = 500;
    std::vector<std::vector<int>> seen(producers); // written by the worker only
    utils::TaskSequencer sequencer("Producers");
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < tasksPerProducer; ++i)
                    sequencer.push([&seen, p, i] { seen[p].push_back(i); });
            });
    for (auto& t : threads)
        t.join();
    // Pushed after the producers have ended, so it comes behind all 4 * 500 = 2000 tasks. Waiting
    // for it also makes it safe to read the vectors, which have no lock, from this thread.
    auto last = sequencer.push([] {});
    ASSERT_TRUE(isReady(last));
    for (int p = 0; p < producers; ++p)
    {
        // Each producer's numbers must come in order; how the producers interleave is left open.
        ASSERT_EQ(seen[p].size(), std::size_t { tasksPerProducer });
        for (int i = 0; i < tasksPerProducer; ++i)
            ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
}

TEST(TaskSequencer, FutureCarriesTheResultOrTheExceptionAndTheWorkerGoesOn)
{
    utils::TaskSequencer sequencer;
    auto value = sequencer.push([] { return 42; });
    auto failure = sequencer.push([]() -> int { throw std::runtime_error("x"); });
    // A unique_ptr in the capture makes the task movable but not copyable, so the sequencer must
    // not need to copy it.
    auto moveOnly = sequencer.push([p = std::make_unique<int>(7)] { return *p; });
    // Once the last task ran, the worker holds none of the earlier ones, so the exception is
    // not shared with it while read here (ThreadSanitizer cannot see its reference count).
    ASSERT_TRUE(isReady(moveOnly));
    EXPECT_EQ(moveOnly.get(), 7);
    ASSERT_TRUE(isReady(value));
    EXPECT_EQ(value.get(), 42);
    ASSERT_TRUE(isReady(failure));
    try
    {
        failure.get();
        // Reached if get() returned normally, which would otherwise pass unnoticed.
        ADD_FAILURE() << "the exception was lost";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "x");
    }
}

TEST(TaskSequencer, DelayedAndRepeatingPushesTakeTwoIdsOtherPushesOne)
{
    utils::TaskSequencer sequencer;
    // The ids in order: this push takes 0 and 1, the plain push 2, the repeating one 3 and 4, and
    // cancel() takes 5, so the last push gets 6. The first id of a pair is the one returned to the
    // caller.
    EXPECT_EQ(sequencer.pushDelayed([] {}, 1h).first, utils::TaskId { 0 });
    sequencer.push([] {});
    const auto repeating = sequencer.pushRepeating([] {}, 1h);
    EXPECT_EQ(repeating, utils::TaskId { 3 });
    sequencer.cancel(repeating);
    EXPECT_EQ(sequencer.pushDelayed([] {}, 1h).first, utils::TaskId { 6 });
}

TEST(TaskSequencer, DelayedTaskRunsAfterLaterImmediateTasksAndNotBeforeItsTime)
{
    constexpr auto delay = 200ms;
    RunLog log;
    utils::TaskSequencer sequencer;
    // Taken before the pushes, so the measured time cannot come out shorter than the delay.
    const auto pushed = Clock::now();
    auto [id, delayed] = sequencer.pushDelayed([&] { log.add("delayed"); }, delay);
    // Declared after the sequencer and therefore destroyed before it. The task shares ownership,
    // so its target remains valid even if the test returns early.
    auto ranAt = std::make_shared<Clock::time_point>();
    sequencer.push([&] { log.add("immediate"); });
    // Has the same delay but is pushed later, and records when a delayed task really ran.
    auto timed = sequencer.pushDelayed([ranAt] { *ranAt = Clock::now(); }, delay).second;
    ASSERT_TRUE(isReady(delayed));
    ASSERT_TRUE(isReady(timed));
    EXPECT_EQ(log.get(), (std::vector<std::string> { "immediate", "delayed" }));
    EXPECT_GE(*ranAt - pushed, delay);
}

TEST(TaskSequencer, DueDelayedTaskQueuesBehindTasksAlreadyWaiting)
{
    RunLog log;
    utils::WaitableEvent release;
    utils::TaskSequencer sequencer;
    // The first task keeps the worker busy past the due time while more tasks queue up; it holds
    // the worker until everything is queued, however slowly this thread runs.
    sequencer.push([&] { release.waitFor(generous); });
    auto delayed = sequencer.pushDelayed([&] { log.add("delayed"); }, 10ms).second;
    sequencer.push([&] { log.add("first waiting"); });
    sequencer.push([&] { log.add("second waiting"); });
    std::this_thread::sleep_for(20ms); // past the due time
    release.notify();
    ASSERT_TRUE(isReady(delayed));
    // Being due gives no priority: the delayed task was due while both others were waiting, and
    // still runs after them.
    EXPECT_EQ(log.get(), (std::vector<std::string> { "first waiting", "second waiting", "delayed" }));
}

TEST(TaskSequencer, DelayedTasksWithEqualDueTimesAllRun)
{
    // Float nanoseconds near the clock's current value are milliseconds apart, so pushes in a
    // row get the same due time.
    std::atomic<int> runs { 0 };
    std::vector<std::future<void>> futures;
    utils::TaskSequencer sequencer;
    for (int i = 0; i < 3; ++i)
        futures.push_back(sequencer.pushDelayed([&] { ++runs; }, std::chrono::duration<float, std::milli>(5)).second);
    for (auto& f : futures)
        ASSERT_TRUE(isReady(f));
    // If pending tasks were stored by due time alone, one would displace another with the same
    // time. The count of 3 shows that none is lost.
    EXPECT_EQ(runs, 3);
}

TEST(TaskSequencer, CancelledDelayedTaskNeverRunsAndReportsABrokenPromise)
{
    std::atomic<bool> ran { false };
    utils::TaskSequencer sequencer;
    auto [id, future] = sequencer.pushDelayed([&] { ran = true; }, 100ms);
    // cancel() returns a future of its own; waiting for it makes sure that the cancellation has
    // been carried out before the task's future is examined.
    auto cancelled = sequencer.cancel(id);
    ASSERT_TRUE(isReady(cancelled));
    EXPECT_TRUE(reportsBrokenPromise(future));
    // Waits 200 ms, well past the 100 ms after which the task would have run.
    waitPast(sequencer, 200ms);
    EXPECT_FALSE(ran);
}

TEST(TaskSequencer, CancelOfAnIdWithoutPendingTaskChangesNothing)
{
    struct Case
    {
        const char* name;
        std::uint64_t offset; // from the delayed task's id
    };
    // A delayed push takes two ids, and the returned one is the first. Offset 1 therefore hits the
    // second, and the repeating task's id starts at offset 2, so neither case names a pending
    // task.
    const Case cases[] = { { "unknown id", 1000 }, { "id of the registration", 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::atomic<int> repeats { 0 };
        utils::TaskSequencer sequencer;
        auto [id, delayed] = sequencer.pushDelayed([] {}, 20ms);
        const auto repeating = sequencer.pushRepeating([&] { ++repeats; }, 1ms);
        auto cancelled = sequencer.cancel(utils::TaskId { id.value + c.offset });
        ASSERT_TRUE(isReady(cancelled));
        EXPECT_NO_THROW(cancelled.get());
        ASSERT_TRUE(isReady(delayed));
        EXPECT_NO_THROW(delayed.get()) << "the delayed task ran";
        // Checks repeatedly until three runs are counted, so a slow machine just takes longer,
        // while the deadline ends the loop if the repeating task has stopped.
        const auto deadline = Clock::now() + generous;
        while (repeats < 3 && Clock::now() < deadline)
            waitPast(sequencer, 5ms);
        EXPECT_GE(repeats, 3) << "the repeating task goes on";
        sequencer.cancel(repeating);
    }
}

TEST(TaskSequencer, RepeatingTaskRunsAtOnceThenOneIntervalAfterEachRunEnds)
{
    constexpr auto interval = 50ms;
    constexpr auto runTime = 30ms;
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
    utils::WaitableEvent thirdRun;
    utils::TaskSequencer sequencer;
    const auto pushed = Clock::now();
    const auto id = sequencer.pushRepeating(
        [&]
        {
            // Copied under the lock and used after it, so the lock is not held while the task
            // sleeps.
            std::size_t runs;
            {
                std::lock_guard lock(mutex);
                starts.push_back(Clock::now());
                runs = starts.size();
            }
            std::this_thread::sleep_for(runTime);
            if (runs == 3)
                thirdRun.notify();
        },
        interval);
    ASSERT_TRUE(thirdRun.waitFor(generous));
    auto cancelled = sequencer.cancel(id);
    ASSERT_TRUE(isReady(cancelled));
    // Read once the cancellation is complete, so a run that began before it is part of the count.
    std::size_t runsAtCancel;
    {
        std::lock_guard lock(mutex);
        runsAtCancel = starts.size();
        EXPECT_LT(starts[0] - pushed, 5s) << "the first run does not wait an interval";
        // The interval counts from the end of a run, so two starts lie at least 30 + 50 = 80 ms
        // apart. With a fixed rate it would be 50 ms.
        EXPECT_GE(starts[1] - starts[0], runTime + interval);
        EXPECT_GE(starts[2] - starts[1], runTime + interval);
    }
    // Three intervals leave ample time for another run to show up if the cancellation had failed.
    waitPast(sequencer, 3 * interval);
    std::lock_guard lock(mutex);
    EXPECT_EQ(starts.size(), runsAtCancel) << "no run after the cancellation";
}

// Cancelling is final however busy the worker was: a run that fell due, or was queued, while
// the worker was busy never starts once cancel() has returned.
TEST(TaskSequencer, RunsAlreadyQueuedNeverStartAfterCancelReturns)
{
    struct Case
    {
        const char* name;
        bool repeating;
    };
    const Case cases[] = { { "delayed", false }, { "repeating", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunLog log;
        utils::WaitableEvent busy;
        utils::WaitableEvent release;
        utils::TaskSequencer sequencer;
        // The worker is held before the task is registered, so no run can start before the
        // cancellation however slowly this thread goes; the run falls due, or is queued, behind it.
        sequencer.push(
            [&]
            {
                // Tells the test that the worker is inside this task. Until then a later push
                // might still find it free.
                busy.notify();
                release.waitFor(generous);
            });
        ASSERT_TRUE(busy.waitFor(generous));
        // The repeating task has its first run queued at once, despite the interval of an hour.
        // The delayed one falls due after 1 ms, during the sleep that follows.
        const auto id = c.repeating ? sequencer.pushRepeating([&] { log.add("run"); }, 1h)
                                    : sequencer.pushDelayed([&] { log.add("run"); }, 1ms).first;
        std::this_thread::sleep_for(5ms);
        // The returned future is not waited for here: the worker is still held, and the test
        // itself has to release it.
        sequencer.cancel(id);
        release.notify();
        waitPast(sequencer, 20ms);
        EXPECT_EQ(log.count("run"), 0u);
    }
}

// No future holds what these throw: each is logged, and the worker goes on with later tasks.
TEST(TaskSequencer, ExceptionsOfPostedRepeatingAndTimeoutTasksAreLoggedAndTheWorkerGoesOn)
{
    // Declared before the sequencer, so it is still there for records that the worker logs until
    // it ends.
    testsupport::LogCapture capture;
    std::atomic<int> repeats { 0 };
    utils::WaitableEvent repeatedAfterThrowing;
    utils::TaskSequencer sequencer("Throwing");
    // post() returns no future, so an exception has no caller to go to.
    sequencer.post([] { throw std::runtime_error("posted failed"); });
    const auto repeating = sequencer.pushRepeating(
        [&]
        {
            // The second run proves that the exception of the first did not end the repetition.
            // The event is signalled before the throw, as nothing after the throw would run.
            if (++repeats == 2)
                repeatedAfterThrowing.notify();
            throw std::runtime_error("tick failed");
        },
        1ms);
    auto timeout = utils::TaskSequencer::createTimeoutDelegate(sequencer);
    utils::WaitableEvent timedOut;
    timeout->restartTimeout(
        [&]
        {
            timedOut.notify();
            throw std::logic_error("time-out failed");
        },
        0s);
    ASSERT_TRUE(repeatedAfterThrowing.waitFor(generous));
    ASSERT_TRUE(timedOut.waitFor(generous));
    // Both events are signalled before the exceptions are thrown, so the messages may not be
    // logged yet at that point. Waiting for the cancellation gives the worker time to finish those
    // runs before the log is read.
    sequencer.cancel(repeating).wait();

    const auto messages = capture.messages("TaskSequencer");
    const auto logged = [&](const std::string& text)
    { return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m == text; }); };
    EXPECT_TRUE(logged("An exception escaped a task on \"Throwing\": posted failed"));
    EXPECT_TRUE(logged("An exception escaped a task on \"Throwing\": tick failed"));
    EXPECT_TRUE(logged("An exception escaped a time-out: time-out failed"));
}

TEST(TaskSequencer, DestructionFinishesTheRunningTaskAndBreaksTheQueuedOnes)
{
    utils::WaitableEvent started;
    utils::WaitableEvent mayFinish;
    std::atomic<bool> finished { false };
    RunLog log;
    auto sequencer = std::make_unique<utils::TaskSequencer>();
    sequencer->push(
        [&]
        {
            started.notify();
            mayFinish.waitFor(generous);
            finished = true;
        });
    std::vector<std::future<void>> queued;
    queued.push_back(sequencer->push([&] { log.add("queued"); }));
    queued.push_back(sequencer->pushDelayed([&] { log.add("delayed"); }, 1h).second);
    sequencer->pushRepeating([&] { log.add("repeating"); }, 1h);
    // The first task must really be running before the destruction starts; if it were still
    // queued, it could be dropped like the others.
    ASSERT_TRUE(started.waitFor(generous));

    // Destruction blocks until the running task ends, so it needs a thread of its own. That
    // thread's id lets the test see when it has gone to sleep in the destructor.
    std::promise<pid_t> destroyerId;
    std::thread destroyer(
        [&]
        {
            destroyerId.set_value(::gettid());
            sequencer.reset();
        });
    // Let the running task end only once the destructor waits for it.
    EXPECT_TRUE(threadinspection::waitUntilThreadSleeps(destroyerId.get_future().get(), generous));
    mayFinish.notify();
    destroyer.join();

    EXPECT_TRUE(finished);
    // Neither the queued, the delayed nor the repeating task may run during destruction, although
    // the repeating one would have had its first run at once.
    EXPECT_TRUE(log.get().empty());
    for (auto& f : queued)
        EXPECT_TRUE(reportsBrokenPromise(f));
}

TEST(TaskSequencer, DestroyedByItsOwnTaskFinishesThatTaskAndBreaksTheQueuedOnes)
{
    // The last owner of a device may let go inside one of the device's own tasks.
    RunLog log;
    utils::WaitableEvent proceed;
    std::promise<pid_t> workerId;
    auto sequencer = std::make_unique<utils::TaskSequencer>("Self Destroy");
    sequencer->push(
        [&]
        {
            workerId.set_value(::gettid());
            // Holds the task until the test has pushed the two others, as the sequencer is gone
            // after that.
            proceed.wait();
            // Runs the destructor on the worker itself. A thread cannot join itself, so the
            // destructor must not wait for the worker here. The next line still uses this task's
            // captures, so the task has to stay alive although its sequencer is destroyed.
            sequencer.reset();
            log.add("after destruction");
        });
    auto queued = sequencer->push([&] { log.add("queued"); });
    auto delayed = sequencer->pushDelayed([&] { log.add("delayed"); }, 1h).second;
    const pid_t worker = workerId.get_future().get();
    proceed.notify();

    // Read the broken promises only once the worker has let go of them, so that their exception
    // is not shared with it (ThreadSanitizer cannot see the exception's reference count).
    EXPECT_TRUE(threadinspection::waitUntilThreadEnds(worker, generous)) << "the worker leaves after the task";
    EXPECT_EQ(log.get(), std::vector<std::string> { "after destruction" });
    EXPECT_TRUE(reportsBrokenPromise(queued));
    EXPECT_TRUE(reportsBrokenPromise(delayed));
}

TEST(TaskSequencer, TasksMayPushToTheirOwnSequencer)
{
    RunLog log;
    utils::TaskSequencer sequencer;
    std::promise<void> done;
    sequencer.push(
        [&]
        {
            sequencer.push([&] { log.add("follow-up"); });
            // Signals the end from a delayed task, behind the follow-up in the queue, so that the
            // log is complete when the test reads it.
            sequencer.pushDelayed([&] { done.set_value(); }, 1ms);
            // Logged after the two pushes, and still first: a task pushed from inside a task waits
            // until the running one has ended.
            log.add("first");
        });
    auto future = done.get_future();
    ASSERT_TRUE(isReady(future));
    EXPECT_EQ(log.get(), (std::vector<std::string> { "first", "follow-up" }));
}

TEST(TimeoutDelegate, RestartReplacesAndCancelAndDestructionRemoveThePendingTimeout)
{
    RunLog log;
    std::mutex mutex;
    Clock::time_point restartedAt;
    Clock::time_point firedAt;
    utils::WaitableEvent fired;
    utils::TaskSequencer sequencer;

    // Three delegates share one sequencer, and each keeps a time-out of its own: cancelling or
    // destroying one must not affect the others.
    auto restarted = utils::TaskSequencer::createTimeoutDelegate(sequencer);
    auto cancelled = utils::TaskSequencer::createTimeoutDelegate(sequencer);
    auto destroyed = utils::TaskSequencer::createTimeoutDelegate(sequencer);

    const auto onRestarted = [&]
    {
        std::lock_guard lock(mutex);
        firedAt = Clock::now();
        log.add("restarted");
        fired.notify();
    };
    restarted->restartTimeout(onRestarted, 1s);
    cancelled->restartTimeout([&] { log.add("cancelled"); }, 1s);
    cancelled->cancelTimeout();
    destroyed->restartTimeout([&] { log.add("destroyed"); }, 1s);
    // Destroying the delegate while its time-out is pending must remove the time-out as well.
    destroyed.reset();

    std::this_thread::sleep_for(300ms); // the gap between the two restarts
    {
        std::lock_guard lock(mutex);
        // Taken before the restart, so the time measured from it includes the full second.
        restartedAt = Clock::now();
    }
    restarted->restartTimeout(onRestarted, 1s);

    ASSERT_TRUE(fired.waitFor(generous));
    waitPast(sequencer, 100ms);
    std::lock_guard lock(mutex);
    // The first time-out would have fired about 0.7 s after the restart: it was due at 1 s, and
    // the restart came at 0.3 s. A full second shows that it was replaced.
    EXPECT_GE(firedAt - restartedAt, 1s);
    EXPECT_EQ(log.count("restarted"), 1u);
    EXPECT_EQ(log.count("cancelled"), 0u);
    EXPECT_EQ(log.count("destroyed"), 0u) << "a destroyed owner of the callback would be called";
}

TEST(TimeoutDelegate, AGuardedTimeoutRunsOnlyWhileItsOwnerLives)
{
    RunLog log;
    utils::WaitableEvent busy;
    utils::WaitableEvent release;
    utils::TaskSequencer sequencer;
    auto owner = std::make_shared<int>(0);
    const std::weak_ptr<int> weakOwner = owner;
    // The guard gives back a pointer to the owner, or null once the owner is gone. Holding only a
    // weak pointer, it does not itself keep the owner alive; the returned pointer does, for as
    // long as it is held.
    const utils::TaskSequencer::Guard guard = [weakOwner] { return std::shared_ptr<const void>(weakOwner.lock()); };
    auto kept = utils::TaskSequencer::createTimeoutDelegate(sequencer, guard);
    auto orphaned = utils::TaskSequencer::createTimeoutDelegate(sequencer, guard);

    kept->restartTimeout([&] { log.add("kept"); }, 0s);
    // Lets the first time-out run while the owner still lives.
    waitPast(sequencer, 10ms);
    // The owner goes before the time-out can run.
    sequencer.push(
        [&]
        {
            busy.notify();
            release.waitFor(generous);
        });
    ASSERT_TRUE(busy.waitFor(generous));
    // The owner is alive when this time-out starts and gone when it could run, as the worker is
    // held in between. The guard must therefore be asked when the time-out runs, not when it is
    // started.
    orphaned->restartTimeout([&] { log.add("orphaned"); }, 0s);
    // Releases the last strong reference; the guards hold weak ones.
    owner.reset();
    release.notify();
    waitPast(sequencer, 10ms);
    EXPECT_EQ(log.get(), std::vector<std::string> { "kept" });
}

TEST(WorkerThread, AnExceptionOfTheWorkIsLoggedAndTheThreadGoesOn)
{
    testsupport::LogCapture capture;
    std::atomic<int> calls { 0 };
    utils::WaitableEvent calledAgain;
    utils::WorkerThread worker("Throwing Worker");
    worker.start(
        [&]() -> utils::WorkerThread::WorkResult
        {
            // The first call throws and the second succeeds. The test does nothing to bring on the
            // second call, so the thread must call the work again by itself after an exception.
            if (++calls == 1)
                throw std::runtime_error("work failed");
            calledAgain.notify();
            return utils::WorkerThread::WaitingForMoreWork {};
        });
    ASSERT_TRUE(calledAgain.waitFor(generous));
    // Stops the worker before the messages are read, so no more calls are made while they are
    // compared.
    worker.stop();
    EXPECT_EQ(capture.messages("WorkerThread"),
        std::vector<std::string> { "An exception escaped the work of \"Throwing Worker\": work failed" });
}

TEST(TimeoutDelegate, CancelWithoutPendingTimeoutPushesNothing)
{
    utils::TaskSequencer sequencer;
    auto delegate = utils::TaskSequencer::createTimeoutDelegate(sequencer);
    delegate->cancelTimeout();
    // Ids are handed out in the order of pushes, so getting the first id, 0, proves that
    // cancelTimeout() pushed nothing.
    EXPECT_EQ(sequencer.pushDelayed([] {}, 1h).first, utils::TaskId { 0 });
}

TEST(TaskSequencerTimer, PushesPeriodicallyToTheSequencerUntilStopped)
{
    constexpr auto period = 50ms;
    std::atomic<int> calls { 0 };
    std::atomic<bool> onWorker { true };
    utils::WaitableEvent thirdCall;
    utils::TaskSequencer sequencer;
    // Asks the worker for its thread id, to compare with the thread that later runs the timer's
    // callback.
    auto workerFuture = sequencer.push([] { return std::this_thread::get_id(); });
    ASSERT_TRUE(isReady(workerFuture));
    const auto worker = workerFuture.get();

    // Declared after the sequencer it refers to, so it is destroyed first.
    utils::TaskSequencerTimer timer(sequencer);
    const auto start = Clock::now();
    timer.start(period,
        [&]
        {
            // Once false it stays false, so a single call on another thread is enough to fail the
            // test.
            onWorker = onWorker && std::this_thread::get_id() == worker;
            if (++calls == 3)
                thirdCall.notify();
        });
    ASSERT_TRUE(thirdCall.waitFor(generous));
    timer.stop();
    // The first call comes after one period, not at once as with pushRepeating(), so three calls
    // take at least 150 ms.
    EXPECT_GE(Clock::now() - start, 3 * period);
    EXPECT_TRUE(onWorker);

    // A call that the timer pushed just before stop() may still be waiting in the queue. The first
    // wait lets it run, and the count taken after it must then hold through the second.
    waitPast(sequencer, 3 * period);
    const int afterStop = calls;
    waitPast(sequencer, 3 * period);
    EXPECT_EQ(calls, afterStop);
}

TEST(TaskSequencerTimer, SingleShotPushesOnceAfterTheDelay)
{
    constexpr auto delay = 50ms;
    std::atomic<int> calls { 0 };
    utils::WaitableEvent called;
    Clock::time_point calledAt;
    utils::TaskSequencer sequencer;
    utils::TaskSequencerTimer timer(sequencer);
    const auto start = Clock::now();
    timer.singleShotTimerStart(delay,
        [&]
        {
            // Records the time of the first call alone, so an unwanted repeat could not change it.
            // It is written before the event is signalled and read after the wait, so it needs no
            // lock.
            if (++calls == 1)
                calledAt = Clock::now();
            called.notify();
        });
    ASSERT_TRUE(called.waitFor(generous));
    // Four times the delay would be enough for a repeating timer to call again.
    waitPast(sequencer, 4 * delay);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(calledAt - start, delay);
}

} // namespace

} // namespace taskSequencerTests
