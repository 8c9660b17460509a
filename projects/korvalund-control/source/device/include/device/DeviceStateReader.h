#pragma once

// A snapshot of everything a device holds, read in one fixed sequence of device reads, each
// waited for before the next. A failed read leaves its field at the snapshot's default.

#include "model/DeviceState.h"

#include "vov/Device.h"

#include "utils/Error.h"

namespace tamberly
{

// Fails only when called on the device's own sequencer, where the first wait would wait for
// itself; the call is refused instead of hanging.
utils::expected<DeviceState, utils::Error> buildDeviceState(const vov::Device& device);

// The products whose mixer inputs the router assigns.
bool hasRoutableMixerSources(std::uint32_t productId);

} // namespace tamberly
