#pragma once

// An auto-reset event with room for one pending signal: a notification sets the flag, a
// completed wait clears it, and notifications are not counted. The flag lives under the
// event's mutex, so a notification between a waiter's last look at its work and its wait is
// never lost. Any thread may notify; any thread may wait.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace utils
{

class WaitableEvent
{
public:
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, std::chrono::duration<double>>;

    WaitableEvent() = default;
    WaitableEvent(const WaitableEvent&) = delete;
    WaitableEvent& operator=(const WaitableEvent&) = delete;

    void notify() const;

    // Returns at once when the flag is set; otherwise blocks until it is. Clears the flag.
    void wait() const;

    // Returns whether the event was signalled: true for a signal, false when the wait timed out.
    // Clears the flag in every case.
    bool waitUntil(const TimePoint& timePoint) const;
    bool waitFor(const std::chrono::duration<double>& duration) const;

    void reset() const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable condition;
    mutable bool signalled = false;
};

} // namespace utils
