#pragma once

// The simulated Duon 4th Gen: two preamp inputs, two host channels each way, a four-input mixer
// with two mixes and a two-channel DSP.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualDuon4thGen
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
VirtualMixer buildDuonMixer(const std::vector<vov::Mix>& mixes);
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualDuon4thGen

VirtualDevice::Options getTamberlyDuon4thGenOptions(VirtualDevice::InitialState initialState);
// The Duon with a serial number starting "TY".
VirtualDevice::Options getTamberlyDuonFF4thGenOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
