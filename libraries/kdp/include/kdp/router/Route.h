#pragma once

#include <cstdint>
#include <iosfwd>

namespace kdp::router
{

// One router entry: the source pin in bits 12 to 23, the destination pin in bits 0 to 11. A
// destination of 0 marks a free entry; a source of 0 is a destination with no source. A word
// read from a device keeps its upper bits unchanged.
class Route
{
public:
    constexpr Route() noexcept = default;
    constexpr Route(std::uint16_t source, std::uint16_t destination) noexcept
        : word((std::uint32_t { source } & 0xFFF) << 12 | (std::uint32_t { destination } & 0xFFF))
    {
    }

    static constexpr Route fromWord(std::uint32_t word) noexcept
    {
        Route route;
        route.word = word;
        return route;
    }

    // Adding this route to a table clears the destination.
    static constexpr Route routeWithClearedRouterPin(std::uint16_t destination) noexcept
    {
        return Route(0, destination);
    }

    constexpr std::uint32_t getWord() const noexcept { return word; }
    constexpr explicit operator std::uint32_t() const noexcept { return word; }
    constexpr std::uint16_t sourcePin() const noexcept { return static_cast<std::uint16_t>((word >> 12) & 0xFFF); }
    constexpr std::uint16_t destinationPin() const noexcept { return static_cast<std::uint16_t>(word & 0xFFF); }

    friend constexpr bool operator==(Route a, Route b) noexcept { return a.word == b.word; }

private:
    std::uint32_t word = 0;
};

// Writes "Route {5 -> 12}".
std::ostream& operator<<(std::ostream& stream, const Route& route);

} // namespace kdp::router
