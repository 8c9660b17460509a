/*
 * Translates power mode keys into a PowerMode, from one string or from a set of enum keys, through
 * one shared table. Both forms fall back to normal when nothing matches.
 */
#include "vov/DeviceState.h"

#include "vov/NamedValue.h"
#include "vov/families/tamberly4thGen/DeviceModes.h"

#include "kdp/appspace/Type.h"

namespace vov
{

namespace
{

constexpr std::array<NamedValue<PowerMode>, 3> powerModeKeys { {
    { PowerMode::normal, "eNormalLVSM" },
    { PowerMode::waiting, "eWaitingLVSM" },
    { PowerMode::latched, "eLatchedLVSM" },
} };

} // namespace

PowerMode toPowerMode(std::string_view key) noexcept
{
    return findValue(powerModeKeys, key).value_or(PowerMode::normal);
}

PowerMode toPowerMode(const ::kdp::appspace::EnumKeys& keys)
{
    // Table order decides when several keys are present: normal beats waiting, waiting beats
    // latched.
    for (const auto& [mode, key] : powerModeKeys)
        if (keys.contains(::kdp::appspace::EnumKey(key)))
            return mode;
    return PowerMode::normal;
}

} // namespace vov
