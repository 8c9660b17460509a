#pragma once

// Audio levels. Every conversion between linear gain and decibels happens here, with one
// floor: -128 dB is the "minus infinity" of every level in the system.

#include <cmath>
#include <compare>
#include <ostream>
#include <type_traits>

namespace utils
{

inline constexpr float minusInfinityDecibels = -128.0f;

// A linear gain: 1 is unity, 0 is silence. Comparisons are exact on the stored gain.
class Level
{
public:
    constexpr Level() noexcept = default;
    constexpr explicit Level(float gain) noexcept
        : gain(gain)
    {
    }

    // Gain 10^(dB / 20) when dB is above the floor, else silence.
    template <typename T>
    requires std::is_arithmetic_v<T>
    static Level fromDecibels(T decibels, float floor)
    {
        const auto dB = static_cast<double>(decibels);
        if (! (dB > static_cast<double>(floor)))
            return Level(0.0f);
        return Level(static_cast<float>(std::pow(10.0, dB * 0.05)));
    }

    constexpr float toGain() const noexcept { return gain; }

    // 20 * log10(gain) in single precision, never below -128 dB.
    float toDecibels() const noexcept;

    // True when the tolerance is strictly greater than the difference in decibels.
    bool isApproximatelyEqualTo(const Level& other, float toleranceDecibels) const noexcept;

    constexpr Level operator*(float factor) const noexcept { return Level(gain * factor); }
    constexpr Level& operator*=(float factor) noexcept
    {
        gain *= factor;
        return *this;
    }

    friend constexpr bool operator==(const Level& a, const Level& b) noexcept { return a.gain == b.gain; }
    friend constexpr bool operator<(const Level& a, const Level& b) noexcept { return a.gain < b.gain; }
    friend constexpr bool operator<=(const Level& a, const Level& b) noexcept { return a.gain <= b.gain; }
    friend constexpr bool operator>(const Level& a, const Level& b) noexcept { return a.gain > b.gain; }
    friend constexpr bool operator>=(const Level& a, const Level& b) noexcept { return a.gain >= b.gain; }

private:
    float gain = 0.0f;
};

// Writes "-6.0206dB (0.5)": the decibels, then the gain, in the stream's float format.
std::ostream& operator<<(std::ostream& stream, const Level& level);

// A level in decibels; -128 dB and below is silence.
struct Decibels
{
    double value = 0.0;

    constexpr Decibels() noexcept = default;
    constexpr explicit Decibels(double value) noexcept
        : value(value)
    {
    }
    explicit Decibels(const Level& level) noexcept
        : value(level.toDecibels())
    {
    }

    // 10^(dB / 20) above -128 dB; silence at or below it, and for a value that is not a number.
    Level toLevel() const noexcept { return Level::fromDecibels(value, minusInfinityDecibels); }

    friend constexpr auto operator<=>(const Decibels&, const Decibels&) noexcept = default;
};

// Writes the level that the value stands for: -20 dB as "-20dB (0.1)", -130 dB as "-128dB (0)".
std::ostream& operator<<(std::ostream& stream, const Decibels& decibels);

} // namespace utils
