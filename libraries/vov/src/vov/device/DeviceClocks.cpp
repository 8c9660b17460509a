#include "vov/device/DeviceClocks.h"

#include "vov/description/DeviceFacts.h"

#include "kdp/PalDeviceProxy.h"

#include <algorithm>

namespace vov
{

std::function<bool(const Clock&)> isActiveClockSource(Pal::Device& device)
{
    // A source that could not be read is no clock: 0 from a failed read would name one.
    const auto source = ::kdp::CheckedDevice(device).getClockSource();
    const auto active = source ? std::optional(toVovClockId(*source)) : std::nullopt;
    return [active](const Clock& clock) { return active && clock.id == *active; };
}

std::vector<Clock> getClocksFromDevice(Pal::Device& device, const ::kdp::metadata::Metadata& metadata)
{
    auto clocks = kdp::metadata::getClocks(metadata);
    const auto active = std::find_if(clocks.begin(), clocks.end(), isActiveClockSource(device));
    if (active != clocks.end())
        active->lockStatus = device.isClockLocked() ? Clock::LockStatus::locked : Clock::LockStatus::unlocked;
    return clocks;
}

std::optional<Clock> getClockSourceFromDevice(Pal::Device& device, const ::kdp::metadata::Metadata& metadata)
{
    // Only the active clock carries a lock status, so the source is read once.
    auto clocks = getClocksFromDevice(device, metadata);
    const auto active
        = std::find_if(clocks.begin(), clocks.end(), [](const Clock& clock) { return clock.lockStatus.has_value(); });
    if (active == clocks.end())
        return std::nullopt;
    return std::move(*active);
}

} // namespace vov
