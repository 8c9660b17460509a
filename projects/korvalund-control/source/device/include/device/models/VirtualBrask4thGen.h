#pragma once

// The simulated Brask 4th Gen: the Hexor with eight analogue inputs, of which four are preamps.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualBrask4thGen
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
bool isEven(int value);
DeviceOutput::List getDeviceOutputs();
VirtualMixer buildMixer();
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualBrask4thGen

VirtualDevice::Options getTamberlyBrask4thGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
