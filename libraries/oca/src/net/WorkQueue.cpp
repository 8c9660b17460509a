#include "libuv/WorkQueue.h"

#include "utils/Log.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace libuv
{

// The poll handle and the eventfd it watches, freed together once the loop has closed the handle.
struct async::wake_handle
{
    uv_poll_t poll {};
    int fd = -1;
};

async::async(uv_loop_t& loop)
{
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(std::string("Creating the wake-up event failed: ") + std::strerror(errno));
    auto created = std::make_unique<wake_handle>();
    created->fd = fd;
    if (const auto status = uv_poll_init(&loop, &created->poll, fd); status != 0)
    {
        ::close(fd);
        throw std::runtime_error(std::string("Creating the wake-up handle failed: ") + uv_strerror(status));
    }
    created->poll.data = this;
    handle = created.release();
    if (const auto status = uv_poll_start(&handle->poll, UV_READABLE, &async::on_wake); status != 0)
    {
        close_handle();
        throw std::runtime_error(std::string("Watching the wake-up event failed: ") + uv_strerror(status));
    }
}

async::~async()
{
    close_handle();
}

bool async::wake()
{
    std::lock_guard lock(handle_mutex);
    if (handle == nullptr)
        return false;
    // Wakes the loop without waiting for it; wake-ups before it reads the event count as one.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(handle->fd, &one, sizeof(one));
    return true;
}

void async::close_handle()
{
    wake_handle* closing = nullptr;
    {
        std::lock_guard lock(handle_mutex);
        closing = std::exchange(handle, nullptr);
    }
    if (closing == nullptr)
        return;
    closing->poll.data = nullptr;
    uv_close(reinterpret_cast<uv_handle_t*>(&closing->poll),
        [](uv_handle_t* closed)
        {
            // The poll handle is the first member: the handle's address is its holder's.
            auto* const holder = reinterpret_cast<wake_handle*>(closed);
            ::close(holder->fd);
            delete holder;
        });
}

void async::on_wake(uv_poll_t* poll, int, int)
{
    // Read before the work is taken: a wake-up that comes meanwhile stays for the next turn. The
    // owner detaches the handle only in the step that closes it, which stops the poll; a call
    // without an owner takes nothing.
    std::uint64_t count = 0;
    [[maybe_unused]] const auto taken = ::read(reinterpret_cast<wake_handle*>(poll)->fd, &count, sizeof(count));
    if (auto* const self = static_cast<async*>(poll->data))
        self->run();
}

work_queue::work_queue(uv_loop_t& loop)
    : async(loop)
{
}

work_queue::~work_queue()
{
    close();
}

bool work_queue::add(task work)
{
    std::vector<task> burst;
    burst.push_back(std::move(work));
    return add_burst(std::move(burst));
}

bool work_queue::add_burst(std::vector<task> burst)
{
    if (burst.empty())
        return ! is_closed();
    bool first = false;
    {
        std::lock_guard lock(mutex);
        if (closed)
            return false;
        first = pending.empty();
        pending.insert(pending.end(), std::make_move_iterator(burst.begin()), std::make_move_iterator(burst.end()));
    }
    // A burst wakes the loop once: the run that follows takes every task queued by then.
    if (first)
        wake();
    return true;
}

void work_queue::close()
{
    std::vector<task> dropped;
    {
        std::lock_guard lock(mutex);
        closed = true;
        dropped.swap(pending);
    }
    close_handle();
}

bool work_queue::is_closed() const
{
    std::lock_guard lock(mutex);
    return closed;
}

void work_queue::run()
{
    std::vector<task> batch;
    {
        std::lock_guard lock(mutex);
        batch.swap(pending);
    }
    for (auto& work : batch)
    {
        {
            // A task may close the queue; the rest of its batch then never runs.
            std::lock_guard lock(mutex);
            if (closed)
                return;
        }
        try
        {
            work();
        }
        catch (const std::exception& e)
        {
            utils::log::error("work queue", std::string("a task failed: ") + e.what());
        }
        catch (...)
        {
            utils::log::error("work queue", "a task failed");
        }
    }
}

} // namespace libuv
