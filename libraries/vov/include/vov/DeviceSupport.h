#pragma once

// Which USB products the application drives. The registry keeps no product list of its own;
// asked on the transport's threads, so implementations are safe to call from any thread.

namespace vov
{

class DeviceSupport
{
public:
    virtual ~DeviceSupport() = default;

    virtual bool supportsDeviceWithProductId(unsigned int productId) const = 0;

    bool supportsUsbDeviceWithProductId(unsigned int productId) const { return supportsDeviceWithProductId(productId); }
};

} // namespace vov
