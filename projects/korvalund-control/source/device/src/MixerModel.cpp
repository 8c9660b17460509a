/*
 * Builds the mixer's picture of a device: mixes that hold channel groups, which in turn hold mono
 * or stereo channels. The device's inputs, links, outputs and routings are read once per mix and
 * passed down to the channel builders, which read each channel's own controls themselves. A failed
 * read turns into a default or an absent value instead of an error, so a partly answering device
 * still yields a result. The device is only read here, and no state is kept between calls.
 */
#include "device/MixerModel.h"

#include "device/MixerSources.h"

#include "DeviceReads.h"

#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

using vov::ChannelType;
using Destinations = std::vector<vov::Channel<vov::DestinationId>>;

// The third-generation products, whose router decides what the mixer shows.
constexpr std::array<std::uint32_t, 15> routerDrivenProducts { 0x4E01, 0x4E03, 0x4E04, 0x4E06, 0x4E07, 0x4E08, 0x4E0A,
    0x4E0B, 0x4E0C, 0x4E10, 0x4E11, 0x4E12, 0x4E13, 0x4E14, 0x4E15 };

std::optional<juce::String> fixedRoutingNameFor(
    const juce::String& mixName, const std::optional<vov::StreamingMode>& streamingMode)
{
    // Tested first, so a name that contains both words counts as Direct. The match is
    // case-sensitive.
    if (mixName.contains("Direct"))
        return juce::String("Outputs 1 - 2");
    // An absent streaming mode counts as off and gives inputs 3 - 4; a mode other than off gives 1
    // - 2.
    if (mixName.contains("Loopback"))
        return juce::String(
            streamingMode && *streamingMode != vov::StreamingMode::off ? "USB inputs 1 - 2" : "USB inputs 3 - 4");
    return std::nullopt;
}

template <typename Predicate>
SourceChannels channelsWhere(const SourceChannels& channels, Predicate predicate)
{
    SourceChannels picked;
    std::copy_if(channels.begin(), channels.end(), std::back_inserter(picked), predicate);
    return picked;
}

// Returns a copy, so the result does not depend on the lifetime of the list that was searched.
std::optional<vov::Channel<vov::SourceId>> findChannel(const SourceChannels& channels, const vov::SourceId& id)
{
    const auto found
        = std::find_if(channels.begin(), channels.end(), [&](const auto& channel) { return channel.getId() == id; });
    if (found == channels.end())
        return std::nullopt;
    return *found;
}

} // namespace

bool mixerVisibilityFollowsRouting(std::uint32_t productId)
{
    return std::find(routerDrivenProducts.begin(), routerDrivenProducts.end(), productId) != routerDrivenProducts.end();
}

juce::Array<Mix> buildMixer(const vov::Device& device, const std::optional<vov::StreamingMode>& streamingMode)
{
    juce::Array<Mix> mixes;
    for (auto mix : deviceReads::valueOr(device.getMixes(), std::vector<vov::Mix> {}))
    {
        // Renamed before buildMix runs, because the fixed routing name is chosen by searching the
        // mix's name. The loop variable is a copy, so the rename stays local.
        mix.name = withUserFacingName(mix.name);
        mixes.add(buildMix(mix, device, streamingMode));
    }
    return mixes;
}

Mix buildMix(const vov::Mix& vovMix, const vov::Device& device, const std::optional<vov::StreamingMode>& streamingMode)
{
    auto mix = Mix::fromVovMix(vovMix);
    mix.fixedRoutingName = fixedRoutingNameFor(mix.name, streamingMode);
    mix.groups = buildMixerChannelGroups(vovMix.id, device);
    // Level stays absent when it cannot be read, and mute is left as fromVovMix set it, so a
    // failed read is not shown as a real value.
    mix.controls.level = deviceReads::valueOf(device.getMixLevel(vovMix.id));
    if (const auto mute = deviceReads::valueOf(device.getMixMute(vovMix.id)))
        mix.controls.mute = Mute { *mute };
    return mix;
}

std::optional<vov::MixId> buildActiveMix(const vov::Device& device)
{
    const auto mixes = deviceReads::valueOr(device.getMixes(), std::vector<vov::Mix> {});
    if (mixes.empty())
        return std::nullopt;
    // Compares the name as the device reports it, before any renaming, and falls back to the first
    // mix when none matches. An empty or failed read has already returned nothing, so front() has
    // an element.
    const auto mixA = std::find_if(mixes.begin(), mixes.end(), [](const vov::Mix& mix) { return mix.name == "Mix A"; });
    return mixA != mixes.end() ? mixA->id : mixes.front().id;
}

std::vector<MixerChannelGroup> buildMixerChannelGroups(vov::MixId mix, const vov::Device& device)
{
    // The names are changed here once; the ids stay as they were, and all matching further down
    // goes by id.
    const auto channels = withUserFacingNames(deviceReads::valueOr(device.getInputs(), SourceChannels {}));
    const auto links = withUserFacingNames(deviceReads::valueOr(device.getInputLinks(), SourceLinks {}));
    const auto destinations = deviceReads::valueOr(device.getOutputs(), Destinations {});
    const auto routings = deviceReads::valueOr(device.getRoutings(), std::vector<vov::Routing> {});

    // An analogue input that has a post-DSP counterpart is left out, because its DSP channel
    // stands for it in this group. Without the test the same input would appear twice.
    const auto analogue = channelsWhere(channels,
        [&](const auto& channel)
        {
            return channel.getType() == ChannelType::dsp
                || (channel.getType() == ChannelType::analogue && ! getPostDspId(channel.getId(), channels));
        });
    const auto playback
        = channelsWhere(channels, [](const auto& channel) { return channel.getType() == ChannelType::host; });
    const auto digital = channelsWhere(channels,
        [](const auto& channel)
        { return channel.getType() == ChannelType::adat || channel.getType() == ChannelType::spdif; });

    std::vector<MixerChannelGroup> groups;
    // The order of this list is the order of the groups in the result. The full channel list goes
    // along with each group's own, since a link's halves and the default visibility are looked up
    // in it.
    for (const auto& [name, groupChannels] :
        { std::pair { "Analogue", analogue }, std::pair { "Playback", playback }, std::pair { "Digital", digital } })
        groups.push_back(
            { name, buildGroupChannels(groupChannels, mix, channels, links, destinations, routings, device) });
    return removeEmptyMixerChannelGroups(std::move(groups));
}

std::vector<MixerChannelGroup> removeEmptyMixerChannelGroups(std::vector<MixerChannelGroup> groups)
{
    std::erase_if(groups, [](const MixerChannelGroup& group) { return group.channels.isEmpty(); });
    return groups;
}

SourceLinks withUserFacingNames(const SourceLinks& links)
{
    auto renamed = links;
    for (auto& link : renamed)
        link.name = withUserFacingName(link.name);
    return renamed;
}

juce::Array<MixerChannel> buildGroupChannels(SourceChannels groupChannels, vov::MixId mix,
    const SourceChannels& channels, const SourceLinks& links, const Destinations& destinations,
    const std::vector<vov::Routing>& routings, const vov::Device& device)
{
    // Puts DSP channels first and orders by id within each kind. The list was taken by value, so
    // the caller's order is untouched.
    std::stable_sort(groupChannels.begin(), groupChannels.end(),
        [](const auto& a, const auto& b)
        {
            const bool aIsDsp = a.getType() == ChannelType::dsp;
            const bool bIsDsp = b.getType() == ChannelType::dsp;
            if (aIsDsp != bIsDsp)
                return aIsDsp;
            return a.getId() < b.getId();
        });

    juce::Array<MixerChannel> result;
    for (const auto& channel : groupChannels)
    {
        // The linked half of a pair gets no strip of its own: it is built together with the main
        // half. With inputs 1 and 2 linked, 1 yields one stereo channel and 2 is skipped here.
        const bool isRightHalf = std::any_of(
            links.begin(), links.end(), [&](const auto& link) { return link.getLinkedId() == channel.getId(); });
        if (isRightHalf)
            continue;
        // A channel that cannot be built is left out, and the others still go in.
        if (auto built = buildMixerChannel(mix, channel.getId(), channels, links, destinations, routings, device))
            result.add(std::move(*built));
    }
    return result;
}

std::optional<MixerChannel> buildMixerChannel(vov::MixId mix, vov::SourceId source, const SourceChannels& channels,
    const SourceLinks& links, const Destinations& destinations, const std::vector<vov::Routing>& routings,
    const vov::Device& device)
{
    // An unreadable product id becomes 0, which is not in the table of router-driven products, so
    // the default visibility applies.
    const bool followsRouting = mixerVisibilityFollowsRouting(deviceReads::valueOr(device.getProductId(), 0u));
    // Looks for a link whose main half is this source. None found means the channel is mono.
    const auto link = std::find_if(
        links.begin(), links.end(), [&](const auto& candidate) { return candidate.getMainId() == source; });
    if (link == links.end())
    {
        const auto channel = findChannel(channels, source);
        if (! channel)
            return std::nullopt;
        if (auto mono = buildMonoMixerChannel(mix, *channel, device, channels, destinations, routings, followsRouting))
            return MixerChannel { std::move(*mono) };
        return std::nullopt;
    }

    // A stereo channel needs both halves. If either is missing from the channel list or cannot be
    // built, the result is empty, not a mono channel.
    const auto leftChannel = findChannel(channels, link->getMainId());
    const auto rightChannel = findChannel(channels, link->getLinkedId());
    if (! leftChannel || ! rightChannel)
        return std::nullopt;
    auto left = buildMonoMixerChannel(mix, *leftChannel, device, channels, destinations, routings, followsRouting);
    if (! left)
        return std::nullopt;
    auto right = buildMonoMixerChannel(mix, *rightChannel, device, channels, destinations, routings, followsRouting);
    if (! right)
        return std::nullopt;

    StereoMixerChannel stereo;
    // The strip takes the link's name; the halves keep their own channel names.
    stereo.name = deviceText::toString(link->getName());
    stereo.left = std::move(*left);
    stereo.right = std::move(*right);
    // Asked for by the left source alone, and left absent when the read fails.
    stereo.controls.isSplitToMono = deviceReads::valueOf(device.getMixerSplitToMono(leftChannel->getId()));
    return MixerChannel { std::move(stereo) };
}

std::optional<MonoMixerChannel> buildMonoMixerChannel(vov::MixId mix, const vov::Channel<vov::SourceId>& channel,
    const vov::Device& device, const SourceChannels& channels, const Destinations& destinations,
    const std::vector<vov::Routing>& routings, bool visibilityFollowsRouting)
{
    const auto& id = channel.getId();
    // The fallbacks describe a silent, unmuted, unsoloed channel, so one failed read does not
    // remove the channel from the mixer.
    const auto level = deviceReads::valueOr(device.getMixerLevel(mix, id), utils::Level { 0.0f });
    const bool mute = deviceReads::valueOr(device.getMixerMute(mix, id), false);
    const bool solo = deviceReads::valueOr(device.getMixerSolo(mix, id), false);
    const bool effectiveMute = deviceReads::valueOr(device.getMixerEffectiveMute(mix, id), false);
    const auto pan = deviceReads::valueOr(device.getMixerPan(mix, id), vov::PanPosition {});

    // A channel type with no input counterpart gives no channel, which for a linked pair also
    // drops the other half.
    const auto type = InputChannel::vovChannelTypeToInputChannelType(channel.getType());
    if (! type)
        return std::nullopt;

    // Starting value, kept only for products whose visibility does not follow the router.
    bool hidden = shouldBeHiddenByDefault(channel, channels);
    if (visibilityFollowsRouting)
    {
        const auto mixerRoutings = getRoutingsToMixer(routings, destinations);
        // For router-driven products a channel shows only while some routing carries it to a mixer
        // input. The validity test comes first, so a channel without a real id stays hidden
        // whatever the routings hold.
        hidden = ! id.isValid()
            || std::none_of(mixerRoutings.begin(), mixerRoutings.end(),
                [&](const vov::Routing& routing) { return vov::SourceId(routing.source) == id; });
    }

    MonoMixerChannel result;
    result.id = id;
    result.name = deviceText::toString(channel.getName());
    result.type = *type;
    result.controls.hidden = hidden;
    result.controls.level = level;
    result.controls.pan = pan;
    result.controls.mute = Mute { mute };
    result.controls.solo = Solo { solo };
    result.controls.effectiveMute = Mute { effectiveMute };
    return result;
}

} // namespace tamberly
