#pragma once

// A first-in, first-out queue that any thread may use: every operation holds the queue's
// mutex for its whole duration and no longer.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace utils
{

template <typename T>
class ThreadSafeQueue
{
public:
    void push(T&& value)
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(value));
    }

    void push(const T& value)
    {
        std::lock_guard lock(mutex);
        queue.push_back(value);
    }

    // The front element moved out of the queue, or nothing when the queue is empty.
    std::optional<T> pop()
    {
        std::lock_guard lock(mutex);
        if (queue.empty())
            return std::nullopt;
        std::optional<T> front(std::move(queue.front()));
        queue.pop_front();
        return front;
    }

    std::size_t size() const
    {
        std::lock_guard lock(mutex);
        return queue.size();
    }

private:
    std::deque<T> queue;
    mutable std::mutex mutex;
};

} // namespace utils
