#pragma once

// Work handed to an event loop from other threads. Tasks run on the loop's thread in the order
// they were added; only the first task of a burst wakes the loop, and the loop takes the whole
// burst out under the lock in one move, so no task runs while the lock is held. Once the queue is
// closed no task added afterwards ever runs.

#include <uv.h>

#include <functional>
#include <mutex>
#include <vector>

namespace libuv
{

// One heap-allocated wake-up handle whose data points back to its owner: an eventfd that the loop
// watches. Unlike libuv's own async handle, the woken loop never spins waiting for the thread
// that woke it to return from the write, which on a busy machine it can do for longer than the
// work takes. The handle outlives the owner when the owner goes while the loop still runs: the
// loop closes and frees it.
class async
{
public:
    // On the loop's thread, or before the loop runs.
    explicit async(uv_loop_t& loop);
    virtual ~async();
    async(const async&) = delete;
    async& operator=(const async&) = delete;

protected:
    // The work to do when woken, on the loop's thread.
    virtual void run() = 0;
    // Wakes the loop; false once the handle is gone. Any thread.
    bool wake();
    // Detaches the handle and closes it; later wake-ups do nothing. The loop's thread, or any
    // thread once the loop has stopped for good.
    void close_handle();

private:
    struct wake_handle;
    static void on_wake(uv_poll_t* poll, int status, int events);

    mutable std::mutex handle_mutex;
    wake_handle* handle = nullptr;
};

class work_queue : public async
{
public:
    using task = std::function<void()>;

    explicit work_queue(uv_loop_t& loop);
    ~work_queue() override;

    // Any thread. False, and the task is dropped, once the queue is closed.
    bool add(task work);
    // Any thread: the tasks in one go, so that one run of the loop takes them all. False, and
    // they are dropped, once the queue is closed.
    bool add_burst(std::vector<task> burst);
    // The loop's thread: no task runs any more, the pending ones are dropped.
    void close();
    bool is_closed() const;

protected:
    void run() override;

private:
    mutable std::mutex mutex;
    std::vector<task> pending;
    bool closed = false;
};

} // namespace libuv
