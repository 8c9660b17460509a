#pragma once

#include "korvalund/actions/ActionDispatcher.h"

#include <memory>

namespace korvalund
{

// A copy of the action bus for work that runs later and may outlive whoever posted it (a timer's
// callback, an asynchronous step). A bus copy drops what it dispatched when it is destroyed before
// the message queue delivers it; the handle's copies share one bus, and when the last of them goes,
// that bus lives on until the queue has passed everything dispatched through it. Copyable, so that
// a std::function can hold it; the last copy may go on any thread.
class ActionBusHandle
{
public:
    explicit ActionBusHandle(const ActionDispatcher& bus);

    const ActionDispatcher& get() const noexcept { return *owner->bus; }
    const ActionDispatcher* operator->() const noexcept { return owner->bus.get(); }

private:
    struct Owner
    {
        explicit Owner(const ActionDispatcher& bus);
        ~Owner();
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;

        std::shared_ptr<ActionDispatcher> bus;
    };

    std::shared_ptr<Owner> owner;
};

} // namespace korvalund
