#pragma once

// A named thread with a cooperative exit flag and an event to sleep on. The owner starts and
// stops it from any thread; the thread's function polls shouldExit() and sleeps with wait()
// or waitUntil(), which stop() interrupts.

#include "utils/WaitableEvent.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace utils
{

class Thread
{
public:
    // The operating system keeps at most 15 bytes of a thread name; the thread gets the first
    // 15 bytes of this one. An empty name leaves the name the thread inherits.
    explicit Thread(std::string name);

    // Stops it; called on the thread itself (which only happens when the function has
    // returned and its captures are being released) the thread is detached instead of joined.
    ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Stops and joins a previous run, then runs function on a new thread. Throws the
    // std::system_error "thread constructor failed" when the system refuses a thread; the
    // Thread then stays idle. Must not be called from the thread's own function.
    void start(std::function<void()> function);

    // Sets the exit flag and wakes the thread, then joins it. Called from the thread itself it
    // only sets the flag and wakes; a later stop(), start() or the destructor joins.
    void stop();

    void notify() const { event.notify(); }
    void wait() const { event.wait(); }
    // Whether it was woken (by notify() or stop()) before the time came.
    bool waitUntil(const WaitableEvent::TimePoint& timePoint) const { return event.waitUntil(timePoint); }

    bool shouldExit() const { return exitFlag.load(); }

    // Whether the caller runs inside this thread's function.
    bool isCurrentThread() const noexcept;

private:
    const std::string name;
    std::thread thread;
    std::mutex startStopMutex;
    std::atomic<bool> exitFlag { false };
    WaitableEvent event;
};

} // namespace utils
