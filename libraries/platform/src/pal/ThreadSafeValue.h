#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace Pal
{

// A value with its own lock and condition variable, so that one thread can wait for another to
// move it on (an acknowledgement, a transfer that has ended). Any thread.
template <typename T>
class ThreadSafeValue
{
public:
    explicit ThreadSafeValue(T initial = T {})
        : value(std::move(initial))
    {
    }

    // Waiters are woken under the lock: a waiter that then destroys the value cannot do so before
    // the setter has let go of it.
    void set(T newValue)
    {
        std::lock_guard lock(mutex);
        value = std::move(newValue);
        changed.notify_all();
    }

    T exchange(T newValue)
    {
        std::lock_guard lock(mutex);
        T previous = std::exchange(value, std::move(newValue));
        changed.notify_all();
        return previous;
    }

    // Stores desired only when the value equals expected; returns whether it did.
    bool compareAndSet(const T& expected, T desired)
    {
        std::lock_guard lock(mutex);
        if (! (value == expected))
            return false;
        value = std::move(desired);
        changed.notify_all();
        return true;
    }

    T get() const
    {
        std::lock_guard lock(mutex);
        return value;
    }

    // Waits until the predicate holds for the value or the time-out passes; returns whether it
    // held and the value at return.
    template <typename Predicate>
    std::pair<bool, T> waitForMatchingCondition(Predicate predicate, std::chrono::milliseconds timeout) const
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::unique_lock lock(mutex);
        const bool held = changed.wait_until(lock, deadline, [&] { return predicate(value); });
        return { held, value };
    }

    std::pair<bool, T> waitForMatchingValue(const T& expected, std::chrono::milliseconds timeout) const
    {
        return waitForMatchingCondition([&](const T& v) { return v == expected; }, timeout);
    }

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    T value;
};

} // namespace Pal
