#pragma once

// The facts of a fourth-generation device that follow from its own description: its channels,
// links, mixes, the fields of its channel controls, sample rates, static routings and monitor-
// group numbering. Built once when the device's strategy is made and never changed, so it may
// be read from any thread; it never talks to the device.

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/Routing.h"
#include "vov/description/DeviceFacts.h"
#include "vov/routing/MonitorGroupIndexMap.h"

#include "kdp/appspace/MetadataParser.h"
#include "kdp/metadata/Metadata.h"
#include "kdp/metadata/MetadataRecords.h"
#include "utils/Hertz.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vov::tamberly4thGen
{

// The channels, in identifier order, whose controls include the control.
template <typename Id>
std::vector<Id> getChannelsWhichHaveControl(
    const ::kdp::metadata::ChannelControlMap<Id>& map, const std::string& control)
{
    std::vector<Id> channels;
    for (const auto& [channel, controls] : map)
        if (controls.contains(control))
            channels.push_back(channel);
    return channels;
}

class DeviceSpecification
{
public:
    using InputLink = ChannelLink<Channel<SourceId>>;
    using OutputLink = ChannelLink<Channel<DestinationId>>;

    // Exceptions of the description's readers pass through.
    explicit DeviceSpecification(const ::kdp::metadata::Metadata& metadata);

    std::optional<std::string> getProductName() const { return productName; }
    std::vector<Channel<SourceId>> getInputChannels() const { return inputChannels; }
    std::vector<Channel<DestinationId>> getOutputChannels() const { return outputChannels; }
    // The description's own links only.
    std::vector<InputLink> getInputLinks() const { return inputLinks; }
    std::vector<OutputLink> getOutputLinks() const { return outputLinks; }
    std::set<ChannelType> getInputTypes() const;
    std::vector<Channel<DestinationId>> getAnalogueOutputChannels() const;
    std::vector<Mix> getMixes() const;
    kdp::metadata::MixIndexMap getMixIndexMap() const { return mixIndexMap; }

    std::optional<::kdp::metadata::AppSpaceField> getAppSpaceFieldForInputControl(
        const std::string& control, SourceId source) const;
    std::optional<::kdp::metadata::AppSpaceField> getAppSpaceFieldForOutputControl(
        const std::string& control, DestinationId destination) const;
    std::vector<SourceId> getInputsWhichHaveControl(const std::string& control) const;
    std::vector<DestinationId> getOutputsWhichHaveControl(const std::string& control) const;
    std::vector<SourceId> getInputsWhichUseAppSpaceField(const ::kdp::metadata::AppSpaceField& field) const;
    std::vector<DestinationId> getOutputsWhichUseAppSpaceField(const ::kdp::metadata::AppSpaceField& field) const;
    // The first control naming the field: inputs before outputs, channels in identifier order,
    // a channel's controls in name order.
    std::optional<std::string> getControlIdentifierForAppSpaceField(const ::kdp::metadata::AppSpaceField& field) const;

    std::vector<utils::Hertz> getAvailableSampleRates() const { return availableSampleRates; }
    const Routings& staticRoutings() const noexcept { return staticRoutingList; }
    const ::kdp::appspace::MetadataParser& appSpaceParser() const noexcept { return parser; }

    // An unset identifier stands for the silent source.
    Result<SourceId> getSourceIdForMonitorGroupSourceIndex(std::uint64_t index) const;
    Result<std::uint64_t> getMonitorGroupSourceIndexForSourceId(SourceId source) const;

private:
    std::optional<std::string> productName;
    std::vector<Channel<SourceId>> inputChannels;
    std::vector<InputLink> inputLinks;
    std::vector<Channel<DestinationId>> outputChannels;
    std::vector<OutputLink> outputLinks;
    std::vector<kdp::metadata::Mix> mixes;
    kdp::metadata::MixIndexMap mixIndexMap;
    kdp::metadata::InputControlMap inputControlMap;
    kdp::metadata::OutputControlMap outputControlMap;
    std::vector<utils::Hertz> availableSampleRates;
    Routings staticRoutingList;
    ::kdp::appspace::MetadataParser parser;
    kdp::monitors::MonitorGroupIndexMap monitorGroupIndexMap;
};

// The stereo links that older firmware leaves out of its description, by product: pairs of the
// channels named in a fixed table, where both exist with identifiers. Other products get none.
std::vector<DeviceSpecification::InputLink> legacyInputLinks(
    ProductId productId, const std::vector<Channel<SourceId>>& inputs);
std::vector<DeviceSpecification::OutputLink> legacyOutputLinks(
    ProductId productId, const std::vector<Channel<DestinationId>>& outputs);

} // namespace vov::tamberly4thGen
