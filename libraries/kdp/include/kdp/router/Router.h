#pragma once

#include "kdp/router/Route.h"
#include "pal/Device.h"

#include <optional>
#include <string>
#include <vector>

namespace kdp::router
{

// The entries of one router buffer in slot order. Its length is the device's number of routes
// for the buffer and stays fixed while entries change.
//
// A table whose read failed is kept apart from a table of free entries: it must never be
// changed and written back, as that would wipe the device's routing. add() and setRouter()
// throw std::runtime_error for such a table.
class Router
{
public:
    Router() = default;
    explicit Router(std::vector<Route> routes)
        : routes(std::move(routes))
    {
    }

    // A table of `size` free entries standing for a read that failed with `error`.
    static Router fromFailedRead(std::size_t size, std::string error);

    // Replaces the first entry with the same destination, else fills the first free entry;
    // a full table drops the route.
    void add(Route route);
    Router add(const std::vector<Route>& routes) &&;

    const std::vector<Route>& getRoutes() const noexcept { return routes; }
    std::size_t size() const noexcept { return routes.size(); }
    // Empty unless the table came from a failed read.
    const std::optional<std::string>& getReadError() const noexcept { return readError; }
    // Throws when the table came from a failed read.
    void requireReadSucceeded() const;

    // Tables compare by their words only.
    friend bool operator==(const Router& a, const Router& b) noexcept { return a.routes == b.routes; }

private:
    std::vector<Route> routes;
    std::optional<std::string> readError;
};

// The table of one buffer. A failed read gives a table marked as such (see Router).
Router getRouter(Pal::Device& device, Pal::Device::DCP_ROUTER_BUFFER buffer);
// The table of the buffer that matches the device's current sample rate.
Router getRouter(Pal::Device& device);
// Writes the whole table from entry 0; a failed write throws, through the proxy too.
void setRouter(Pal::Device& device, Pal::Device::DCP_ROUTER_BUFFER buffer, const Router& router);

// The router buffer of a sample-rate band: up to 48 kHz, up to 96 kHz, above.
Pal::Device::DCP_ROUTER_BUFFER getRouterBuffer(std::uint32_t sampleRate) noexcept;

} // namespace kdp::router
