#pragma once

// A serial executor: one named worker thread runs every task pushed to it, one at a time, in
// the order the tasks entered its queue. Besides immediate tasks it runs delayed tasks (once,
// at or after a due time) and repeating tasks (again one interval after the end of each run,
// until cancelled). Every operation may be called from any thread, including from the
// sequencer's own tasks; only the worker thread runs tasks and touches the delayed and
// repeating bookkeeping. An exception that leaves a task with no future to hold it (a posted,
// repeating or time-out task) is caught on the worker and logged with the sequencer's name; the
// worker goes on.

#include "utils/WorkerThread.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace utils
{

// A task number, unique within one sequencer.
struct TaskId
{
    std::uint64_t value = 0;

    friend bool operator==(const TaskId&, const TaskId&) = default;
};

} // namespace utils

template <>
struct std::hash<utils::TaskId>
{
    std::size_t operator()(const utils::TaskId& id) const noexcept { return std::hash<std::uint64_t> {}(id.value); }
};

namespace utils
{

class TaskSequencer
{
public:
    class Task
    {
    public:
        struct StdFunctionStorage
        {
            std::function<void()> function;
        };

        // Lets a move-only callable (a packaged task) sit in a copyable Task: copies share
        // the object.
        struct TypeErasedTaskStorage
        {
            std::shared_ptr<void> object;
            void (*invoke)(void*);
        };

        Task(TaskId id, std::function<void()> function);
        Task(TaskId id, std::shared_ptr<void> object, void (*invoke)(void*));

        void run();
        TaskId getId() const { return id; }

    private:
        TaskId id;
        std::variant<StdFunctionStorage, TypeErasedTaskStorage> storage;
    };

    struct DelayedTask
    {
        Task task;
        std::chrono::steady_clock::time_point due;
    };

    struct RepeatingTask
    {
        Task task;
        std::chrono::nanoseconds interval;
    };

    // A restartable one-shot time-out whose callback runs as a delayed task of a sequencer.
    // Cancelling is final: once cancelTimeout() or a restart has returned, or the delegate is
    // destroyed, the callback replaced never runs (one already running finishes).
    class TimeoutDelegate
    {
    public:
        virtual ~TimeoutDelegate() = default;
        virtual void restartTimeout(std::function<void()> onTimeout, std::chrono::seconds timeout) = 0;
        virtual void cancelTimeout() = 0;
    };

    TaskSequencer();
    explicit TaskSequencer(std::string name);

    // Lets a running task finish, starts no other, then destroys the queued, delayed and
    // repeating tasks unrun: the futures of queued tasks report a broken promise. May run
    // inside one of the sequencer's own tasks.
    ~TaskSequencer();

    TaskSequencer(const TaskSequencer&) = delete;
    TaskSequencer& operator=(const TaskSequencer&) = delete;

    // Queues f to run after every task already queued. The future holds its result or the
    // exception it threw; dropping the future neither waits nor cancels.
    template <typename F>
    auto push(F&& f) const -> std::future<std::invoke_result_t<std::decay_t<F>&>>
    {
        using Result = std::invoke_result_t<std::decay_t<F>&>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(f));
        auto future = task->get_future();
        enqueue(std::move(task), [](void* object) { (*static_cast<std::packaged_task<Result()>*>(object))(); });
        return future;
    }

    // Queues f like push() for a caller that wants no result: an exception f throws is logged.
    void post(std::function<void()> f) const;

    // Runs f once, no earlier than delay after this call, queued behind the tasks waiting
    // when it becomes due. Returns the id that cancel() takes; a cancelled task's future
    // reports a broken promise.
    template <typename F, typename Rep, typename Period>
    std::pair<TaskId, std::future<void>> pushDelayed(F&& f, std::chrono::duration<Rep, Period> delay) const
    {
        auto task = std::make_shared<std::packaged_task<void()>>(std::forward<F>(f));
        auto future = task->get_future();
        const auto due = std::chrono::time_point_cast<std::chrono::steady_clock::duration>(
            std::chrono::steady_clock::now() + delay);
        const TaskId id = pushDelayedTask([task] { (*task)(); }, due);
        return { id, std::move(future) };
    }

    // Runs f as soon as the queue reaches it, then again interval (truncated to whole
    // nanoseconds) after the end of each run, until cancelled. An exception f throws is logged
    // and the next run comes as usual.
    template <typename F, typename Rep, typename Period>
    TaskId pushRepeating(F&& f, std::chrono::duration<Rep, Period> interval) const
    {
        return pushRepeatingTask(
            std::function<void()>(std::forward<F>(f)), std::chrono::duration_cast<std::chrono::nanoseconds>(interval));
    }

    // Once this returns, the delayed or repeating task with that id never starts again, even a
    // run already due and waiting in the queue behind a busy task; a run already going on
    // finishes. The future is ready once the task's storage is released (a delayed task's
    // future then reports a broken promise). An unknown id changes nothing.
    std::future<void> cancel(TaskId id) const;

    // Whether the caller runs on this sequencer's worker: a call that waits for the sequencer
    // would wait for itself there.
    bool isCurrentThread() const noexcept;

    // Holds the object a callback touches for the callback's run, or gives nothing when the
    // object is gone: the callback is then skipped.
    using Guard = std::function<std::shared_ptr<const void>()>;

    // With a guard, each callback runs only while the guard gives its owner.
    static std::unique_ptr<TimeoutDelegate> createTimeoutDelegate(const TaskSequencer& sequencer, Guard guard = {});

private:
    // The queues and the worker, shared with the worker's own function so that they outlive a
    // sequencer destroyed by one of its own tasks until that task has returned.
    struct Loop;

    void enqueue(std::shared_ptr<void> object, void (*invoke)(void*)) const;
    TaskId pushDelayedTask(std::function<void()> function, std::chrono::steady_clock::time_point due) const;
    TaskId pushRepeatingTask(std::function<void()> function, std::chrono::nanoseconds interval) const;

    std::shared_ptr<Loop> loop;
};

} // namespace utils
