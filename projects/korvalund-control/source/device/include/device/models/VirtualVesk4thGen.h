#pragma once

// The simulated Vesk 4th Gen: eight analogue inputs, an internal microphone, Bluetooth, S/PDIF,
// sixteen ADAT channels, 26 host playback channels, six mixes fed through fixed routes, four
// clocks, talkback and two monitor groups.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualVesk4thGen
{

// The tables, built on first use.
const virtualModel::Tables& tables();
const virtualModel::Sources& sources();
const virtualModel::Destinations& destinations();
const virtualModel::InputLinks& defaultInputLinks();
const virtualModel::OutputLinks& defaultOutputLinks();
const vov::Routings& defaultRoutings();
const std::vector<vov::Mix>& mixes();
const vov::Clocks& clocks();

vov::SourceId sourceId(const std::string& name);
vov::DestinationId destinationId(const std::string& name);
DeviceInput::LevelWithRange withDefaultRanges(const utils::Level& level);
DeviceInput::List getDeviceInputs();
const vov::Routings& allEnabledRoutings();
// The routes into the mixer that every state appends after its own.
const vov::Routings& staticRoutings();
vov::Routings makeVesk4thGenRoutings();
const virtualModel::MonitorGroups& defaultMonitorGroups();
const virtualModel::MonitorGroups& allEnabledMonitorGroups();
DeviceOutput::List getDeviceOutputs();
VirtualMixer buildMixer();
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualVesk4thGen

VirtualDevice::Options getTamberlyVesk4thGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
