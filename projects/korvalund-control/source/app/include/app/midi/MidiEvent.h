#pragma once

// What the parser makes of a controller message, and what the buffer and the mapper take.

#include <cstdint>
#include <ostream>
#include <variant>

namespace tamberly::midi
{

struct ControlEvent
{
    friend bool operator==(const ControlEvent&, const ControlEvent&) = default;

    // 1 to 16.
    std::uint8_t channel = 1;
    std::uint8_t cc = 0;
    std::uint8_t value = 0;
};

struct NrpnEvent
{
    friend bool operator==(const NrpnEvent&, const NrpnEvent&) = default;

    // 1 to 16.
    std::uint8_t channel = 1;
    std::uint8_t parameterMsb = 0;
    std::uint8_t parameterLsb = 0;
    // The data-entry MSB.
    std::uint8_t value = 0;
};

using Event = std::variant<ControlEvent, NrpnEvent>;

// For test failures: "CC 20 = 10 (ch 1)", "NRPN 3/4 = 64 (ch 1)".
std::ostream& operator<<(std::ostream& stream, const ControlEvent& event);
std::ostream& operator<<(std::ostream& stream, const NrpnEvent& event);

} // namespace tamberly::midi
