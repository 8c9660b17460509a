#pragma once

// The simulated Zeq Zenth: eight analogue inputs of which two carry the Zeq preamp, an internal
// microphone, S/PDIF, sixteen ADAT channels, 26 host playback channels, six mixes fed through
// fixed routes, five clocks, twelve monitors in groups and two headphone pairs with mutes.

#include "device/VirtualModel.h"

namespace tamberly
{

namespace virtualZeqZenth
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
const virtualModel::MonitorGroups& defaultMonitorGroups();
const virtualModel::MonitorGroups& allEnabledMonitorGroups();
DeviceOutput::List getDeviceOutputs();
bool isEven(int value);
// "Analogue 1" and "Analogue 2".
bool isZeqPreamp(vov::SourceId id);
VirtualMixer buildMixer();
virtualModel::State getDefaultState();
virtualModel::State getAllEnabledState();

} // namespace virtualZeqZenth

VirtualDevice::Options getZeqZenthOptions(VirtualDevice::InitialState initialState);

} // namespace tamberly
