#include "utils/WaitableEvent.h"

namespace utils
{

void WaitableEvent::notify() const
{
    // Woken under the mutex: a waiter that owns the event may destroy it as soon as its wait
    // returns, which cannot happen before the notifier lets go of the mutex.
    std::lock_guard lock(mutex);
    signalled = true;
    condition.notify_one();
}

void WaitableEvent::wait() const
{
    std::unique_lock lock(mutex);
    condition.wait(lock, [this] { return signalled; });
    signalled = false;
}

bool WaitableEvent::waitUntil(const TimePoint& timePoint) const
{
    std::unique_lock lock(mutex);
    // On a time-out the predicate is read once more, so a signal that raced the clock counts.
    const bool wasSignalled = condition.wait_until(lock, timePoint, [this] { return signalled; });
    signalled = false;
    return wasSignalled;
}

bool WaitableEvent::waitFor(const std::chrono::duration<double>& duration) const
{
    return waitUntil(std::chrono::steady_clock::now() + duration);
}

void WaitableEvent::reset() const
{
    std::lock_guard lock(mutex);
    signalled = false;
}

} // namespace utils
