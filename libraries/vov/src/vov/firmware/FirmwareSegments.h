#pragma once

#include "vov/Firmware.h"

#include "pal/Device.h"

#include <vector>

namespace vov::kdp::firmware
{

// One segment per NVM index, in index order, named as the device names it.
std::vector<FirmwareSegment> getSegments(const Pal::Device& device);

} // namespace vov::kdp::firmware

namespace kdp::firmwareSegments
{

// The co-processor's segment: not an NVM segment of the device, but updated through the
// co-processor updater.
inline const vov::FirmwareSegment esp32 { "ESP32" };

// The application-upgrade segment that raw firmware images are written to.
inline const vov::FirmwareSegment appUpgrade { "App_Upgrade" };

} // namespace kdp::firmwareSegments
