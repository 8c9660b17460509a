#pragma once

// Routings between channel identifiers over the device's router tables, through the channels'
// router pins. The routes the description fixes (static routings) are always reported and can
// be neither rewritten nor cleared through the adapter.
//
// Holds no changing state: every operation reads the table afresh. Used on the owning device's
// task sequencer thread; a read and the write that follows it are not atomic against the device.

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/Result.h"
#include "vov/Routing.h"
#include "vov/behaviours/BehaviourHolders.h"

#include "kdp/router/Route.h"
#include "pal/Device.h"
#include "utils/Hertz.h"

#include <functional>
#include <optional>
#include <vector>

namespace vov::kdp
{

class Context;

// Buffer 1 and 2 are the middle and high bands; any other buffer is the low band's.
utils::SampleRateBand fromRouterBuffer(Pal::Device::DCP_ROUTER_BUFFER buffer) noexcept;
Pal::Device::DCP_ROUTER_BUFFER toBuffer(utils::SampleRateBand band) noexcept;

class RouterToRoutingsAdapter
{
public:
    // Channels without an identifier are left out. The device must outlive every copy.
    RouterToRoutingsAdapter(Pal::Device& device, const std::vector<Channel<SourceId>>& sources,
        const std::vector<Channel<DestinationId>>& destinations, Routings staticRoutings,
        ChannelAvailabilityBehaviour availability);

    // The table's routes between known channels in table order, then every static routing.
    // A table that could not be read is an error, never an empty routing.
    Result<Routings> getRoutings(const Context& context, Pal::Device::DCP_ROUTER_BUFFER buffer) const;
    // Adds and replaces routes; routes of other destinations stay. A table that could not be
    // read is never written back.
    Result<void> setRoutings(const Routings& routings, Pal::Device::DCP_ROUTER_BUFFER buffer) const;
    // Leaves the destinations of those routings that are in the table now without a source.
    Result<void> clearRoutings(
        const Context& context, const Routings& routings, Pal::Device::DCP_ROUTER_BUFFER buffer) const;

    std::optional<::kdp::router::Route> routingToRoute(const Routing& routing) const;
    // Routings to statically fed destinations and routings of unknown channels give no route.
    std::vector<::kdp::router::Route> routingsToRoutes(const Routings& routings) const;
    bool isStatic(const Routing& routing) const;
    Routings addStaticRoutings(Routings routings) const;
    Routings removeStaticRoutings(const Routings& routings) const;

    const ChannelAvailabilityBehaviour& getAvailability() const noexcept { return availability; }

private:
    Routings toRoutings(const std::vector<::kdp::router::Route>& routes) const;

    std::reference_wrapper<Pal::Device> device;
    std::vector<Channel<ValidSourceId>> sources;
    std::vector<Channel<ValidDestinationId>> destinations;
    Routings staticRoutings;
    // Kept for the routing behaviours' owner; the adapter itself never asks it.
    ChannelAvailabilityBehaviour availability;
};

} // namespace vov::kdp
