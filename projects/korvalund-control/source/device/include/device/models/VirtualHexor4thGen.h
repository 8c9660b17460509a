#pragma once

// The simulated Hexor 4th Gen: six analogue inputs (two preamps), S/PDIF and ADAT, twenty host
// playback channels, six mixes, three clocks and two monitor groups.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualHexor4thGen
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
const virtualModel::MonitorGroups& defaultMonitorGroups();
const virtualModel::MonitorGroups& allEnabledMonitorGroups();
DeviceOutput::List getDeviceOutputs();
VirtualMixer buildMixer();
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualHexor4thGen

VirtualDevice::Options getTamberlyHexor4thGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
