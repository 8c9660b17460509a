#pragma once

// The co-processor updater's listener: reports its progress, success and failure to the
// device's listeners as firmware callbacks of the segment "ESP32", each queued as a task on the
// device's sequencer. May be called from any thread.

#include "vov/device/KdpDevice.h"
#include "vov/firmware/Esp32FirmwareUpdater.h"

namespace vov
{

class ChangeBroadcastListener final : public ::kdp::Esp32FirmwareUpdater::Listener
{
public:
    // Without a device every report is dropped.
    explicit ChangeBroadcastListener(Device::Implementation* device) noexcept;
    // Reports through a strategy's own broadcaster.
    explicit ChangeBroadcastListener(KdpDevice::ChangeBroadcaster broadcaster) noexcept;

    void onFirmwareUpdateProgressChanged(FirmwareUpdateProgress progress) override;
    void onFirmwareUpdateSucceeded() override;
    void onFirmwareUpdateFailed(utils::Error error) override;

private:
    KdpDevice::ChangeBroadcaster broadcaster;
};

} // namespace vov
