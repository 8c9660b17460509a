#pragma once

// What the third- and second-generation models share: the Vesk 2nd Gen's channel, link, mix and
// clock tables (which the Vorsten Ostvo repeats row for row), the monitors that double as
// headphone outputs, the mixer groups of the models with eight host channels in the mixer, the
// hardware control of the monitor outputs, and their default and all-enabled states.

#include "device/VirtualModel.h"

namespace tamberly::secondGenLayout
{

// "Monitor 7 / HP 1L" to "Monitor 10 / HP 2R" (0x86-0x89, short names "7"-"10").
virtualModel::Destinations monitorsSharedWithHeadphones();
// "Monitor 7 - 8 / HP 1" and "Monitor 9 - 10 / HP 2".
virtualModel::OutputLinks monitorHeadphoneLinks(const virtualModel::Destinations& destinations);
// The tables other than the routings.
void addVesk2ndGenTables(virtualModel::Tables& tables);
// The Vesk 2nd Gen's and the Ostvo's routes after their inputs' own: host playback and "Mix A"
// to the monitors (so "Monitor 1" and "Monitor 2" are fed twice, as the hardware's routing is),
// the mixes to the shared headphone monitors, host playback to the digital outputs, and the
// mixer's inputs.
vov::Routings monitorAndMixerRoutes(const virtualModel::Tables& tables);
// (analogue, 8), (spdif, 2), (adat, 8), (host, 8).
const std::vector<VirtualMixerSourceGroup>& eightHostMixerGroups();
// "Monitor 1" and "Monitor 2" under hardware control, every other analogue output not.
std::unordered_map<vov::DestinationId, bool> monitorHardwareControl(const virtualModel::Destinations& destinations);

// The tables' state with the first clock, the main output neither muted nor dimmed, coaxial
// S/PDIF, the default mixer split to mono, and the given hardware control.
virtualModel::State defaultState(const virtualModel::Tables& tables, DeviceInput::List inputs,
    DeviceOutput::List outputs, VirtualMixer mixer, std::unordered_map<vov::DestinationId, bool> hardwareControl);
// The state with every input control, split to mono, mixer channel (panned right) and hardware
// control on, the main output muted and dimmed, and optical S/PDIF.
virtualModel::State allEnabledState(virtualModel::State state);

} // namespace tamberly::secondGenLayout
