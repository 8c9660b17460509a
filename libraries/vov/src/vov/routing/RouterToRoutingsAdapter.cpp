#include "vov/routing/RouterToRoutingsAdapter.h"

#include "kdp/router/Router.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vov::kdp
{

using ::kdp::router::Route;
using ::kdp::router::Router;

namespace
{

template <typename Id>
std::vector<Channel<typename ValidIdentifierOf<Id>::Type>> withIdentifiers(const std::vector<Channel<Id>>& channels)
{
    std::vector<Channel<typename ValidIdentifierOf<Id>::Type>> valid;
    for (const auto& channel : channels)
        if (auto v = channel.validate())
            valid.push_back(std::move(*v));
    return valid;
}

template <typename ValidChannel, typename Match>
const ValidChannel* findFirst(const std::vector<ValidChannel>& channels, Match match)
{
    const auto found = std::find_if(channels.begin(), channels.end(), match);
    return found == channels.end() ? nullptr : &*found;
}

// A table whose read failed must never be merged into and written back: it would wipe the
// device's routing.
Result<Router> readRouter(Pal::Device& device, Pal::Device::DCP_ROUTER_BUFFER buffer)
{
    return utils::captureExceptions([&] { return ::kdp::router::getRouter(device, buffer); })
        .and_then(
            [](Router router) -> Result<Router>
            {
                if (const auto& error = router.getReadError())
                    return result::error("router table could not be read: {}", *error);
                return router;
            });
}

Result<void> mergeAndWrite(Pal::Device& device, Pal::Device::DCP_ROUTER_BUFFER buffer, const std::vector<Route>& routes)
{
    return readRouter(device, buffer)
        .and_then(
            [&](Router router) {
                return utils::captureExceptions(
                    [&] { ::kdp::router::setRouter(device, buffer, std::move(router).add(routes)); });
            });
}

} // namespace

namespace
{

constexpr std::array<std::pair<utils::SampleRateBand, Pal::Device::DCP_ROUTER_BUFFER>, 3> bufferOfBand { {
    { utils::SampleRateBand::low, Pal::Device::routerBufferUpTo48k },
    { utils::SampleRateBand::middle, Pal::Device::routerBufferUpTo96k },
    { utils::SampleRateBand::high, Pal::Device::routerBufferAbove96k },
} };

} // namespace

utils::SampleRateBand fromRouterBuffer(Pal::Device::DCP_ROUTER_BUFFER buffer) noexcept
{
    const auto found = std::find_if(
        bufferOfBand.begin(), bufferOfBand.end(), [buffer](const auto& entry) { return entry.second == buffer; });
    return found == bufferOfBand.end() ? utils::SampleRateBand::low : found->first;
}

Pal::Device::DCP_ROUTER_BUFFER toBuffer(utils::SampleRateBand band) noexcept
{
    const auto found = std::find_if(
        bufferOfBand.begin(), bufferOfBand.end(), [band](const auto& entry) { return entry.first == band; });
    return found == bufferOfBand.end() ? Pal::Device::routerBufferUpTo48k : found->second;
}

RouterToRoutingsAdapter::RouterToRoutingsAdapter(Pal::Device& device, const std::vector<Channel<SourceId>>& sources,
    const std::vector<Channel<DestinationId>>& destinations, Routings staticRoutings,
    ChannelAvailabilityBehaviour availability)
    : device(device)
    , sources(withIdentifiers(sources))
    , destinations(withIdentifiers(destinations))
    , staticRoutings(std::move(staticRoutings))
    , availability(std::move(availability))
{
}

Routings RouterToRoutingsAdapter::toRoutings(const std::vector<Route>& routes) const
{
    Routings routings;
    for (const auto route : routes)
    {
        const auto* source = findFirst(sources, [&](const auto& c) { return c.routerPin == route.sourcePin(); });
        const auto* destination
            = findFirst(destinations, [&](const auto& c) { return c.routerPin == route.destinationPin(); });
        if (source && destination)
            routings.push_back({ source->getId(), destination->getId() });
    }
    return routings;
}

Result<Routings> RouterToRoutingsAdapter::getRoutings(const Context&, Pal::Device::DCP_ROUTER_BUFFER buffer) const
{
    return readRouter(device, buffer)
        .transform([this](const Router& router) { return addStaticRoutings(toRoutings(router.getRoutes())); });
}

Result<void> RouterToRoutingsAdapter::setRoutings(const Routings& routings, Pal::Device::DCP_ROUTER_BUFFER buffer) const
{
    return mergeAndWrite(device, buffer, routingsToRoutes(routings));
}

Result<void> RouterToRoutingsAdapter::clearRoutings(
    const Context&, const Routings& routings, Pal::Device::DCP_ROUTER_BUFFER buffer) const
{
    const auto requested = removeStaticRoutings(routings);
    return readRouter(device, buffer)
        .and_then(
            [&](Router router)
            {
                // Only routes in the table now are cleared; the words come from the same read
                // that is written back.
                std::vector<Route> clearing;
                for (const auto& current : toRoutings(router.getRoutes()))
                {
                    if (isStatic(current) || std::find(requested.begin(), requested.end(), current) == requested.end())
                        continue;
                    if (const auto route = routingToRoute(current))
                        clearing.push_back(Route::routeWithClearedRouterPin(route->destinationPin()));
                }
                return utils::captureExceptions(
                    [&] { ::kdp::router::setRouter(device, buffer, std::move(router).add(clearing)); });
            });
}

std::optional<Route> RouterToRoutingsAdapter::routingToRoute(const Routing& routing) const
{
    const auto* source = findFirst(sources, [&](const auto& c) { return c.getId() == routing.source; });
    const auto* destination = findFirst(destinations, [&](const auto& c) { return c.getId() == routing.destination; });
    if (! source || ! destination)
        return std::nullopt;
    return Route(source->routerPin, destination->routerPin);
}

std::vector<Route> RouterToRoutingsAdapter::routingsToRoutes(const Routings& routings) const
{
    std::vector<Route> routes;
    for (const auto& routing : removeStaticRoutings(routings))
        if (const auto route = routingToRoute(routing))
            routes.push_back(*route);
    return routes;
}

bool RouterToRoutingsAdapter::isStatic(const Routing& routing) const
{
    return std::find(staticRoutings.begin(), staticRoutings.end(), routing) != staticRoutings.end();
}

Routings RouterToRoutingsAdapter::addStaticRoutings(Routings routings) const
{
    routings.insert(routings.end(), staticRoutings.begin(), staticRoutings.end());
    return routings;
}

Routings RouterToRoutingsAdapter::removeStaticRoutings(const Routings& routings) const
{
    Routings dynamic;
    std::copy_if(routings.begin(), routings.end(), std::back_inserter(dynamic),
        [&](const Routing& routing)
        {
            return std::none_of(staticRoutings.begin(), staticRoutings.end(),
                [&](const Routing& s) { return s.destination == routing.destination; });
        });
    return dynamic;
}

} // namespace vov::kdp
