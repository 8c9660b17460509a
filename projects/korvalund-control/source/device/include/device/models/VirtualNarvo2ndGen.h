#pragma once

// The simulated Narvo 2nd Gen: eight analogue inputs (two with an instrument mode, four with a
// pad), S/PDIF and ADAT in, eight host playback channels, two monitors, two headphone pairs and
// four mixes.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualNarvo2ndGen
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

} // namespace virtualNarvo2ndGen

VirtualDevice::Options getTamberlyNarvo2ndGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
