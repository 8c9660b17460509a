#pragma once

// What a protocol-backed device asks of the strategy of its device family: every device
// operation, plus the hooks through which the device hands on what the transport reports.
// A bare strategy is valid: every operation fails as not implemented and nothing is metered.
// All operations run on the owning device's sequencer thread; a strategy holds no thread and
// takes no lock, and reaches the device's listeners only through its change broadcaster.

#include "vov/DeviceInterface.h"
#include "vov/device/KdpDevice.h"

#include "kdp/metadata/Metadata.h"

#include <optional>
#include <utility>

namespace vov
{

class KdpDeviceStrategy : public DeviceInterface<Result>
{
public:
    explicit KdpDeviceStrategy(KdpDevice::ChangeBroadcaster owner) noexcept;

    // The description that generic requests are answered from; none makes them fail.
    virtual std::optional<::kdp::metadata::Metadata> getMetadata() const;
    // The notification bits of a device notification.
    virtual void userDcpReceived(unsigned int notification);
    virtual void sampleRateChanged();
    virtual void onClockSourceChanged();
    // Meter readings a second; none means the device is not metered.
    virtual std::optional<double> getMeterReadFrequency() const;

    // Queued for the owner's listeners behind the running operation; dropped without an owner.
    template <typename... Params, typename... Args>
    void notifyListeners(void (DeviceListener::*callback)(Params...), Args&&... args)
    {
        owner.notifyListeners(callback, std::forward<Args>(args)...);
    }

protected:
    const KdpDevice::ChangeBroadcaster& getOwner() const noexcept { return owner; }

private:
    KdpDevice::ChangeBroadcaster owner;
};

} // namespace vov
