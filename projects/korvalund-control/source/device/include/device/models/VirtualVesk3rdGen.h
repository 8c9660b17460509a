#pragma once

// The simulated Vesk 3rd Gen: eight analogue inputs, an internal microphone, S/PDIF, eight ADAT
// channels, twenty host playback channels, six mixes and ten outputs, four of them shared with the
// headphones.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualVesk3rdGen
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

} // namespace virtualVesk3rdGen

VirtualDevice::Options getTamberlyVesk3rdGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
