#pragma once

// Value ranges, with the upper bound inside (Inclusive) or outside (Exclusive) the range, and
// values held within a range that is fixed at compile time.

#include <algorithm>
#include <cmath>
#include <compare>
#include <concepts>
#include <limits>
#include <type_traits>

namespace utils
{

struct Inclusive
{
};
struct Exclusive
{
};

// Usable as a template argument, so it stays a plain aggregate.
template <typename T, typename Bound>
requires std::same_as<Bound, Inclusive> || std::same_as<Bound, Exclusive>
struct Range
{
    T min {};
    T max {};

    constexpr bool contains(const T& value) const noexcept
    {
        if constexpr (std::is_same_v<Bound, Inclusive>)
            return min <= value && value <= max;
        else
            return min <= value && value < max;
    }

    // The number of values of an exclusive range; 0 when the bounds are reversed.
    constexpr T size() const noexcept requires std::is_same_v<Bound, Exclusive>
    {
        return max > min ? static_cast<T>(max - min) : T {};
    }

    friend constexpr bool operator==(const Range&, const Range&) = default;
};

// The constraint of a Bounded: values outside the range are moved to its nearest end.
template <auto range>
struct IsInRange
{
    using ValueType = std::remove_cvref_t<decltype(range.min)>;

    static constexpr ValueType constrain(ValueType value) noexcept
    {
        if constexpr (std::is_floating_point_v<ValueType>)
            if (value != value) // NaN
                return range.min;
        if (value < range.min)
            return range.min;
        if (range.contains(value))
            return value;
        return largestInRange();
    }

private:
    static constexpr ValueType largestInRange() noexcept
    {
        if (range.contains(range.max))
            return range.max;
        if constexpr (std::is_floating_point_v<ValueType>)
            return std::nextafter(range.max, range.min);
        else
            return static_cast<ValueType>(range.max - 1);
    }
};

// A value of T that always satisfies its constraint, such as a percentage from 0 to 100.
template <typename T, typename Constraint>
class Bounded
{
public:
    constexpr Bounded() noexcept
        : stored(Constraint::constrain(T {}))
    {
    }
    constexpr explicit Bounded(T value) noexcept
        : stored(Constraint::constrain(value))
    {
    }

    constexpr T get() const noexcept { return stored; }
    constexpr operator T() const noexcept { return stored; }

    friend constexpr auto operator<=>(const Bounded&, const Bounded&) = default;

private:
    T stored;
};

} // namespace utils
