#pragma once

// The device's readiness and power mode.

#include <cstdint>
#include <string_view>

namespace vov
{

enum class DeviceState : std::int32_t
{
    initialising = 0,
    operational = 1,
    error = 2,
};

// Every mode but normal is low power.
enum class PowerMode : std::int32_t
{
    normal = 0,
    waiting = 1,
    latched = 2,
};

// From the device's enumeration key; an unknown key reads as normal.
PowerMode toPowerMode(std::string_view key) noexcept;

} // namespace vov
