#pragma once

// The protocol-backed device: the implementation behind the handle of a real interface.

#include "vov/Device.h"

#include <utility>

namespace vov
{

class KdpDevice
{
public:
    // How a strategy, and the behaviours and updaters it owns, reach the listeners of the
    // device that owns them. Holds the device's plain address: every holder of a copy is owned
    // by that device, so it never outlives it. An empty broadcaster drops every notification.
    class ChangeBroadcaster
    {
    public:
        ChangeBroadcaster() noexcept = default;
        explicit ChangeBroadcaster(Device::Implementation* device) noexcept
            : device(device)
        {
        }

        Device::Implementation* getDevice() const noexcept { return device; }
        bool isEmpty() const noexcept { return device == nullptr; }

        // Queues the callback for the device's listeners on the device's sequencer; never waits.
        template <typename... Params, typename... Args>
        void notifyListeners(void (DeviceListener::*callback)(Params...), Args&&... args) const
        {
            if (device != nullptr)
                device->notifyListeners(callback, std::forward<Args>(args)...);
        }

    private:
        Device::Implementation* device = nullptr;
    };
};

} // namespace vov
