#pragma once

// The simulated Pimo 4th Gen: a microphone and a line/instrument input, two host channels each
// way, a four-input mixer with two mixes and a two-channel DSP.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualPimo4thGen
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
VirtualMixer buildPimoMixer(const std::vector<vov::Mix>& mixes);
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualPimo4thGen

VirtualDevice::Options getTamberlyPimo4thGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
