#pragma once

// The one behaviour context: built by a device strategy over its transport device, the app space
// it shares with the strategy, the device's description and the device's change broadcaster.
// It is the app space's listener for its device from the end of construction until it is
// destroyed, and fans every member change out to the subscribed behaviours.
//
// Owned by the device's task sequencer thread (see Context).

#include "vov/behaviours/Context.h"
#include "vov/device/KdpDevice.h"

#include "kdp/metadata/Metadata.h"

#include <memory>

namespace kdp
{
class AppSpace;
}

namespace Pal
{
class Device;
}

namespace vov::kdp
{

class KdpContext : public Context
{
public:
    // The device must outlive the context.
    KdpContext(Pal::Device& device, std::shared_ptr<::kdp::AppSpace> appSpace, ::kdp::metadata::Metadata metadata,
        KdpDevice::ChangeBroadcaster broadcaster);
    ~KdpContext() override;

    KdpContext(const KdpContext&) = delete;
    KdpContext& operator=(const KdpContext&) = delete;

    Device& device() override;
    const Device& device() const override;
    DeviceListener* listener() override;
    void onClockSourceChanged() override;

    class Impl;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace vov::kdp
