#pragma once

// The asynchronous result of a device operation queued on the device's task sequencer.
// Waiting never throws: a thrown operation comes back as the result's error, and a call that a
// stopping sequencer discarded answers "device disconnected".

#include "utils/Error.h"

#include <future>
#include <utility>

namespace vov
{

namespace detail
{

// A future that is ready at once with the given value.
template <typename R>
std::future<std::decay_t<R>> makeReady(R&& value)
{
    std::promise<std::decay_t<R>> promise;
    promise.set_value(std::forward<R>(value));
    return promise.get_future();
}

} // namespace detail

// Owned by one waiting thread at a time: get() may replace the shared state with a ready error.
template <typename T>
class AsyncResult
{
public:
    using ValueType = utils::expected<T, utils::Error>;

    explicit AsyncResult(std::future<ValueType>&& future)
        : state(future.share())
    {
    }

    AsyncResult(utils::unexpected<utils::Error> error)
        : state(detail::makeReady(ValueType(std::move(error))).share())
    {
    }

    // Waits if needed. An exception the operation threw becomes the stored error, so later calls
    // return it at once.
    const ValueType& get() const
    {
        try
        {
            return state.get();
        }
        catch (...)
        {
            state = detail::makeReady(ValueType(utils::unexpected(utils::Error(std::current_exception())))).share();
            return state.get();
        }
    }

    ValueType await() const&& { return get(); }

private:
    mutable std::shared_future<ValueType> state;
};

} // namespace vov
