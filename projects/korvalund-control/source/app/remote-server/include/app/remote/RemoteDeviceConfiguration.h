#pragma once

// What a paired phone is shown of the interface, read from the model on the message thread into
// plain records that a task carries to the network thread, where the tree is built from them.
// The builders read the model and the device-state snapshot and change nothing.

#include "korvalund/oca/DeviceConfigs.h"
#include "model/DeviceState.h"
#include "model/Model.h"
#include "model/UnsupportedDevice.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tamberly
{
class Aes70Device;
} // namespace tamberly

namespace korvalund::oca
{

// A block's key: the number of a source, a destination or a mix. An identifier without a number
// never reaches a list: the builders leave its record out and log it.
using InputChannelConfigs = std::vector<std::pair<vov::ValidSourceId, InputChannelConfig>>;
// A loopback input's key is its destination's number: input and loopback blocks are told apart by
// their type, never by the number alone.
using OutputChannelConfigs = std::vector<std::pair<vov::ValidDestinationId, OutputChannelConfig>>;
using MixConfigs = std::vector<std::pair<vov::MixId, MixConfig>>;

struct MixerChannelEntry
{
    vov::MixId mix;
    vov::ValidSourceId source;
    MixerChannelConfig config;
};
using MixerChannelConfigs = std::vector<MixerChannelEntry>;

// An input of the model, or an output that the phone lists among its inputs (a loopback).
using InputsViewEntry = std::variant<tamberly::InputChannel, tamberly::OutputChannel>;

struct CustomChannelName
{
    vov::SourceId id;
    std::string name;
};

struct CustomMixName
{
    vov::MixId id;
    std::string name;
};

// Everything one build of a supported device's tree needs, gathered in one pass.
struct RemoteDeviceConfiguration
{
    // None without a device-state snapshot.
    static std::optional<RemoteDeviceConfiguration> fromModel(const tamberly::Model& model);

    DeviceInfoConfig deviceInfo;
    SettingsConfig settings;
    std::optional<MainOutputsConfig> mainOutputs;
    InputChannelConfigs inputs;
    OutputChannelConfigs outputs;
    MixConfigs mixes;
    MixerChannelConfigs mixerChannels;
    RoutingSources routingSources;
};

namespace products
{
inline constexpr unsigned narvo3rdGen = 0x4E14;
inline constexpr unsigned pimo4thGen = 0x4E18;
inline constexpr unsigned duon4thGen = 0x4E19;
inline constexpr unsigned hexor4thGen = 0x4E1B;
inline constexpr unsigned zeqZenth = 0x4E1E;
} // namespace products

bool supportsDirectMonitoring(unsigned productId);
// The products for which the phone gets the full tree; any other shown product gets the
// unsupported tree.
bool hasRemoteDeviceTree(unsigned productId);

DeviceInfoConfig makeDeviceInfoConfig(const tamberly::DeviceState& state);
SettingsConfig makeSettingsConfig(const tamberly::DeviceState& state);
// None when the product has no main-output control and no monitor groups.
std::optional<MainOutputsConfig> makeMainOutputsConfig(
    const tamberly::Model& model, const tamberly::DeviceState& state);
std::vector<InputsViewEntry> findChannelsToDisplayInMobileInputsView(const tamberly::Model& model);
InputChannelConfigs makeInputChannelConfigs(const std::vector<InputsViewEntry>& channels, const tamberly::Model& model);
OutputChannelConfigs makeOutputChannelConfigs(const tamberly::Model& model);
MixConfigs makeMixConfigs(const tamberly::Model& model, const tamberly::DeviceState& state);
MixerChannelConfigs makeMixerChannelConfigs(const tamberly::Model& model, const tamberly::DeviceState& state);
// (0, "None"), then each mix under its `vov::MixId`: the value an output's routed source and a
// phone's choice carry too, so a choice always names the mix it shows.
RoutingSources getRoutingSources(const tamberly::Model& model);
UnsupportedDeviceInfoConfig makeUnsupportedDeviceInfoConfig(const tamberly::UnsupportedDevice& device);
UnsupportedDeviceInfoConfig makeUnsupportedDeviceInfoConfig(const tamberly::DeviceState& state);
MixerChannelConfig::LinkModeConfig makeMixerChannelLinkModeConfig(const tamberly::MonoMixerChannel& channel);
MixerChannelConfig::LinkModeConfig makeMixerChannelLinkModeConfig(const tamberly::StereoMixerChannel& channel);

CustomChannelName getCustomNameForChannelInStereoInputPair(
    const tamberly::Model& model, const tamberly::StereoInputPair& pair, const tamberly::InputChannel& input);
std::vector<CustomChannelName> getCustomNamesForStereoInputPair(
    const tamberly::Model& model, const tamberly::StereoInputPair& pair);
CustomChannelName getCustomNameForMixerChannelInStereoPair(
    const tamberly::Model& model, const tamberly::StereoMixerChannel& pair, const tamberly::MonoMixerChannel& channel);
std::vector<CustomChannelName> getCustomNamesForStereoMixerChannel(
    const tamberly::Model& model, const tamberly::StereoMixerChannel& pair);
std::string getCustomMixName(const tamberly::Model& model, const tamberly::Mix& mix);

std::optional<VelvaneMode> toVelvaneMode(vov::VelvaneMode mode);
std::optional<ImpedanceMode> toImpedanceMode(vov::ImpedanceMode mode);
std::optional<InputMode> toInputMode(tamberly::InputChannel::Mode mode);
std::optional<DirectMonitorMode> toDirectMonitorMode(vov::DirectMonitorMode mode);
std::optional<MonitorGroup> toMonitorGroup(vov::MonitorGroup group);
AutoGainState toAutoGainState(std::optional<tamberly::AutoGainState> state);
std::optional<tamberly::AutoGainState> fromAutoGainState(AutoGainState state);
std::optional<InputChannelType> toInputChannelType(tamberly::InputChannel::Type type);
std::optional<OutputChannelType> toOutputChannelType(tamberly::OutputType type);
// The check is asked only for the loopback type.
std::optional<OutputChannelType> toOutputChannelType(tamberly::OutputType type, const std::function<bool()>& check);

// Network thread: the blocks in list order; a key the tree holds already is skipped.
void addInputChannelsToDevice(tamberly::Aes70Device& device, InputChannelConfigs configs);
void addOutputChannelsToDevice(tamberly::Aes70Device& device, OutputChannelConfigs configs, RoutingSources sources);
void addMixesToDevice(tamberly::Aes70Device& device, MixConfigs configs);
void addMixerChannelsToDevice(tamberly::Aes70Device& device, MixerChannelConfigs configs);

} // namespace korvalund::oca
