/*
 * Reads a device's routing table into a Router, lets it be edited in memory and writes it back
 * through CheckedDevice. A table that could not be read carries its error inside the Router, and
 * both adding a route and writing the table throw while that error is there. The sample rate picks
 * which of three buffers is read, but setRouter takes the buffer from its caller, so the caller
 * has to pass the one the table came from.
 */
#include "kdp/router/Router.h"

#include "kdp/PalDeviceProxy.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace kdp::router
{

std::ostream& operator<<(std::ostream& stream, const Route& route)
{
    return stream << "Route {" << route.sourcePin() << " -> " << route.destinationPin() << "}";
}

Router Router::fromFailedRead(std::size_t size, std::string error)
{
    Router router { std::vector<Route>(size) };
    router.readError = std::move(error);
    return router;
}

void Router::requireReadSucceeded() const
{
    if (readError)
        throw std::runtime_error(fmt::format("router table was not read, refusing to change it: {}", *readError));
}

// A destination already in the table has its entry replaced; a new one takes the first entry whose
// destination pin is 0, which marks a free entry. The table keeps its size: with no match and no
// free entry it stays as it was.
void Router::add(Route route)
{
    requireReadSucceeded();
    const auto destination = route.destinationPin();
    auto entry = std::find_if(routes.begin(), routes.end(), [&](Route r) { return r.destinationPin() == destination; });
    if (entry == routes.end())
        entry = std::find_if(routes.begin(), routes.end(), [](Route r) { return r.destinationPin() == 0; });
    if (entry != routes.end())
        *entry = route;
}

// Routes go in one by one, so a later route to the same destination replaces an earlier one. The
// && restricts the call to an expiring Router, whose table is moved out.
Router Router::add(const std::vector<Route>& newRoutes) &&
{
    for (const auto route : newRoutes)
        add(route);
    return std::move(*this);
}

// Limits are inclusive: 48000 still gets the first buffer, 48001 to 96000 the second, 96001 and up
// the third.
Pal::Device::DCP_ROUTER_BUFFER getRouterBuffer(std::uint32_t sampleRate) noexcept
{
    if (sampleRate <= 48000)
        return Pal::Device::routerBufferUpTo48k;
    if (sampleRate <= 96000)
        return Pal::Device::routerBufferUpTo96k;
    return Pal::Device::routerBufferAbove96k;
}

Router getRouter(Pal::Device& device, Pal::Device::DCP_ROUTER_BUFFER buffer)
{
    const auto count = device.numRoutes(buffer);
    std::vector<std::uint32_t> words(count, 0);
    // A failed read leaves zeros, which look like a table of free entries.
    if (auto read = CheckedDevice(device).getRouter(buffer, 0, words.data(), count); ! read)
        return Router::fromFailedRead(count, read.error().what());
    std::vector<Route> routes;
    routes.reserve(count);
    std::transform(words.begin(), words.end(), std::back_inserter(routes), Route::fromWord);
    return Router(std::move(routes));
}

Router getRouter(Pal::Device& device)
{
    // A rate that could not be read would pick the wrong table, which might then be written back.
    const auto rate = CheckedDevice(device).getSampleRate();
    if (! rate)
        return Router::fromFailedRead(0, rate.error().what());
    return getRouter(device, getRouterBuffer(*rate));
}

void setRouter(Pal::Device& device, Pal::Device::DCP_ROUTER_BUFFER buffer, const Router& router)
{
    router.requireReadSucceeded();
    std::vector<std::uint32_t> words;
    words.reserve(router.size());
    for (const auto route : router.getRoutes())
        words.push_back(route.getWord());
    if (auto written
        = CheckedDevice(device).setRouter(buffer, 0, words.data(), static_cast<std::uint32_t>(words.size()));
        ! written)
        written.error().throwException();
}

} // namespace kdp::router
