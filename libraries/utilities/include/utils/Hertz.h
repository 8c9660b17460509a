#pragma once

// Frequencies in whole hertz, and the three sample-rate bands that each have their own
// router table on a device.

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>

namespace utils
{

struct Hertz
{
    int value = 0;

    constexpr Hertz() noexcept = default;
    constexpr explicit Hertz(int value) noexcept
        : value(value)
    {
    }

    friend constexpr auto operator<=>(const Hertz&, const Hertz&) noexcept = default;
};

using SampleRate = Hertz;

inline std::ostream& operator<<(std::ostream& stream, const Hertz& frequency)
{
    return stream << frequency.value << " Hz";
}

enum class SampleRateBand : int
{
    low = 0,
    middle = 1,
    high = 2,
};

// 48000 Hz is still the low band and 96000 Hz the middle one.
constexpr SampleRateBand toSampleRateBand(Hertz rate) noexcept
{
    if (rate.value <= 48000)
        return SampleRateBand::low;
    if (rate.value <= 96000)
        return SampleRateBand::middle;
    return SampleRateBand::high;
}

} // namespace utils

template <>
struct std::hash<utils::Hertz>
{
    std::size_t operator()(const utils::Hertz& frequency) const noexcept { return std::hash<int> {}(frequency.value); }
};
