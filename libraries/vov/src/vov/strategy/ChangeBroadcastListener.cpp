#include "vov/strategy/ChangeBroadcastListener.h"

#include "vov/firmware/FirmwareSegments.h"

#include <utility>

namespace vov
{

ChangeBroadcastListener::ChangeBroadcastListener(Device::Implementation* device) noexcept
    : broadcaster(device)
{
}

ChangeBroadcastListener::ChangeBroadcastListener(KdpDevice::ChangeBroadcaster broadcaster) noexcept
    : broadcaster(std::move(broadcaster))
{
}

void ChangeBroadcastListener::onFirmwareUpdateProgressChanged(FirmwareUpdateProgress progress)
{
    broadcaster.notifyListeners(
        &DeviceListener::onFirmwareUpdateProgressChanged, ::kdp::firmwareSegments::esp32, progress);
}

void ChangeBroadcastListener::onFirmwareUpdateSucceeded()
{
    broadcaster.notifyListeners(&DeviceListener::onFirmwareUpdateSucceeded, ::kdp::firmwareSegments::esp32);
}

void ChangeBroadcastListener::onFirmwareUpdateFailed(utils::Error error)
{
    broadcaster.notifyListeners(
        &DeviceListener::onFirmwareUpdateFailed, ::kdp::firmwareSegments::esp32, std::move(error));
}

} // namespace vov
