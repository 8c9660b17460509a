#pragma once

#include <cstdint>
#include <memory>

namespace Pal
{

class Device;

// Learns of devices arriving and leaving, and decides which USB products are wanted. Calls
// arrive on the transports' threads.
class SystemDelegate
{
public:
    virtual ~SystemDelegate() = default;

    // Called before the device is initialised, so that a device delegate can be installed in
    // time to hear mount().
    virtual void deviceAdded(std::shared_ptr<Device>) { }
    virtual void deviceRemoved(std::shared_ptr<Device>) { }
    virtual bool supportsUsb() { return true; }
    virtual bool supportsUsbDevice(std::uint32_t productId);
};

} // namespace Pal
