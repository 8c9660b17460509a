#include "device/OutputGroups.h"

#include "DeviceReads.h"

#include "localisation/Localise.h"
#include "localisation/Strings.h"

#include "vov/ChannelFinders.h"

#include <algorithm>

namespace tamberly
{

namespace
{

using vov::ChannelType;

constexpr int analogueGroupType = 0;
constexpr int digitalGroupType = 1;

// The fourth-generation models whose output levels the hardware alone sets.
bool hasNoOutputLevels(std::uint32_t productId)
{
    return productId >= 0x4E18 && productId <= 0x4E1A;
}

bool hasNoHeadphoneLevels(std::uint32_t productId)
{
    return productId == 0x4E1B || productId == 0x4E1C;
}

std::optional<vov::Channel<vov::DestinationId>> findById(
    const DestinationChannels& destinations, const vov::DestinationId& id)
{
    const auto found = std::find_if(
        destinations.begin(), destinations.end(), [&](const auto& channel) { return channel.getId() == id; });
    if (found == destinations.end())
        return std::nullopt;
    return *found;
}

void appendGroup(juce::Array<OutputGroup>& groups, const juce::String& name, int type,
    const DestinationChannels& candidates, const DestinationLinks& links)
{
    if (candidates.empty())
        return;
    auto channels = buildOutputChannels(candidates, links);
    if (! channels.isEmpty())
        groups.add({ name, type, std::move(channels) });
}

void readLevels(const vov::Device& device, MonoOutputChannel& output)
{
    output.controls.level = deviceReads::valueOf(device.getOutputLevelForChannel(output.id));
    output.controls.hardwareControlled = deviceReads::valueOf(device.getOutputHardwareControlForChannel(output.id));
}

} // namespace

juce::Array<OutputGroup> buildOutputGroups(const vov::Device& device)
{
    const auto productId = deviceReads::valueOr(device.getProductId(), 0u);
    const auto destinations = deviceReads::valueOr(device.getOutputs(), DestinationChannels {});
    const auto links = deviceReads::valueOr(device.getOutputLinks(), DestinationLinks {});
    auto groups = destinationsToOutputGroups(destinations, links);

    const auto readsLevels = [productId](const OutputChannel& output)
    {
        return ! hasNoOutputLevels(productId)
            && ! (hasNoHeadphoneLevels(productId) && getType(output) == OutputType::headphones);
    };

    for (auto& group : groups)
        for (auto& output : group.channels)
        {
            const bool levels = readsLevels(output);
            if (auto* mono = std::get_if<MonoOutputChannel>(&output))
            {
                if (levels)
                    readLevels(device, *mono);
                continue;
            }
            auto& stereo = std::get<StereoOutputChannel>(output);
            stereo.controls.isSplitToMono = deviceReads::valueOf(device.getSplitToMonoForChannel(stereo.left.id));
            if (getType(output) == OutputType::headphones)
                stereo.controls.isMuted = deviceReads::valueOf(device.getHeadphoneMute(stereo.left.id));
            if (levels)
            {
                readLevels(device, stereo.left);
                readLevels(device, stereo.right);
            }
        }
    return groups;
}

juce::Array<OutputGroup> destinationsToOutputGroups(
    const DestinationChannels& destinations, const DestinationLinks& links)
{
    const auto analogue = vov::filterChannels(destinations,
        [](const auto& channel)
        { return channel.getType() == ChannelType::analogue || channel.getType() == ChannelType::headphones; });
    const auto digital = vov::filterChannels(destinations,
        [](const auto& channel)
        {
            const auto type = channel.getType();
            return type == ChannelType::adat || type == ChannelType::spdif
                || (type == ChannelType::host && channel.getName().find("Loopback") != std::string::npos);
        });

    juce::Array<OutputGroup> groups;
    appendGroup(groups, localise(strings::analogueOutputsGroupName), analogueGroupType, analogue, links);
    appendGroup(groups, localise(strings::digitalOutputsGroupName), digitalGroupType, digital, links);
    return groups;
}

juce::Array<OutputChannel> buildOutputChannels(const DestinationChannels& destinations, const DestinationLinks& links)
{
    juce::Array<OutputChannel> channels;
    for (const auto& destination : destinations)
    {
        const auto& id = destination.getId();
        if (! id.isValid())
            continue;
        if (std::any_of(links.begin(), links.end(), [&](const auto& link) { return link.getLinkedId() == id; }))
            continue;

        const auto link = std::find_if(
            links.begin(), links.end(), [&](const auto& candidate) { return candidate.getMainId() == id; });
        if (link != links.end())
            if (const auto right = findById(destinations, link->getLinkedId()))
            {
                channels.add(StereoOutputChannel::fromVovChannelLink(*link, destination, *right));
                continue;
            }
        channels.add(MonoOutputChannel::fromVovChannel(destination));
    }
    return channels;
}

} // namespace tamberly
