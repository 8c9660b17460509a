#pragma once

// A value computed on first use and kept until reset. No lock: owned by one thread.

#include <functional>
#include <optional>
#include <utility>

namespace utils
{

template <typename T, typename... Args>
class LazyValue
{
public:
    explicit LazyValue(std::function<T(Args...)> compute)
        : compute(std::move(compute))
    {
    }

    // Computes and keeps the value on the first call after construction or reset, then returns
    // a copy of the kept one; later arguments are not looked at. A result is kept as it is,
    // also when it is an error value. An empty function throws std::bad_function_call.
    T get(Args... args) const
    {
        if (! cache)
            cache.emplace(compute(std::forward<Args>(args)...));
        return *cache;
    }

    // Drops the kept value, so that the next get computes it again.
    void reset() { cache.reset(); }

private:
    // Declared in this order so that the kept value goes before the function that made it.
    std::function<T(Args...)> compute;
    mutable std::optional<T> cache;
};

} // namespace utils
