#pragma once

// The simulated Vesk 2nd Gen: the Vesk 3rd Gen's channels without the microphone and loopback,
// five mixes and no input controls.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualVesk2ndGen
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
DeviceOutput::List getDeviceOutputs();
VirtualMixer buildMixer();
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualVesk2ndGen

VirtualDevice::Options getTamberlyVesk2ndGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
