/*
 * Turns a parsed device description into the channels, links, mixes, clocks, meter indices and
 * fixed routes of the device layer. convertChannel is the gate for channels: it maps the type text
 * and builds the identifier, and the lists, links, control maps and routes build on its result.
 * The description relates channels by name, so pairs, mixes and static routes are resolved by name
 * lookup. Entries that do not resolve drop out of the lists, while the functions for a single mix
 * return an error, which getMixes discards.
 */
#include "vov/description/DeviceFacts.h"

#include "vov/ChannelFinders.h"

#include <variant>

namespace vov::kdp::metadata
{

namespace
{

namespace description = ::kdp::metadata;

// Works in two passes over one map. The channels' own controls go in first, so that the pair
// controls added afterwards fill in just what a channel lacks; swapping the passes would turn that
// precedence round.
template <typename Id>
::kdp::metadata::ChannelControlMap<Id> buildControlMap(
    const std::vector<description::Channel>& channels, const std::vector<description::StereoPair>& pairs)
{
    ::kdp::metadata::ChannelControlMap<Id> map;
    for (const auto& channel : channels)
        if (const auto converted = convertChannel<Id>(channel))
            ::kdp::metadata::addControlMapEntry(map, std::pair { converted->getId(), channel.controls });

    const auto converted = convertChannels<Id>(channels);
    for (const auto& pair : pairs)
    {
        // The pair's controls are entered twice, under the main and the linked identifier, so a
        // lookup by either side finds them.
        if (const auto link = convertLink(pair, converted))
        {
            ::kdp::metadata::addControlMapEntry(map, std::pair { link->getMainId(), pair.controls });
            ::kdp::metadata::addControlMapEntry(map, std::pair { link->getLinkedId(), pair.controls });
        }
    }
    return map;
}

// A negative index names no meter; it must not wrap round to a huge one.
template <typename Id>
void addPeakIndexCandidates(PeakIndexMap& map, const std::vector<description::Channel>& channels)
{
    const auto converted = convertChannels<Id>(channels);
    for (const auto& channel : channels)
    {
        if (! channel.peakIndex || *channel.peakIndex < 0)
            continue;
        // Matched by name because positions may differ: conversion leaves out channels of unknown
        // type, so with an unknown type at position 0, the channel at position 1 here sits at
        // position 0 in the converted list.
        const auto match = findChannelByName(converted, channel.name);
        if (match && match->getId().isValid())
            map.try_emplace(static_cast<unsigned long>(*channel.peakIndex), match->getId());
    }
}

// Gives channels whose identifier type is already the checked one, so toRouting can build a
// Routing from them without testing identifiers again. Channels that fail validation are left out.
template <typename Id>
std::vector<Channel<typename Id::Valid>> validChannels(const std::vector<description::Channel>& channels)
{
    std::vector<Channel<typename Id::Valid>> valid;
    for (const auto& channel : convertChannels<Id>(channels))
        if (auto checked = channel.validate())
            valid.push_back(std::move(*checked));
    return valid;
}

Result<std::uint32_t> getMixerOutputIndex(const description::Channel& channel)
{
    if (! channel.mixerIndex)
        return result::error("channel has no mixer index");
    // Given a pointer, get_if answers null when the mixer index holds another alternative, so a
    // channel with some other kind of mixer index ends in the error below instead of an exception.
    const auto* output = std::get_if<description::MixerOutputIndex>(&*channel.mixerIndex);
    if (output == nullptr)
        return result::error("channel doesn't have a mixer output index");
    return static_cast<std::uint32_t>(output->value);
}

} // namespace

std::string getShortNameFromName(std::string_view name)
{
    // The leading :: is essential: inside this namespace a plain kdp means vov::kdp, and the
    // function would call itself without end.
    auto shortName = ::kdp::metadata::getShortNameFromName(name);
    // The blank is part of the search text, so none is left at the end: in "1 - 2 / HP 1" the
    // match is at position 5, which leaves "1 - 2".
    if (const auto end = shortName.find(" /"); end != std::string::npos)
        shortName.erase(end);
    return shortName;
}

template <typename Id>
std::optional<Channel<Id>> convertChannel(const description::Channel& channel)
{
    const auto type = stringToVovChannelType(channel.type.value);
    if (! type)
        return std::nullopt;
    // The identifier is built from the whole pin, while the separate pin field is cut to 16 bits:
    // pin 65541 is stored there as 5.
    const auto pin = channel.routerPin.value;
    return Channel<Id> { Id { pin }, *type, static_cast<std::uint16_t>(pin), channel.name,
        getShortNameFromName(channel.name) };
}

// Keeps the description's order but closes the gaps that unknown types leave, so an index into the
// result is not an index into the description.
template <typename Id>
std::vector<Channel<Id>> convertChannels(const std::vector<description::Channel>& channels)
{
    std::vector<Channel<Id>> converted;
    for (const auto& channel : channels)
        if (auto c = convertChannel<Id>(channel))
            converted.push_back(std::move(*c));
    return converted;
}

std::vector<Channel<SourceId>> getInputChannels(const description::Metadata& metadata)
{
    return convertChannels<SourceId>(description::getSources(metadata));
}

std::vector<Channel<DestinationId>> getOutputChannels(const description::Metadata& metadata)
{
    return convertChannels<DestinationId>(description::getDestinations(metadata));
}

// Searches channels that are already converted, so a pair with one side of unknown type gives no
// link. Identifiers are not checked for validity here.
template <typename Id>
std::optional<ChannelLink<Channel<Id>>> convertLink(
    const description::StereoPair& pair, const std::vector<Channel<Id>>& channels)
{
    const auto left = findChannelByName(channels, pair.left);
    const auto right = findChannelByName(channels, pair.right);
    if (! left || ! right)
        return std::nullopt;
    return ChannelLink<Channel<Id>> { left->getId(), right->getId(), pair.name, getShortNameFromName(pair.name) };
}

template <typename Id>
std::vector<ChannelLink<Channel<Id>>> convertLinks(
    const std::vector<description::StereoPair>& pairs, const std::vector<Channel<Id>>& channels)
{
    std::vector<ChannelLink<Channel<Id>>> links;
    for (const auto& pair : pairs)
        if (auto link = convertLink(pair, channels))
            links.push_back(std::move(*link));
    return links;
}

// Pass the list that getInputChannels made from the same description: pair names are looked up in
// it, and a pair whose names are absent from it is dropped.
std::vector<ChannelLink<Channel<SourceId>>> getInputLinks(
    const description::Metadata& metadata, const std::vector<Channel<SourceId>>& inputs)
{
    return convertLinks(description::getStereoSources(metadata), inputs);
}

std::vector<ChannelLink<Channel<DestinationId>>> getOutputLinks(
    const description::Metadata& metadata, const std::vector<Channel<DestinationId>>& outputs)
{
    return convertLinks(description::getStereoDestinations(metadata), outputs);
}

InputControlMap getInputControlMap(const description::Metadata& metadata)
{
    return buildControlMap<SourceId>(description::getSources(metadata), description::getStereoSources(metadata));
}

OutputControlMap getOutputControlMap(const description::Metadata& metadata)
{
    return buildControlMap<DestinationId>(
        description::getDestinations(metadata), description::getStereoDestinations(metadata));
}

std::vector<Clock> getClocks(const description::Metadata& metadata)
{
    std::vector<Clock> clocks;
    // The lock status has to start empty. getClocksFromDevice sets it on the active clock alone,
    // and getClockSourceFromDevice then recognises the active clock by its having one.
    for (const auto& clock : description::getClocks(metadata))
        clocks.push_back(Clock { toVovClockId(static_cast<std::uint32_t>(clock.id)), clock.name, std::nullopt });
    return clocks;
}

// Needs the description's own channels, since a converted Channel is built without the mixer
// index. The left side is read first, so its error is the one returned when both sides fail.
Result<StereoMixIndex> getStereoMixIndicesForMix(
    const std::vector<description::Channel>& sources, const std::pair<std::string, std::string>& names)
{
    const auto channels = findChannelsByName(sources, names.first, names.second);
    if (! channels)
        return result::error("no source channels found matching names");
    const auto left = getMixerOutputIndex(channels->first);
    if (! left)
        return utils::unexpected(left.error());
    const auto right = getMixerOutputIndex(channels->second);
    if (! right)
        return utils::unexpected(right.error());
    return StereoMixIndex { *left, *right };
}

// Looks the two names up twice: among the converted mixer channels for the identifiers, then among
// the description's sources for the mixer output indices.
Result<Mix> metadataToMix(const std::vector<description::Channel>& sources, const description::Mix& mix,
    const std::vector<Channel<SourceId>>& mixerChannels)
{
    const auto channels = findChannelsByName(mixerChannels, mix.mixerSourceLeft, mix.mixerSourceRight);
    // Both identifiers must be valid before going on, because the mix takes its own identifier
    // from the left one's number and the index lookup below does not check them.
    if (! channels || ! channels->first.getId().isValid() || ! channels->second.getId().isValid())
        return result::error("no source channels found matching names");
    const auto index = getStereoMixIndicesForMix(sources, { mix.mixerSourceLeft, mix.mixerSourceRight });
    if (! index)
        return utils::unexpected(index.error());
    const auto& [left, right] = *channels;
    return Mix { MixId { left.getId().value() }, mix.name, left.getId(), right.getId(), *index };
}

std::vector<Mix> getMixes(const description::Metadata& metadata)
{
    const auto sources = description::getSources(metadata);
    // Filtering by type here means that a mix naming a source of another type finds no channel and
    // is left out.
    const auto mixerChannels = filterChannels(convertChannels<SourceId>(sources),
        [](const Channel<SourceId>& channel) { return channel.getType() == ChannelType::mixer; });
    std::vector<Mix> mixes;
    for (const auto& mix : description::getMixes(metadata))
        if (auto converted = metadataToMix(sources, mix, mixerChannels))
            mixes.push_back(std::move(*converted));
    return mixes;
}

MixIndexMap getMixIndexMap(const std::vector<Mix>& mixes)
{
    MixIndexMap map;
    for (const auto& mix : mixes)
        map.try_emplace(mix.id, mix.stereoMixIndex);
    return map;
}

PeakIndexMap getPeakIndexMap(const description::Metadata& metadata)
{
    PeakIndexMap map;
    // Both calls fill the same map, and try_emplace leaves an existing entry alone. If a source
    // and a destination both claim index 4, the source keeps it; swapping the calls would give it
    // to the destination.
    addPeakIndexCandidates<SourceId>(map, description::getSources(metadata));
    addPeakIndexCandidates<DestinationId>(map, description::getDestinations(metadata));
    return map;
}

bool hasStaticSource(const description::Channel& channel)
{
    return channel.staticSource.has_value();
}

StaticRouteChannelNames parseStaticRoute(const description::Channel& channel)
{
    return StaticRouteChannelNames { channel.staticSource.value(), channel.name };
}

StaticRouteResolver toRouting(const description::Metadata& metadata)
{
    // The channel lists are built once, when the resolver is made, and the lambda owns them. It
    // may therefore outlive the description, and it does not see later changes to it.
    return [sources = validChannels<SourceId>(description::getSources(metadata)),
               destinations = validChannels<DestinationId>(description::getDestinations(metadata))](
               const StaticRouteChannelNames& names) -> std::optional<Routing>
    {
        const auto source = findChannelByName(sources, names.source);
        const auto destination = findChannelByName(destinations, names.destination);
        if (! source || ! destination)
            return std::nullopt;
        return Routing { source->getId(), destination->getId() };
    };
}

Routings getStaticRoutings(const description::Metadata& metadata)
{
    // Made once outside the loop, so the channels are not converted again for each destination.
    const auto resolve = toRouting(metadata);
    Routings routings;
    // Walks the description's destinations, as converted channels do not carry the static source.
    // One of unknown type still reaches the resolver, which finds no match for it.
    for (const auto& destination : description::getDestinations(metadata))
    {
        // Has to come before parseStaticRoute, which throws for a destination without a static
        // source.
        if (! hasStaticSource(destination))
            continue;
        if (auto routing = resolve(parseStaticRoute(destination)))
            routings.push_back(*routing);
    }
    return routings;
}

// The template bodies are visible in this source file alone, so other files link against these
// instantiations. Using the templates elsewhere with a further identifier type needs a matching
// line here, or linking fails.
template std::optional<Channel<SourceId>> convertChannel<SourceId>(const description::Channel&);
template std::optional<Channel<DestinationId>> convertChannel<DestinationId>(const description::Channel&);
template std::vector<Channel<SourceId>> convertChannels<SourceId>(const std::vector<description::Channel>&);
template std::vector<Channel<DestinationId>> convertChannels<DestinationId>(const std::vector<description::Channel>&);
template std::optional<ChannelLink<Channel<SourceId>>> convertLink<SourceId>(
    const description::StereoPair&, const std::vector<Channel<SourceId>>&);
template std::optional<ChannelLink<Channel<DestinationId>>> convertLink<DestinationId>(
    const description::StereoPair&, const std::vector<Channel<DestinationId>>&);
template std::vector<ChannelLink<Channel<SourceId>>> convertLinks<SourceId>(
    const std::vector<description::StereoPair>&, const std::vector<Channel<SourceId>>&);
template std::vector<ChannelLink<Channel<DestinationId>>> convertLinks<DestinationId>(
    const std::vector<description::StereoPair>&, const std::vector<Channel<DestinationId>>&);

} // namespace vov::kdp::metadata
