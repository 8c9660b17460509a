#include "device/RoutingSources.h"

#include "DeviceReads.h"

#include "vov/ChannelFinders.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tamberly
{

namespace
{

using deviceText::toString;
using vov::ChannelType;

struct PairingLabel
{
    ChannelType type;
    const char* label;
};

// The order in which pairs are made, kind by kind.
constexpr std::array<PairingLabel, 4> pairingLabels { {
    { ChannelType::spdif, "S/PDIF" },
    { ChannelType::adat, "ADAT" },
    { ChannelType::host, "Playback" },
    { ChannelType::analogue, "Analogue" },
} };

struct InputSourceGroup
{
    const char* name;
    std::vector<ChannelType> types;
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A routing source feeds from the post-processing tap where the input has one.
vov::SourceId routedId(const vov::SourceId& id, const SourceChannels& channels)
{
    return getPostDspId(id, channels).value_or(id);
}

MonoRoutingSource makeMonoSource(
    const vov::SourceId& id, const std::optional<std::string>& name, const SourceChannels& channels)
{
    return { routedId(id, channels), toString(name.value_or(std::string {})) };
}

bool isLinked(const vov::SourceId& id, const SourceLinks& links)
{
    return std::any_of(links.begin(), links.end(),
        [&](const auto& link) { return link.getMainId() == id || link.getLinkedId() == id; });
}

bool contains(const SourceChannels& channels, const vov::SourceId& id)
{
    return std::any_of(channels.begin(), channels.end(), [&](const auto& channel) { return channel.getId() == id; });
}

} // namespace

juce::Array<RoutingSourceGroup> buildRoutingSourceGroups(const vov::Device& device, const juce::Array<Mix>& mixes)
{
    const auto channels = withUserFacingNames(deviceReads::valueOr(device.getInputs(), SourceChannels {}));
    auto groups = inputsToRoutingSources(channels, buildRoutingSourceLinks(channels));
    groups.addArray(mixesToRoutingSources(mixes));
    return groups;
}

std::string withUserFacingName(const std::string& name)
{
    return replaceAll(replaceAll(replaceAll(name, "USB", "Playback"), "DSP", "Analogue"), "Direct Monitor", "Direct");
}

SourceChannels withUserFacingNames(const SourceChannels& channels)
{
    auto renamed = channels;
    for (auto& channel : renamed)
        channel.name = withUserFacingName(channel.name);
    return renamed;
}

SourceLinks buildRoutingSourceLinks(const SourceChannels& channels)
{
    SourceLinks links;
    for (const auto& [type, label] : pairingLabels)
    {
        const auto ofType = vov::getChannelsMatchingType(channels, type);
        for (std::size_t i = 0; i + 1 < ofType.size(); i += 2)
        {
            const auto& left = ofType[i];
            const auto& right = ofType[i + 1];
            links.push_back({ left.getId(), right.getId(), buildStereoPairName(label, left, right),
                buildStereoPairShortName(left, right) });
        }
    }
    return links;
}

std::string buildStereoPairName(
    const std::string& label, const vov::Channel<vov::SourceId>& left, const vov::Channel<vov::SourceId>& right)
{
    return label + " " + left.getShortName() + " - " + right.getShortName();
}

std::string buildStereoPairShortName(const vov::Channel<vov::SourceId>& left, const vov::Channel<vov::SourceId>& right)
{
    return left.getShortName() + "-" + right.getShortName();
}

juce::Array<RoutingSourceGroup> inputsToRoutingSources(const SourceChannels& channels, const SourceLinks& links)
{
    const std::array<InputSourceGroup, 3> inputGroups { {
        { "Analogue inputs", { ChannelType::analogue } },
        { "Playback (DAW)", { ChannelType::host } },
        { "Digital inputs", { ChannelType::adat, ChannelType::spdif } },
    } };

    juce::Array<RoutingSourceGroup> groups;
    for (const auto& [name, groupTypes] : inputGroups)
    {
        // A structured binding cannot be captured by every compiler this builds with.
        const auto& types = groupTypes;
        const auto groupChannels = vov::filterChannels(channels,
            [&](const auto& channel)
            { return std::find(types.begin(), types.end(), channel.getType()) != types.end(); });

        RoutingSourceGroup group { name, {} };
        for (const auto& link : getLinks(links, groupChannels))
        {
            StereoRoutingSource stereo;
            stereo.isAvailable = true;
            stereo.name = toString(link.getName());
            stereo.left
                = makeMonoSource(link.getMainId(), vov::findNameByChannelId(groupChannels, link.getMainId()), channels);
            stereo.right = makeMonoSource(
                link.getLinkedId(), vov::findNameByChannelId(groupChannels, link.getLinkedId()), channels);
            group.sources.add(stereo);
        }
        for (const auto& channel : getUnlinkedChannels(links, groupChannels))
            group.sources.add(makeMonoSource(channel.getId(), channel.getName(), channels));

        if (! group.sources.isEmpty())
            groups.add(std::move(group));
    }
    return groups;
}

SourceLinks getLinks(const SourceLinks& links, const SourceChannels& channels)
{
    SourceLinks within;
    std::copy_if(links.begin(), links.end(), std::back_inserter(within),
        [&](const auto& link)
        { return contains(channels, link.getMainId()) && contains(channels, link.getLinkedId()); });
    return within;
}

SourceChannels getUnlinkedChannels(const SourceLinks& links, const SourceChannels& channels)
{
    return vov::filterChannels(channels, [&](const auto& channel) { return ! isLinked(channel.getId(), links); });
}

std::optional<vov::SourceId> getPostDspId(const vov::SourceId& id, const SourceChannels& channels)
{
    const auto found
        = std::find_if(channels.begin(), channels.end(), [&](const auto& channel) { return channel.getId() == id; });
    if (found == channels.end() || found->getType() != ChannelType::analogue)
        return std::nullopt;
    for (const auto& dsp : vov::getChannelsMatchingType(channels, ChannelType::dsp))
        if (dsp.getShortName() == found->getShortName())
            return dsp.getId();
    return std::nullopt;
}

juce::Array<InputChannel> withPostDspMeteringIds(
    const juce::Array<InputChannel>& inputs, const SourceChannels& channels)
{
    auto result = inputs;
    for (auto& input : result)
        if (const auto postDsp = getPostDspId(input.id, channels))
            input.postDspId = *postDsp;
    return result;
}

juce::Array<RoutingSourceGroup> mixesToRoutingSources(const juce::Array<Mix>& mixes)
{
    if (mixes.isEmpty())
        return {};
    RoutingSourceGroup group { "Mixes", {} };
    for (const auto& mix : mixes)
        group.sources.add(StereoRoutingSource { true, mix.name, { mix.leftMixerSource, mix.name + " (Left)" },
            { mix.rightMixerSource, mix.name + " (Right)" } });
    return { group };
}

bool shouldBeHiddenByDefault(const vov::Channel<vov::SourceId>& channel, const SourceChannels& channels)
{
    constexpr std::size_t shownPlaybackChannels = 10;
    const auto playback = vov::getChannelsMatchingType(channels, ChannelType::host);
    const auto found = std::find(playback.begin(), playback.end(), channel);
    return found != playback.end() && static_cast<std::size_t>(found - playback.begin()) >= shownPlaybackChannels;
}

juce::Array<Routing> buildRoutings(const std::optional<std::vector<vov::Routing>>& routings)
{
    if (! routings)
        return {};
    return Routing::fromVovRoutings(*routings);
}

} // namespace tamberly
