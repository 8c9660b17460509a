#pragma once

// Whether a source or destination can carry audio now, or at a given sample-rate band: fewer
// ADAT and playback channels exist at the higher rates, the digital I/O mode decides what the
// optical ports carry, and in ADAT expansion mode only the headphone outputs are in use. Also
// the filter that keeps the routings whose two ends are both available.
//
// Owned by the device's task sequencer thread, like the context it runs against.

#include "vov/Channel.h"
#include "vov/DeviceModes.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/Routing.h"
#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/BehaviourHolders.h"

#include "utils/Hertz.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vov
{

namespace kdp
{
class Context;
}

// How many of the list's ADAT channels the band and the digital I/O mode leave available. A
// model that does not offer dual ADAT has none in optical S/PDIF mode, where its one optical
// port carries S/PDIF.
template <typename Channel>
int getNumAvailableAdatChannels(const std::vector<Channel>& channels, utils::SampleRateBand band,
    const std::optional<ValueWithOptions<DigitalIoMode>>& digitalIoMode, const StaticChannelAvailabilitySpecs& specs)
{
    const auto all = static_cast<int>(std::count_if(
        channels.begin(), channels.end(), [](const auto& channel) { return channel.getType() == ChannelType::adat; }));
    const auto countIn = [&](const std::optional<StaticChannelAvailabilitySpecs::ChannelCounts>& table)
    {
        if (! table)
            return all;
        const auto entry = table->find(band);
        return entry == table->end() ? all : entry->second;
    };

    if (digitalIoMode)
    {
        const auto& options = digitalIoMode->options;
        const bool offersDualAdat = std::any_of(options.begin(), options.end(),
            [](const auto& option) { return option.value == DigitalIoMode::dualAdat && bool(option.available); });
        if (! offersDualAdat && digitalIoMode->value == DigitalIoMode::opticalSpdif)
            return 0;
        if (digitalIoMode->value == DigitalIoMode::dualAdat)
            return countIn(specs.dualAdatChannels);
    }
    return countIn(specs.adatChannels);
}

class GetChannelAvailabilityBehaviour
{
public:
    GetChannelAvailabilityBehaviour(const kdp::DigitalIoModeBehaviour& digitalIoMode,
        const kdp::SampleRateBehaviour& sampleRate, const StaticChannelAvailabilitySpecs& specs);

    // A channel the device does not list is not available. Without a band, the band of the
    // current sample rate; a rate that cannot be read is the error.
    Result<Available> get(
        const kdp::Context& context, SourceOrDestinationId channel, std::optional<utils::SampleRateBand> band) const;

    Result<bool> isSourceAvailable(
        const kdp::Context& context, SourceId source, std::optional<utils::SampleRateBand> band) const;
    // In ADAT expansion mode only outputs of the headphone type, or named with "Headphone".
    Result<bool> isDestinationAvailable(
        const kdp::Context& context, DestinationId destination, std::optional<utils::SampleRateBand> band) const;

    Result<utils::SampleRateBand> determineSampleRateBand(
        const kdp::Context& context, std::optional<utils::SampleRateBand> band) const;
    int getNumAvailablePlaybackChannels(
        const std::vector<Channel<SourceId>>& sources, utils::SampleRateBand band) const;

private:
    std::optional<ValueWithOptions<DigitalIoMode>> readDigitalIoMode(const kdp::Context& context) const;

    kdp::SampleRateBehaviour sampleRate;
    kdp::DigitalIoModeBehaviour digitalIoMode;
    StaticChannelAvailabilitySpecs specs;
};

namespace kdp
{

// The routings whose source and destination are both available, in order. An availability
// that is not implemented fails with "Filtering routings is not implemented."; any other
// failure with its own message.
Result<Routings> filterRoutings(const Context& context, const ChannelAvailabilityBehaviour& availability,
    std::optional<utils::SampleRateBand> band, const Routings& routings);

} // namespace kdp

} // namespace vov
