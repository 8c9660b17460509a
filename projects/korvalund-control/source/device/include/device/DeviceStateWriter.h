#pragma once

// Writes a snapshot back to a device: after a firmware update in full, for a preset without the
// device-wide output and clocking settings. What lives only in the application (mixer-channel
// visibility, mix colours, custom names) travels as actions. Message thread: every read waits for
// the device's sequencer, every write is queued there and not awaited.

#include "model/DeviceState.h"

#include "vov/Device.h"

#include <korvalund/actions/ActionDispatcher.h>

namespace tamberly
{

enum class ApplyBehaviour
{
    excludeOutputAndClockingControls = 0,
    includeOutputAndClockingControls = 1,
};

// Nothing at all unless the device is the snapshot's product. A snapshot may come from a preset
// file: its routings reach only the line, headphone, ADAT, S/PDIF and mixer inputs that the
// device's own rule lets the user route, never a computer channel (loopbacks included); the log
// names the destinations left alone.
void applyTo(const DeviceState& state, vov::Device& device, const korvalund::ActionDispatcher& dispatcher,
    const ApplyBehaviour& behaviour);

} // namespace tamberly
