#pragma once

// The simulated Quarn 4th Gen: two preamp and two line inputs, six host playback channels, a
// ten-input mixer with three mixes and a two-channel DSP.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualQuarn4thGen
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
DeviceOutput::List getDeviceOutputs();
VirtualMixer buildMixer();
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualQuarn4thGen

VirtualDevice::Options getTamberlyQuarn4thGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
