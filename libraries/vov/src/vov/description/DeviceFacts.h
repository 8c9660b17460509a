#pragma once

// Device facts derived from a device description, in the device layer's value types. Nothing
// here keeps state or talks to the device. Channels whose description type is unknown are left
// out of every list and map, as are stereo pairs and static routes that name no known channel.
// Exceptions of the description accessors (a field of the wrong JSON kind) pass through.

#include "vov/Channel.h"
#include "vov/Clock.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/Routing.h"
#include "vov/metering/MeterLevels.h"

#include "kdp/metadata/ChannelControlMap.h"
#include "kdp/metadata/Metadata.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vov::kdp::metadata
{

using InputControlMap = ::kdp::metadata::ChannelControlMap<SourceId>;
using OutputControlMap = ::kdp::metadata::ChannelControlMap<DestinationId>;

// The mixer output indices of a mix's two bus channels.
struct StereoMixIndex
{
    std::uint32_t left = 0;
    std::uint32_t right = 0;

    friend bool operator==(const StereoMixIndex&, const StereoMixIndex&) = default;
};

// A mix of the description with the mixer output indices of its bus channels.
struct Mix
{
    // The number of the left bus channel's identifier.
    MixId id;
    std::string name;
    SourceId leftSource;
    SourceId rightSource;
    StereoMixIndex stereoMixIndex;

    friend bool operator==(const Mix&, const Mix&) = default;
};

using MixIndexMap = std::map<MixId, StereoMixIndex>;

struct StaticRouteChannelNames
{
    std::string source;
    std::string destination;

    friend bool operator==(const StaticRouteChannelNames&, const StaticRouteChannelNames&) = default;
};

// From the first digit up to the first " /": "Monitor 1 - 2 / HP 1" gives "1 - 2", "Loopback"
// the empty text.
std::string getShortNameFromName(std::string_view name);

// Instantiated for SourceId and DestinationId. Identifier and router pin both come from the
// "router-pin" (the pin keeps its low 16 bits); an unknown type gives nothing.
template <typename Id>
std::optional<Channel<Id>> convertChannel(const ::kdp::metadata::Channel& channel);
template <typename Id>
std::vector<Channel<Id>> convertChannels(const std::vector<::kdp::metadata::Channel>& channels);

std::vector<Channel<SourceId>> getInputChannels(const ::kdp::metadata::Metadata& metadata);
std::vector<Channel<DestinationId>> getOutputChannels(const ::kdp::metadata::Metadata& metadata);

// Links the first channels named like the pair's left and right; nothing unless both exist.
template <typename Id>
std::optional<ChannelLink<Channel<Id>>> convertLink(
    const ::kdp::metadata::StereoPair& pair, const std::vector<Channel<Id>>& channels);
template <typename Id>
std::vector<ChannelLink<Channel<Id>>> convertLinks(
    const std::vector<::kdp::metadata::StereoPair>& pairs, const std::vector<Channel<Id>>& channels);

std::vector<ChannelLink<Channel<SourceId>>> getInputLinks(
    const ::kdp::metadata::Metadata& metadata, const std::vector<Channel<SourceId>>& inputs);
std::vector<ChannelLink<Channel<DestinationId>>> getOutputLinks(
    const ::kdp::metadata::Metadata& metadata, const std::vector<Channel<DestinationId>>& outputs);

// Each channel's own controls, completed by those of its stereo pair that it lacks.
InputControlMap getInputControlMap(const ::kdp::metadata::Metadata& metadata);
OutputControlMap getOutputControlMap(const ::kdp::metadata::Metadata& metadata);

// The described clock sources in description order, without a lock status.
std::vector<Clock> getClocks(const ::kdp::metadata::Metadata& metadata);

// The mixer output indices of the first sources named (left, right).
Result<StereoMixIndex> getStereoMixIndicesForMix(
    const std::vector<::kdp::metadata::Channel>& sources, const std::pair<std::string, std::string>& names);

// mixerChannels are the converted sources of type mixer; sources are the description's own.
Result<Mix> metadataToMix(const std::vector<::kdp::metadata::Channel>& sources, const ::kdp::metadata::Mix& mix,
    const std::vector<Channel<SourceId>>& mixerChannels);

// The mixes that resolve, in description order; the others are left out.
std::vector<Mix> getMixes(const ::kdp::metadata::Metadata& metadata);

// Of mixes sharing an identifier, the first is kept.
MixIndexMap getMixIndexMap(const std::vector<Mix>& mixes);

// Sources first, then destinations; a peak index keeps the first channel that claims it.
PeakIndexMap getPeakIndexMap(const ::kdp::metadata::Metadata& metadata);

bool hasStaticSource(const ::kdp::metadata::Channel& channel);
// For a destination with a static source; one without throws std::bad_optional_access.
StaticRouteChannelNames parseStaticRoute(const ::kdp::metadata::Channel& channel);

using StaticRouteResolver = std::function<std::optional<Routing>(const StaticRouteChannelNames&)>;

// Resolves names against the description's channels that have identifiers.
StaticRouteResolver toRouting(const ::kdp::metadata::Metadata& metadata);

// The routes the description fixes, in destination order; routes naming unknown channels are left out.
Routings getStaticRoutings(const ::kdp::metadata::Metadata& metadata);

} // namespace vov::kdp::metadata
