/*
 * Serves the firmware operations of a one-processor device from its NVM segments, reached through
 * the device reference kept by the constructor. Of these operations only the update notifies
 * listeners.
 */
#include "vov/strategy/SingleProcessorDeviceStrategy.h"

#include "vov/firmware/FirmwareSegments.h"

#include "kdp/NvmSegmentFacade.h"

namespace vov
{

SingleProcessorDeviceStrategy::SingleProcessorDeviceStrategy(
    Pal::Device& device, const KdpDevice::ChangeBroadcaster& owner) noexcept
    : KdpDeviceStrategy(owner)
    , device(device)
{
}

Result<DeviceState> SingleProcessorDeviceStrategy::getDeviceState() const
{
    return DeviceState::operational;
}

Result<std::vector<FirmwareSegment>> SingleProcessorDeviceStrategy::getFirmwareSegments() const
{
    return kdp::firmware::getSegments(device);
}

Result<void> SingleProcessorDeviceStrategy::updateFirmwareSegment(
    const FirmwareSegment& segment, const std::vector<std::byte>& image)
{
    const auto size = image.size();
    notifyListeners(&DeviceListener::onFirmwareUpdateProgressChanged, segment,
        makeProgress(BytesTransferred { 0 }, TotalBytes { size }));

    // The whole image goes in one call, so no progress is reported between start and end. For an
    // image of 4096 bytes listeners get 0 of 4096, then 4096 of 4096.
    auto result = ::kdp::NvmSegmentFacade(device, segment.name).update(image);
    if (result)
    {
        notifyListeners(&DeviceListener::onFirmwareUpdateProgressChanged, segment,
            makeProgress(BytesTransferred { size }, TotalBytes { size }));
        notifyListeners(&DeviceListener::onFirmwareUpdateSucceeded, segment);
    }
    else
    {
        // The completed progress is not sent after a failure, so 0 stays the last value reported.
        // The error also goes back to the caller.
        notifyListeners(&DeviceListener::onFirmwareUpdateFailed, segment, result.error());
    }
    return result;
}

Result<std::vector<std::byte>> SingleProcessorDeviceStrategy::downloadFirmwareSegment(
    const FirmwareSegment& segment) const
{
    return ::kdp::NvmSegmentFacade(device, segment.name).download();
}

} // namespace vov
