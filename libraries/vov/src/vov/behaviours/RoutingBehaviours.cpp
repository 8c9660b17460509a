/*
 * Reads, writes and clears the routing tables through a router adapter and keeps what was read in
 * a cache that the reading and the changing behaviours share. A write or clear runs the adapter
 * first and hands its result to the shared state, which drops the cached table and, where due,
 * reads it back and tells the listener. The behaviours without a band work through those that take
 * one. The dual ADAT variant also listens to the audio configuration and puts the digital inputs'
 * routes in place for the current mode. Single-processor routing follows the same path with one
 * table and no look at the sample rate.
 */
#include "vov/behaviours/RoutingBehaviours.h"

#include "vov/ChannelFinders.h"
#include "vov/behaviours/NotImplementedBehaviours.h"

#include "utils/LazyValue.h"
#include "utils/Log.h"
#include "utils/Vector.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

namespace vov::kdp
{

namespace
{

using Band = utils::SampleRateBand;

// The order is the writing order: the setters without a band walk it from the front. When the
// middle band fails, low is already changed and high has not been attempted.
constexpr std::array<Band, 3> allBands { Band::low, Band::middle, Band::high };

// A route between channels named as the device names them.
struct NamedRouting
{
    // An entry without a source is skipped by resolve. The tables built by numbered always fill it
    // in.
    std::optional<std::string> source;
    std::string destination;
};

using NamedRoutings = std::vector<NamedRouting>;

// first..last of "<source> n" to "<destination> m", m counting up from firstDestination.
NamedRoutings numbered(const char* source, int first, int last, int firstDestination)
{
    // Both ends are included, so numbered("ADAT", 1, 8, 13) gives eight routes, from "ADAT 1" to
    // "USB 13" up to "ADAT 8" to "USB 20" (13 + 8 - 1). With last below first the result is empty.
    NamedRoutings routes;
    for (int n = first; n <= last; ++n)
        routes.push_back({ fmt::format("{} {}", source, n), fmt::format("USB {}", firstDestination + n - first) });
    return routes;
}

// Takes the first list by value because it is extended in place and then returned; the second is
// only read.
NamedRoutings concatenate(NamedRoutings first, const NamedRoutings& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The recording channels that the digital inputs feed in each band and mode.
const NamedRoutings& digitalRoutes(DigitalIoMode mode, Band band)
{
    // The tables are function-local statics: built on the first call and kept for the life of the
    // program, which is why a reference to them can be returned. Here S/PDIF 1 and 2 go to USB 11
    // and 12, and ADAT 1 to 8 follow on USB 13 to 20.
    static const NamedRoutings baseBandSpdifDigitalRoutes
        = concatenate(numbered("S/PDIF", 1, 2, 11), numbered("ADAT", 1, 8, 13));
    // Above the low band only four ADAT channels are routed, to USB 13 to 16. S/PDIF keeps its two
    // places.
    static const NamedRoutings dualBandSpdifDigitalRoutes
        = concatenate(numbered("S/PDIF", 1, 2, 11), numbered("ADAT", 1, 4, 13));
    // With no S/PDIF routes in this mode, ADAT starts at USB 11: 16 channels reach USB 26 in the
    // low band, 8 channels reach USB 18 in the table below.
    static const NamedRoutings baseBandDualAdatDigitalRoutes = numbered("ADAT", 1, 16, 11);
    static const NamedRoutings dualBandDualAdatDigitalRoutes = numbered("ADAT", 1, 8, 11);

    // Modes other than dualAdat share the S/PDIF layout, and bands other than low share the
    // dual-band table. A high band would get that table too, but notify asks only for low and
    // middle.
    if (mode == DigitalIoMode::dualAdat)
        return band == Band::low ? baseBandDualAdatDigitalRoutes : dualBandDualAdatDigitalRoutes;
    return band == Band::low ? baseBandSpdifDigitalRoutes : dualBandSpdifDigitalRoutes;
}

// Entries naming channels the device lacks are left out.
Routings resolve(const NamedRoutings& named, const std::vector<Channel<SourceId>>& sources,
    const std::vector<Channel<DestinationId>>& destinations)
{
    // The result keeps the order of the named entries and may be shorter than the list, or empty.
    Routings routings;
    for (const auto& entry : named)
    {
        if (! entry.source)
            continue;
        // Names must match those the device gives its channels, as numbered spells them: "S/PDIF
        // 1", "ADAT 1", "USB 11".
        const auto source = findChannelByName(sources, *entry.source);
        const auto destination = findChannelByName(destinations, entry.destination);
        if (! source || ! destination)
            continue;
        // Finding a channel is not enough: its identifier must also validate, on both sides,
        // before it goes into a routing. Otherwise the entry is dropped like one whose name was
        // not found.
        const auto sourceId = source->getId().validate();
        const auto destinationId = destination->getId().validate();
        if (sourceId && destinationId)
            routings.push_back({ *sourceId, *destinationId });
    }
    return routings;
}

// Tells the routes that a mode change replaces from those it leaves alone. Both ends must fit: a
// digital input feeding something other than a host channel does not count, nor does another kind
// of source feeding the host.
bool isDigitalToHost(const Routing& routing, const std::vector<Channel<SourceId>>& sources,
    const std::vector<Channel<DestinationId>>& destinations)
{
    const auto sourceType = findChannelTypeById(sources, SourceId(routing.source));
    const auto destinationType = findChannelTypeById(destinations, DestinationId(routing.destination));
    return (sourceType == ChannelType::spdif || sourceType == ChannelType::adat)
        && destinationType == ChannelType::host;
}

// The constructor subscribes to these members and notify filters by the same list, so a name added
// here takes effect in both places.
constexpr std::array<const char*, 3> audioConfigMembers { "audioConfig", "inputAudioConfig", "outputAudioConfig" };

} // namespace

RoutingBehaviours RoutingBehaviours::notImplemented(const char*)
{
    // The order follows the fields of RoutingBehaviours: routing, routing at band, clear, clear at
    // band.
    return { NotImplementedPropertyBehaviour("RoutingBehaviour"),
        NotImplementedPropertyBehaviour("RoutingAtSampleRateBandBehaviour"),
        NotImplementedWriteonlyPropertyBehaviour("ClearRoutingBehaviour"),
        NotImplementedWriteonlyPropertyBehaviour("ClearRoutingAtSampleRateBandBehaviour") };
}

// The cache's loader says this->adapter because the parameter of the same name has been moved
// from. It captures this, so it reads through the member for as long as the state lives.
DynamicAndStaticRoutingBehavioursState::DynamicAndStaticRoutingBehavioursState(
    SampleRateBehaviour sampleRate, RouterToRoutingsAdapter adapter)
    : sampleRate(std::move(sampleRate))
    , adapter(std::move(adapter))
    , cache([this](const Band& band, const Context& context)
          { return this->adapter.getRoutings(context, toBuffer(band)); })
{
}

Result<Routings> DynamicAndStaticRoutingBehavioursState::read(const Context& context, Band band) const
{
    // The result is held by value, so erasing the entry below does not affect what is returned.
    auto routings = cache.get(band, context);
    // A failed read must not stand for the band's routing: the next read tries again.
    if (! routings)
        cache.erase(band);
    return routings;
}

// The change has already been carried out when this runs: callers pass the adapter's result as the
// argument. A failed change returns at once, leaving the cache as it was and the listener
// uninformed.
Result<void> DynamicAndStaticRoutingBehavioursState::changed(Context& context, Band band, Result<void> change) const
{
    if (! change)
        return change;
    // Dropped before the rate is looked at, so a band the device is not running in is also read
    // afresh next time.
    cache.erase(band);
    // The table has changed already; a rate that cannot be read only keeps the report back.
    const auto rate = sampleRate.get(context);
    if (! rate)
        return utils::unexpected(rate.error());
    // The report carries what the table holds after the change, not what the caller asked for. If
    // reading back fails there is no report, yet the change still counts as successful.
    if (utils::toSampleRateBand(*rate) == band)
        if (const auto routings = read(context, band))
            context.listener()->onRoutingsChanged(*routings);
    return {};
}

DynamicAndStaticRoutingAtSampleRateBandBehaviour::DynamicAndStaticRoutingAtSampleRateBandBehaviour(
    std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state)
    : state(std::move(state))
{
}

Result<Routings> DynamicAndStaticRoutingAtSampleRateBandBehaviour::get(const Context& context, Band band) const
{
    return state->read(context, band);
}

Result<void> DynamicAndStaticRoutingAtSampleRateBandBehaviour::set(
    Context& context, const Routings& routings, Band band)
{
    // The adapter writes the band's table while the arguments are evaluated, so changed sees the
    // finished result.
    return state->changed(context, band, state->getAdapter().setRoutings(routings, toBuffer(band)));
}

DynamicAndStaticClearRoutingAtSampleRateBandBehaviour::DynamicAndStaticClearRoutingAtSampleRateBandBehaviour(
    std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state)
    : state(std::move(state))
{
}

Result<void> DynamicAndStaticClearRoutingAtSampleRateBandBehaviour::set(
    Context& context, const Routings& routings, Band band)
{
    // Shares the state with the routing behaviour, so a clear also drops the table which that
    // behaviour would otherwise answer from its cache.
    return state->changed(context, band, state->getAdapter().clearRoutings(context, routings, toBuffer(band)));
}

DynamicAndStaticRoutingBehaviour::DynamicAndStaticRoutingBehaviour(RoutingAtSampleRateBandBehaviour atBand)
    : atBand(std::move(atBand))
{
}

Result<Routings> DynamicAndStaticRoutingBehaviour::get(const Context& context) const
{
    // One band has to stand for the whole. Low agrees with the others after a complete set below,
    // but routes written for a single other band do not show here.
    return atBand.get(context, Band::low);
}

Result<void> DynamicAndStaticRoutingBehaviour::set(Context& context, const Routings& routings)
{
    // The same routes go to each band. Of these writes, only the one for the band the device runs
    // in leads to a report.
    for (const auto band : allBands)
        if (auto result = atBand.set(context, routings, band); ! result)
            return result;
    return {};
}

DynamicAndStaticClearRoutingBehaviour::DynamicAndStaticClearRoutingBehaviour(
    ClearRoutingAtSampleRateBandBehaviour atBand)
    : atBand(std::move(atBand))
{
}

Result<void> DynamicAndStaticClearRoutingBehaviour::set(Context& context, const Routings& routings)
{
    // As with writing, the first error ends the loop and bands already cleared stay cleared.
    for (const auto band : allBands)
        if (auto result = atBand.set(context, routings, band); ! result)
            return result;
    return {};
}

// The base class is initialised before the members, so it copies the shared pointer first and
// clear may then take it by move. Turning that round would leave the base without a state.
DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour::
    DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour(Context& context,
        std::shared_ptr<DynamicAndStaticRoutingBehavioursState> state, DigitalIoModeBehaviour digitalIoMode,
        std::vector<DigitalIoMode> supportedModes)
    : DynamicAndStaticRoutingAtSampleRateBandBehaviour(state)
    , clear(std::move(state))
    , digitalIoMode(std::move(digitalIoMode))
    , supportedModes(std::move(supportedModes))
{
    // Subscribing comes last, when the members that notify uses are in place. The subscriptions
    // are also the last member declared and so the first destroyed.
    for (const auto* member : audioConfigMembers)
        subscriptions.push_back(context.device().subscribeToAppspaceMember(*this, member));
}

void DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour::notify(
    Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    // The subscriptions are made for every model of this assembly, so the test for dual ADAT
    // support happens here, on each change.
    if (std::find(audioConfigMembers.begin(), audioConfigMembers.end(), change.member) == audioConfigMembers.end()
        || std::find(supportedModes.begin(), supportedModes.end(), DigitalIoMode::dualAdat) == supportedModes.end())
        return;

    // Without the mode there is no layout to put in place, so nothing is cleared either.
    const auto mode = digitalIoMode.get(context);
    if (! mode)
    {
        utils::log::warning("vov",
            fmt::format(
                "digital routes left as they are: the digital I/O mode cannot be read: {}", mode.error().what()));
        return;
    }
    // Fetched once and used for both bands, to recognise the old routes and to resolve the new
    // names.
    const auto sources = context.device().getSources();
    const auto destinations = context.device().getDestinations();

    // The high band is not part of the rewrite and keeps its routes.
    for (const auto band : { Band::low, Band::middle })
    {
        // This is a copy of the band's table, so editing it leaves the cache alone.
        auto remaining = get(context, band);
        if (! remaining)
        {
            utils::log::warning("vov",
                fmt::format("digital routes of band {} left as they are: the routing cannot be read: {}",
                    static_cast<int>(band), remaining.error().what()));
            continue;
        }
        // The routes are cleared in the device before the new layout is written. Both steps go
        // through the shared state, so in the running band the listener can hear two reports: one
        // after the clear and one after the write.
        const auto digitalToHost = utils::vector::take(
            *remaining, [&](const Routing& routing) { return isDigitalToHost(routing, sources, destinations); });
        (void)clear.set(context, digitalToHost, band);
        // Without matching channels nothing is added, and the write below carries just what is
        // left in the list.
        const auto added = resolve(digitalRoutes(mode->value, band), sources, destinations);
        remaining->insert(remaining->end(), added.begin(), added.end());
        (void)set(context, *remaining, band);
    }
}

RoutingBehaviours makeDynamicAndStaticRoutingBehaviours(SampleRateBehaviour sampleRate, RouterToRoutingsAdapter adapter)
{
    // One state for all four behaviours: with separate ones, a clear would not invalidate the
    // table that the readers have cached.
    auto state = std::make_shared<DynamicAndStaticRoutingBehavioursState>(std::move(sampleRate), std::move(adapter));
    RoutingAtSampleRateBandBehaviour atBand(
        std::in_place_type<DynamicAndStaticRoutingAtSampleRateBandBehaviour>, state);
    ClearRoutingAtSampleRateBandBehaviour clearAtBand(
        std::in_place_type<DynamicAndStaticClearRoutingAtSampleRateBandBehaviour>, state);
    // The behaviour without a band gets a copy of the holder that is also handed out for single
    // bands.
    return { DynamicAndStaticRoutingBehaviour(atBand), atBand, DynamicAndStaticClearRoutingBehaviour(clearAtBand),
        clearAtBand };
}

RoutingBehaviours makeDynamicAndStaticRoutingWithDualAdatBehaviours(Context& context, SampleRateBehaviour sampleRate,
    RouterToRoutingsAdapter adapter, DigitalIoModeBehaviour digitalIoMode, const StaticDigitalIoModeSpecs& specs)
{
    auto state = std::make_shared<DynamicAndStaticRoutingBehavioursState>(std::move(sampleRate), std::move(adapter));
    // The behaviour cannot be copied or moved, so it is constructed inside the holder from these
    // arguments. The state is passed as a copy of the pointer because the clearing behaviour needs
    // it too.
    RoutingAtSampleRateBandBehaviour atBand(
        std::in_place_type<DynamicAndStaticRoutingAtSampleRateBandWithDualAdatBehaviour>, context, state,
        std::move(digitalIoMode), specs.modes);
    ClearRoutingAtSampleRateBandBehaviour clearAtBand(
        std::in_place_type<DynamicAndStaticClearRoutingAtSampleRateBandBehaviour>, state);
    return { DynamicAndStaticRoutingBehaviour(atBand), atBand, DynamicAndStaticClearRoutingBehaviour(clearAtBand),
        clearAtBand };
}

namespace
{

// The one table of a single-processor device, read once and kept until changed.
class SingleProcessorRouting
{
public:
    // The loader reads through the member, since the parameter of the same name is moved from.
    explicit SingleProcessorRouting(RouterToRoutingsAdapter adapter)
        : adapter(std::move(adapter))
        , cache([this](const Context& context)
              { return this->adapter.getRoutings(context, Pal::Device::routerBufferUpTo48k); })
    {
    }
    // The cache refers to the adapter: the routing never moves.
    SingleProcessorRouting(const SingleProcessorRouting&) = delete;
    SingleProcessorRouting& operator=(const SingleProcessorRouting&) = delete;

    Result<Routings> read(const Context& context)
    {
        // Held by value, so the reset after a failure does not touch the returned error.
        auto routings = cache.get(context);
        if (! routings)
            cache.reset();
        return routings;
    }

    Result<void> changed(Context& context, Result<void> change)
    {
        if (! change)
            return change;
        // The reset must come before the read, which would otherwise answer with the table from
        // before the change.
        cache.reset();
        if (const auto routings = read(context))
            context.listener()->onRoutingsChanged(*routings);
        return {};
    }

    // Public because the two behaviours below call it directly. Their results must go through
    // changed, or the cache keeps the old table.
    RouterToRoutingsAdapter adapter;

private:
    utils::LazyValue<Result<Routings>, const Context&> cache;
};

// The band is accepted and ignored. Its default lets the same class serve both the holder that
// passes a band and the one that does not.
class SingleProcessorRoutingBehaviours
{
public:
    explicit SingleProcessorRoutingBehaviours(std::shared_ptr<SingleProcessorRouting> routing)
        : routing(std::move(routing))
    {
    }

    Result<Routings> get(const Context& context, Band = Band::low) const { return routing->read(context); }

    Result<void> set(Context& context, const Routings& routings, Band = Band::low)
    {
        return routing->changed(context, routing->adapter.setRoutings(routings, Pal::Device::routerBufferUpTo48k));
    }

private:
    std::shared_ptr<SingleProcessorRouting> routing;
};

class SingleProcessorClearRoutingBehaviours
{
public:
    explicit SingleProcessorClearRoutingBehaviours(std::shared_ptr<SingleProcessorRouting> routing)
        : routing(std::move(routing))
    {
    }

    Result<void> set(Context& context, const Routings& routings, Band = Band::low)
    {
        // Clearing uses the same buffer as reading and writing, so the one cache covers all three.
        return routing->changed(
            context, routing->adapter.clearRoutings(context, routings, Pal::Device::routerBufferUpTo48k));
    }

private:
    std::shared_ptr<SingleProcessorRouting> routing;
};

} // namespace

RoutingBehaviours makeSingleProcessorRoutingBehaviours(RouterToRoutingsAdapter adapter)
{
    // All four behaviours point to this one object and so share its cache.
    auto routing = std::make_shared<SingleProcessorRouting>(std::move(adapter));
    return { SingleProcessorRoutingBehaviours(routing), SingleProcessorRoutingBehaviours(routing),
        SingleProcessorClearRoutingBehaviours(routing), SingleProcessorClearRoutingBehaviours(routing) };
}

} // namespace vov::kdp
