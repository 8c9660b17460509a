#pragma once

// The base of strategies for devices with one processor: the device is always operational, and
// its firmware segments are the transport's NVM segments.

#include "vov/strategy/KdpDeviceStrategy.h"

#include "pal/Device.h"

#include <cstddef>
#include <vector>

namespace vov
{

class SingleProcessorDeviceStrategy : public KdpDeviceStrategy
{
public:
    // The device outlives the strategy.
    SingleProcessorDeviceStrategy(Pal::Device& device, const KdpDevice::ChangeBroadcaster& owner) noexcept;

    Result<DeviceState> getDeviceState() const override;
    Result<std::vector<FirmwareSegment>> getFirmwareSegments() const override;
    // Reports progress 0 before and 100 after the write, then success or the failure.
    Result<void> updateFirmwareSegment(const FirmwareSegment& segment, const std::vector<std::byte>& image) override;
    Result<std::vector<std::byte>> downloadFirmwareSegment(const FirmwareSegment& segment) const override;

protected:
    Pal::Device& getDevice() const noexcept { return device; }

private:
    Pal::Device& device;
};

} // namespace vov
