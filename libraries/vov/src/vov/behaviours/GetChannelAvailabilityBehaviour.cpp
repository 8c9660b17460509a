/*
 * Decides whether a channel is usable by comparing its position among the channels of its type
 * with the number the sample-rate band and digital I/O mode leave. The public get dispatches on
 * the kind of id; both paths look the channel up in the device's list and work out the band when
 * the caller gave none. An unreadable rate is passed on as an error, while an unreadable digital
 * I/O mode is treated as no mode. The routing filter asks the same question for both ends of a
 * routing.
 */
#include "vov/behaviours/GetChannelAvailabilityBehaviour.h"

#include "vov/ChannelFinders.h"

#include "vov/behaviours/Context.h"
#include "vov/behaviours/InterfaceModeRead.h"

#include <string_view>

namespace vov
{

namespace
{

using Band = utils::SampleRateBand;

// Where the channel stands among the list's channels of its own type.
template <typename Channel>
int positionAmongItsType(const std::vector<Channel>& channels, const Channel& channel)
{
    int position = 0;
    for (const auto& other : channels)
    {
        // Compares addresses, so the channel must be an element of this very list and not a copy.
        // In a list of host, ADAT, ADAT, the last channel has position 1.
        if (&other == &channel)
            break;
        if (other.getType() == channel.getType())
            ++position;
    }
    return position;
}

template <typename Channel, typename Id>
const Channel* findById(const std::vector<Channel>& channels, const Id& id)
{
    const auto found
        = std::find_if(channels.begin(), channels.end(), [&](const auto& channel) { return channel.getId() == id; });
    // The pointer refers into the caller's list, so that list must outlive it and stay unmodified
    // while it is used.
    return found == channels.end() ? nullptr : &*found;
}

} // namespace

GetChannelAvailabilityBehaviour::GetChannelAvailabilityBehaviour(const kdp::DigitalIoModeBehaviour& digitalIoMode,
    const kdp::SampleRateBehaviour& sampleRate, const StaticChannelAvailabilitySpecs& specs)
    : sampleRate(sampleRate)
    , digitalIoMode(digitalIoMode)
    , specs(specs)
{
}

Result<Available> GetChannelAvailabilityBehaviour::get(
    const kdp::Context& context, SourceOrDestinationId channel, std::optional<Band> band) const
{
    const auto available = std::visit(
        [&](const auto& id)
        {
            // The two id types lead to different rules, so the branch is chosen at compile time
            // for each alternative of the variant.
            if constexpr (std::is_same_v<std::decay_t<decltype(id)>, SourceId>)
                return isSourceAvailable(context, id, band);
            else
                return isDestinationAvailable(context, id, band);
        },
        channel);
    return available.transform([](bool flag) { return Available(flag); });
}

Result<bool> GetChannelAvailabilityBehaviour::isSourceAvailable(
    const kdp::Context& context, SourceId source, std::optional<Band> requestedBand) const
{
    const auto sources = context.device().getSources();
    const auto* channel = findById(sources, source);
    if (channel == nullptr)
        return false;
    // Worked out before the type is looked at, so an unreadable sample rate is an error even for
    // source types whose answer does not depend on it.
    const auto band = determineSampleRateBand(context, requestedBand);
    if (! band)
        return utils::unexpected(band.error());

    switch (channel->getType())
    {
        case ChannelType::adat:
            // Positions count from 0: with 4 channels left, positions 0 to 3 are available and
            // position 4 is not.
            return positionAmongItsType(sources, *channel)
                < getNumAvailableAdatChannels(sources, *band, readDigitalIoMode(context), specs);
        case ChannelType::spdif:
        {
            // An unreadable mode leaves S/PDIF to the band alone.
            const auto mode = readDigitalIoMode(context);
            return *band != Band::high && ! (mode && mode->value == DigitalIoMode::dualAdat);
        }
        case ChannelType::host:
            return positionAmongItsType(sources, *channel) < getNumAvailablePlaybackChannels(sources, *band);
        case ChannelType::mixer:
            // Mixer sources drop out in the high band unless the model's specs keep them.
            return *band != Band::high || specs.mixerSourcesAvailableInHighBand;
        default:
            return true;
    }
}

Result<bool> GetChannelAvailabilityBehaviour::isDestinationAvailable(
    const kdp::Context& context, DestinationId destination, std::optional<Band> requestedBand) const
{
    const auto destinations = context.device().getDestinations();
    const auto* channel = findById(destinations, destination);
    if (channel == nullptr)
        return false;

    // A device without an interface mode works as in main mode.
    const auto interfaceMode = kdp::readInterfaceMode(context);
    // Checked before the band, so in this mode the answer needs no sample rate.
    if (interfaceMode && interfaceMode->value == InterfaceModeType::adatExpansion)
        return isHeadphoneOutput(*channel);

    // Other destination types do not depend on the band; returning here keeps them available even
    // when the sample rate cannot be read.
    if (channel->getType() != ChannelType::adat)
        return true;
    const auto band = determineSampleRateBand(context, requestedBand);
    if (! band)
        return utils::unexpected(band.error());
    return positionAmongItsType(destinations, *channel)
        < getNumAvailableAdatChannels(destinations, *band, readDigitalIoMode(context), specs);
}

Result<Band> GetChannelAvailabilityBehaviour::determineSampleRateBand(
    const kdp::Context& context, std::optional<Band> band) const
{
    // A band given by the caller wins, and the device's rate is then not read at all.
    if (band)
        return *band;
    return sampleRate.get(context).transform([](utils::Hertz rate) { return utils::toSampleRateBand(rate); });
}

int GetChannelAvailabilityBehaviour::getNumAvailablePlaybackChannels(
    const std::vector<Channel<SourceId>>& sources, Band band) const
{
    // A model without a table, or a table without this band, falls back to the full number of host
    // sources, which leaves every one of them available.
    if (specs.playbackChannels)
        if (const auto entry = specs.playbackChannels->find(band); entry != specs.playbackChannels->end())
            return entry->second;
    return static_cast<int>(std::count_if(
        sources.begin(), sources.end(), [](const auto& source) { return source.getType() == ChannelType::host; }));
}

std::optional<ValueWithOptions<DigitalIoMode>> GetChannelAvailabilityBehaviour::readDigitalIoMode(
    const kdp::Context& context) const
{
    // Drops the error on purpose of the callers' rules: they take an empty mode as no restriction
    // from the mode.
    return result::toOptional(digitalIoMode.get(context));
}

namespace kdp
{

namespace
{

utils::unexpected<utils::Error> filteringFailed(const utils::Error& error)
{
    // The placeholder's own text would name a feature the caller did not ask for, so this case
    // gets a message about filtering.
    if (error.is<NotImplemented>())
        return result::error("Filtering routings is not implemented.");
    return result::error(error.what());
}

} // namespace

Result<Routings> filterRoutings(const Context& context, const ChannelAvailabilityBehaviour& availability,
    std::optional<utils::SampleRateBand> band, const Routings& routings)
{
    Routings kept;
    for (const auto& routing : routings)
    {
        const auto source = availability.get(context, SourceId(routing.source), band);
        const auto destination = availability.get(context, DestinationId(routing.destination), band);
        // The source decides first: when it is unavailable the routing is dropped, and an error
        // from the destination goes unnoticed. Any error that is reached ends the whole filter,
        // and the routings kept so far are discarded.
        if (! source)
            return filteringFailed(source.error());
        if (! bool(*source))
            continue;
        if (! destination)
            return filteringFailed(destination.error());
        if (bool(*destination))
            kept.push_back(routing);
    }
    return kept;
}

} // namespace kdp

} // namespace vov
