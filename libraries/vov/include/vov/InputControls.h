#pragma once

// Values of an input channel's controls: input type, impedance, Velvane mode, preamp gain
// range and the two colouring effects.

#include "vov/NamedValue.h"
#include "vov/ValueWrappers.h"

#include "utils/Level.h"

#include <cstdint>

namespace vov
{

enum class InputType : std::int32_t
{
    line = 0,
    instrument = 1,
    microphone = 2,
};

enum class ImpedanceMode : std::int32_t
{
    low = 0,
    zeq110 = 1,
    med = 2,
    high = 3,
};

// What the Velvane colouring applies while it is on; whether it is on is a separate switch.
enum class VelvaneMode : std::int32_t
{
    presence = 0,
    presenceAndDrive = 1,
};

// The names printed in messages. The impedance `med` prints as "medium", unlike its stored name.
inline constexpr std::array<NamedValue<InputType>, 3> inputTypeDisplayNames { {
    { InputType::line, "line" },
    { InputType::instrument, "instrument" },
    { InputType::microphone, "microphone" },
} };

inline constexpr std::array<NamedValue<ImpedanceMode>, 4> impedanceModeDisplayNames { {
    { ImpedanceMode::low, "low" },
    { ImpedanceMode::zeq110, "zeq110" },
    { ImpedanceMode::med, "medium" },
    { ImpedanceMode::high, "high" },
} };

// The gain range of a preamp; it can change while the device runs.
struct GainRange
{
    utils::Level minimum;
    utils::Level maximum;

    friend bool operator==(const GainRange&, const GainRange&) = default;
};

struct Console
{
    Enabled enabled;
    ValueWithRange<int> amount;

    friend bool operator==(const Console&, const Console&) = default;
};

struct Drive
{
    using Amount = ValueWithRange<int>;

    Enabled enabled;
    Amount amount;

    friend bool operator==(const Drive&, const Drive&) = default;
};

} // namespace vov

template <>
struct fmt::formatter<vov::InputType> : vov::detail::NameFormatter<vov::inputTypeDisplayNames>
{
};

template <>
struct fmt::formatter<vov::ImpedanceMode> : vov::detail::NameFormatter<vov::impedanceModeDisplayNames>
{
};
