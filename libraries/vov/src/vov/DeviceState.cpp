/*
 * Maps a power-mode key to its PowerMode through a fixed table; a key the table lacks reads as
 * normal.
 */
#include "vov/DeviceState.h"

#include "vov/NamedValue.h"

namespace vov
{

PowerMode toPowerMode(std::string_view key) noexcept
{
    static constexpr std::array<NamedValue<PowerMode>, 3> keys { {
        { PowerMode::normal, "eNormalLVSM" },
        { PowerMode::waiting, "eWaitingLVSM" },
        { PowerMode::latched, "eLatchedLVSM" },
    } };
    return findValue(keys, key).value_or(PowerMode::normal);
}

} // namespace vov
