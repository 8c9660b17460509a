#pragma once

// The simulated Vorsten Ostvo, one model for two products (Vorsten+ Ostvo and Vorsten Ostvo USB):
// the Vesk 2nd Gen's channels with routings of its own, Velvane on every analogue input and a
// mixer fed by eight host channels.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualVorstenOstvo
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
// The options of either product; the channel availability follows the product ID.
VirtualDevice::Options buildOptions(VirtualDevice::InitialState initialState, vov::ProductId productId,
    const std::string& productName, const std::string& firmwareVersion, const std::string& serialPrefix);

} // namespace virtualVorstenOstvo

VirtualDevice::Options getVorstenPlusOstvoOptions(VirtualDevice::InitialState initialState);
VirtualDevice::Options getVorstenUsbOstvoOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
