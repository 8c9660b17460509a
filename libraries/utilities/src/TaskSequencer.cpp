#include "utils/TaskSequencer.h"

#include "utils/Log.h"
#include "utils/ThreadSafeQueue.h"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace utils
{

TaskSequencer::Task::Task(TaskId id, std::function<void()> function)
    : id(id)
    , storage(StdFunctionStorage { std::move(function) })
{
}

TaskSequencer::Task::Task(TaskId id, std::shared_ptr<void> object, void (*invoke)(void*))
    : id(id)
    , storage(TypeErasedTaskStorage { std::move(object), invoke })
{
}

void TaskSequencer::Task::run()
{
    if (auto* stored = std::get_if<StdFunctionStorage>(&storage))
        stored->function();
    else
    {
        auto& erased = std::get<TypeErasedTaskStorage>(storage);
        erased.invoke(erased.object.get());
    }
}

namespace
{

// What escaped is described only when something did: naming the task for every run cost a
// formatted string per task.
template <typename Describe, typename F>
void logEscapingException(Describe&& what, F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        log::error("TaskSequencer", fmt::format("An exception escaped {}: {}", what(), e.what()));
    }
    catch (...)
    {
        log::error("TaskSequencer", fmt::format("A non-standard exception escaped {}", what()));
    }
}

struct EarlierDue
{
    bool operator()(const TaskSequencer::DelayedTask& a, const TaskSequencer::DelayedTask& b) const
    {
        return a.due < b.due;
    }
};

} // namespace

struct TaskSequencer::Loop
{
    explicit Loop(std::string name)
        : name(name)
        , worker(std::move(name))
    {
    }

    TaskId takeId() { return TaskId { counter.fetch_add(1) }; }

    void append(Task task)
    {
        immediate.push(std::move(task));
        worker.notify();
    }

    WorkerThread::WorkResult runNextTask();
    void runLogged(Task& task);
    void removeTask(TaskId id);

    // The ids of the delayed and repeating tasks that may still run. cancel() takes an id out at
    // once, from any thread; a run checks its id as it starts, so a run that fell due while the
    // worker was busy and waits in the queue is skipped too.
    void makeLive(TaskId id)
    {
        std::lock_guard lock(liveMutex);
        live.insert(id);
    }
    bool isLive(TaskId id) const
    {
        std::lock_guard lock(liveMutex);
        return live.contains(id);
    }
    // Whether the id was live; it is not afterwards.
    bool takeLive(TaskId id)
    {
        std::lock_guard lock(liveMutex);
        return live.erase(id) != 0;
    }

    const std::string name;
    mutable std::mutex liveMutex;
    std::unordered_set<TaskId> live;

    // Destroyed in reverse: the worker stops before any unrun task is destroyed.
    ThreadSafeQueue<Task> immediate;
    std::multiset<DelayedTask, EarlierDue> delayed; // worker thread only
    std::unordered_map<TaskId, RepeatingTask> repeating; // worker thread only
    std::atomic<std::uint64_t> counter { 0 };
    WorkerThread worker;
};

WorkerThread::WorkResult TaskSequencer::Loop::runNextTask()
{
    if (std::optional<Task> task = immediate.pop())
    {
        runLogged(*task);
        if (! repeating.empty())
        {
            // Measured from the end of this run, so a slow run pushes the next one back.
            if (const auto found = repeating.find(task->getId()); found != repeating.end())
                delayed.insert(
                    DelayedTask { std::move(*task), std::chrono::steady_clock::now() + found->second.interval });
        }
    }

    // Due entries join the back of the queue, behind the tasks already waiting there.
    while (! delayed.empty() && delayed.begin()->due <= std::chrono::steady_clock::now())
        immediate.push(std::move(delayed.extract(delayed.begin()).value().task));

    if (immediate.size() != 0)
        return WorkerThread::ReadyNow {};
    if (! delayed.empty())
        return WorkerThread::ReadyLater { delayed.begin()->due };
    return WorkerThread::WaitingForMoreWork {};
}

// The thread's edge: nothing above the worker could hear the exception, and the tasks behind
// this one must still run.
void TaskSequencer::Loop::runLogged(Task& task)
{
    logEscapingException([this] { return fmt::format("a task on \"{}\"", name); }, [&] { task.run(); });
}

void TaskSequencer::Loop::removeTask(TaskId id)
{
    for (auto entry = delayed.begin(); entry != delayed.end(); ++entry)
    {
        if (entry->task.getId() == id)
        {
            delayed.erase(entry);
            break;
        }
    }
    repeating.erase(id);
}

TaskSequencer::TaskSequencer()
    : TaskSequencer("Task Sequencer")
{
}

TaskSequencer::TaskSequencer(std::string name)
    : loop(std::make_shared<Loop>(std::move(name)))
{
    // The worker's function holds the loop too: when the last owner lets go inside a task,
    // the loop lives on until that task has returned and the worker has left.
    loop->worker.start([loop = loop] { return loop->runNextTask(); });
}

TaskSequencer::~TaskSequencer()
{
    // Joins the worker, except on the worker itself, where it only asks it to leave after the
    // running task; the loop and its unrun tasks then go with the worker's function.
    loop->worker.stop();
}

void TaskSequencer::enqueue(std::shared_ptr<void> object, void (*invoke)(void*)) const
{
    loop->append(Task(loop->takeId(), std::move(object), invoke));
}

void TaskSequencer::post(std::function<void()> f) const
{
    loop->append(Task(loop->takeId(), std::move(f)));
}

bool TaskSequencer::isCurrentThread() const noexcept
{
    return loop->worker.isCurrentThread();
}

TaskId TaskSequencer::pushDelayedTask(std::function<void()> function, std::chrono::steady_clock::time_point due) const
{
    const TaskId id = loop->takeId();
    loop->makeLive(id);
    DelayedTask delayed { Task(id,
                              [loop = loop.get(), id, function = std::move(function)]
                              {
                                  if (loop->takeLive(id))
                                      function();
                              }),
        due };
    // The delayed set belongs to the worker, so the entry goes in through the queue.
    loop->append(Task(loop->takeId(), [loop = loop.get(), delayed] { loop->delayed.insert(delayed); }));
    return id;
}

TaskId TaskSequencer::pushRepeatingTask(std::function<void()> function, std::chrono::nanoseconds interval) const
{
    const TaskId id = loop->takeId();
    loop->makeLive(id);
    RepeatingTask repeating { Task(id,
                                  [loop = loop.get(), id, function = std::move(function)]
                                  {
                                      if (loop->isLive(id))
                                          function();
                                  }),
        interval };
    loop->append(Task(loop->takeId(),
        [loop = loop.get(), repeating]
        {
            if (! loop->isLive(repeating.task.getId()))
                return;
            loop->repeating.insert_or_assign(repeating.task.getId(), repeating);
            loop->immediate.push(repeating.task);
        }));
    return id;
}

std::future<void> TaskSequencer::cancel(TaskId id) const
{
    loop->takeLive(id);
    return push([loop = loop.get(), id] { loop->removeTask(id); });
}

namespace
{

class TaskSequencerTimeoutDelegate final : public TaskSequencer::TimeoutDelegate
{
public:
    TaskSequencerTimeoutDelegate(const TaskSequencer& sequencer, TaskSequencer::Guard guard)
        : sequencer(sequencer)
        , guard(std::move(guard))
    {
    }

    ~TaskSequencerTimeoutDelegate() override { cancelTimeout(); }

    void restartTimeout(std::function<void()> onTimeout, std::chrono::seconds timeout) override
    {
        cancelTimeout();
        pending = sequencer
                      .pushDelayed(
                          [guard = guard, onTimeout = std::move(onTimeout)]
                          {
                              const auto owner = guard ? guard() : nullptr;
                              if (guard != nullptr && owner == nullptr)
                                  return;
                              // Nobody holds the future of a time-out: the exception would vanish.
                              logEscapingException([] { return std::string_view("a time-out"); }, onTimeout);
                          },
                          timeout)
                      .first;
    }

    // After the time-out has fired the id stays: cancelling it again does nothing.
    void cancelTimeout() override
    {
        if (! pending)
            return;
        sequencer.cancel(*pending);
        pending.reset();
    }

private:
    const TaskSequencer& sequencer;
    const TaskSequencer::Guard guard;
    std::optional<TaskId> pending;
};

} // namespace

std::unique_ptr<TaskSequencer::TimeoutDelegate> TaskSequencer::createTimeoutDelegate(
    const TaskSequencer& sequencer, Guard guard)
{
    return std::make_unique<TaskSequencerTimeoutDelegate>(sequencer, std::move(guard));
}

} // namespace utils
