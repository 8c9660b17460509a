#pragma once

// A thread that drives a work function: the function says whether more work is ready now,
// at a later time, or only after the next notify(). Owned and stopped by one owner; notify()
// may come from any thread.

#include "utils/Thread.h"

#include <chrono>
#include <functional>
#include <string>
#include <variant>

namespace utils
{

class WorkerThread
{
public:
    struct ReadyNow
    {
    };

    struct ReadyLater
    {
        std::chrono::steady_clock::time_point time;
    };

    struct WaitingForMoreWork
    {
    };

    using WorkResult = std::variant<ReadyNow, ReadyLater, WaitingForMoreWork>;

    explicit WorkerThread(std::string name);

    // Calls work until stopped: again at once after ReadyNow, after the time or a notify()
    // after ReadyLater, after a notify() after WaitingForMoreWork. An exception work throws is
    // logged with the thread's name and the thread goes on as after ReadyNow.
    void start(const std::function<WorkResult()>& work);

    void notify() const { thread.notify(); }

    void stop() { thread.stop(); }

    bool isCurrentThread() const noexcept { return thread.isCurrentThread(); }

private:
    WorkResult runLogged(const std::function<WorkResult()>& work) const;

    const std::string name;
    Thread thread;
};

} // namespace utils
