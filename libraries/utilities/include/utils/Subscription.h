#pragma once

// The token of one registration: undoes it when destroyed, reset or assigned over, so whoever
// keeps the token can never be called after it is gone. Move-only; a default-made token holds
// nothing. The undo function must itself be safe to call after the registry has gone (it
// captures a weak pointer), since a token may outlive what it registered with.
//
// Owned by the thread that owns the registry it came from.

#include <functional>
#include <utility>

namespace utils
{

class Subscription
{
public:
    Subscription() = default;

    explicit Subscription(std::function<void()> unsubscribe) noexcept
        : unsubscribe(std::move(unsubscribe))
    {
    }

    Subscription(Subscription&& other) noexcept
        : unsubscribe(std::exchange(other.unsubscribe, {}))
    {
    }

    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            unsubscribe = std::exchange(other.unsubscribe, {});
        }
        return *this;
    }

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    ~Subscription() { reset(); }

    void reset() noexcept
    {
        if (auto undo = std::exchange(unsubscribe, {}))
            undo();
    }

    bool isActive() const noexcept { return static_cast<bool>(unsubscribe); }

private:
    std::function<void()> unsubscribe;
};

} // namespace utils
