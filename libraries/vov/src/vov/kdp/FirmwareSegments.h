#pragma once

#include "vov/Firmware.h"

#include "pal/Device.h"

#include <vector>

namespace vov::kdp::firmware
{

// One segment per NVM index, in index order, named as the device names it.
std::vector<FirmwareSegment> getSegments(const Pal::Device& device);

} // namespace vov::kdp::firmware
