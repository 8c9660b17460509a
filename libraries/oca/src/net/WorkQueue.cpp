#include "libuv/WorkQueue.h"

#include "utils/Log.h"

#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace libuv
{

async::async(uv_loop_t& loop)
    : handle(new uv_async_t {})
{
    if (const auto status = uv_async_init(&loop, handle, &async::on_wake); status != 0)
    {
        delete handle;
        handle = nullptr;
        throw std::runtime_error(std::string("Creating the wake-up handle failed: ") + uv_strerror(status));
    }
    handle->data = this;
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
    uv_async_send(handle);
    return true;
}

void async::close_handle()
{
    uv_async_t* closing = nullptr;
    {
        std::lock_guard lock(handle_mutex);
        closing = std::exchange(handle, nullptr);
    }
    if (closing == nullptr)
        return;
    closing->data = nullptr;
    uv_close(reinterpret_cast<uv_handle_t*>(closing),
        [](uv_handle_t* closed) { delete reinterpret_cast<uv_async_t*>(closed); });
}

void async::on_wake(uv_async_t* handle)
{
    // A wake-up that arrives after the owner detached the handle finds no owner.
    if (auto* const self = static_cast<async*>(handle->data))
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
