#pragma once

// How a strategy, and the behaviours and updaters it owns, reach the listeners of the device that
// owns them. It needs only the device's notification path, so behaviours and strategies depend on
// it instead of on the protocol-backed device above them (which names it
// `KdpDevice::ChangeBroadcaster`).

#include "vov/Device.h"

#include <memory>
#include <utility>

namespace vov
{

// Holds the device's notification path weakly: a copy that outlives the device drops its
// reports. An empty broadcaster drops every notification.
class ChangeBroadcaster
{
public:
    ChangeBroadcaster() noexcept = default;
    // A null device makes an empty broadcaster.
    explicit ChangeBroadcaster(const Device::Implementation* device) noexcept
    {
        if (device != nullptr)
            notifier = device->getNotifier();
    }

    // True when reports go nowhere: made without a device, or its device has gone.
    bool isEmpty() const noexcept { return notifier.expired(); }

    // Queues the callback for the device's listeners on the device's sequencer; never waits.
    template <typename... Params, typename... Args>
    void notifyListeners(void (DeviceListener::*callback)(Params...), Args&&... args) const
    {
        if (const auto target = notifier.lock())
            target->notifyListeners(callback, std::forward<Args>(args)...);
    }

private:
    std::weak_ptr<const Device::Implementation::Notifier> notifier;
};

} // namespace vov
