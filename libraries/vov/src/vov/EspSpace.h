#pragma once

// The co-processor's area of the app space ("espSpace"): its firmware version, and whether it
// runs and talks to the audio processor. The fields that drive a co-processor update are read
// by the updater itself.

#include "vov/DeviceState.h"
#include "vov/Firmware.h"

#include <cstdint>

namespace vov
{

struct EspSpace
{
    FirmwareSegmentVersion firmwareVersion { { "ESP32" }, {} };
    // 0 until the co-processor has started talking to the audio processor.
    std::int64_t ipcProtocolVersion = 0;
    bool espIsDead = false;

    friend bool operator==(const EspSpace&, const EspSpace&) = default;
};

// Failed, else running once it talks to the audio processor, else still starting.
constexpr DeviceState deriveDeviceState(const EspSpace& espSpace) noexcept
{
    if (espSpace.espIsDead)
        return DeviceState::error;
    return espSpace.ipcProtocolVersion != 0 ? DeviceState::operational : DeviceState::initialising;
}

} // namespace vov
