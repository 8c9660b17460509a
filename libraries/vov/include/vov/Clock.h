#pragma once

// Clock sources of a device.

#include "vov/Identifiers.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vov
{

namespace tags
{
struct Clock;
} // namespace tags

struct Clock
{
    // Numbered as in the device description's clock list and the transport's clock-source command.
    using Id = Identifier<tags::Clock, std::uint32_t>;

    enum class LockStatus : std::int32_t
    {
        unlocked = 0,
        locked = 1,
    };

    friend bool operator==(const Clock&, const Clock&) = default;

    Id id;
    std::string name;
    // A device reports a lock status only for its current clock; the others carry none.
    std::optional<LockStatus> lockStatus;
};

using Clocks = std::vector<Clock>;

constexpr Clock::Id toVovClockId(std::uint32_t clockSourceNumber) noexcept
{
    return Clock::Id { clockSourceNumber };
}

} // namespace vov
