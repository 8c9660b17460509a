#pragma once

// Single sections of a device read into model values: talkback, the selected input, the power
// mode, direct monitoring, and monitor switching. Each waits for its reads: never on the
// device's own sequencer.

#include "model/DevicePowerMode.h"
#include "model/DeviceState.h"
#include "model/Mix.h"
#include "model/MonitorSwitching.h"
#include "model/OutputChannel.h"
#include "model/Routing.h"
#include "model/Talkback.h"

#include "vov/Device.h"
#include "vov/Identifiers.h"

#include "utils/Hertz.h"

#include <optional>

namespace tamberly
{

// One destination per model mix, in the mixes' order; none on products that hide talkback or
// when the active flag or the destinations cannot be read.
std::optional<Talkback> buildTalkback(const vov::Device& device, const juce::Array<Mix>& mixes);
// Some products never mix, some always; the others only up to 96 kHz.
bool isMixerAvailableAt(vov::ProductId productId, utils::Hertz rate);
// The device names its selected input by its index in the input list.
std::optional<vov::SourceId> buildSelectedInput(const vov::Device& device);
// The input at that index of the device's input list; nothing outside it or when it cannot be read.
std::optional<vov::SourceId> findInputAtIndex(const vov::Device& device, int index);
// Normal power when the mode cannot be read.
DevicePowerMode buildDevicePowerMode(const vov::Device& device);
std::optional<bool> buildDirectMonitorState(const vov::Device& device);

// Dynamic groups where the device reports them; on fourth-generation products that cannot,
// groups derived from the first speaker pairs; else the fixed "Monitor 1" to "Monitor 4" groups.
std::optional<DeviceState::MonitorSwitching> buildMonitorSwitching(
    const vov::Device& device, const juce::Array<OutputGroup>& outputGroups, const juce::Array<Routing>& routings);
DynamicMonitorSwitching::Groups buildDynamicGroupsFromLegacyMonitorSwitching(
    const vov::Device& device, const juce::Array<OutputGroup>& outputGroups, const juce::Array<Routing>& routings);
StaticMonitorSwitching::Groups buildStaticMonitorSwitchingGroups(const vov::Device& device);

} // namespace tamberly
