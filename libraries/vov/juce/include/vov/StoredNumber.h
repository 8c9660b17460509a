#pragma once

// Numbers read back from the state tree. The tree comes back from settings and preset files, and
// the framework's own conversions of a stored text overflow inside it (undefined behaviour) on
// text such as "1e6666666666" or "-2147483648", as does its conversion of a double beyond int.
// Every reader of a stored number goes through these: they read the number that starts the text
// (as std::stoll and std::stod do; "true" and "yes" also as true) and refuse what the type
// cannot hold.

#include "utils/Strings.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace vov::storedNumber
{

namespace detail
{
// The bytes up to the terminating zero: the framework's byte count decodes the text.
inline std::string_view textOf(const juce::String& text) noexcept
{
    return text.toRawUTF8();
}
} // namespace detail

// Nothing for a missing value, text without a number, or a number beyond a double.
inline std::optional<double> toDouble(const juce::var& stored)
{
    if (stored.isString())
        return utils::string::toDouble(detail::textOf(stored.toString()));
    if (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isBool())
        return static_cast<double>(stored);
    return std::nullopt;
}

// Nothing for a missing value, text without a number, or a number beyond the type; a fraction
// is dropped.
inline std::optional<juce::int64> toInt64(const juce::var& stored)
{
    if (stored.isString())
        return utils::string::toInt64(detail::textOf(stored.toString()));
    if (stored.isInt() || stored.isInt64() || stored.isBool())
        return static_cast<juce::int64>(stored);
    if (! stored.isDouble())
        return std::nullopt;
    // -2^63 and 2^63 are exact in a double; everything strictly between them truncates into range.
    const auto value = std::trunc(static_cast<double>(stored));
    constexpr auto limit = 9223372036854775808.0;
    if (! (value >= -limit && value < limit))
        return std::nullopt;
    return static_cast<juce::int64>(value);
}

inline std::optional<int> toInt(const juce::var& stored)
{
    const auto value = toInt64(stored);
    if (! value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

// Nothing for a missing value only; text is true when it is "true" or "yes" or its number is not 0.
inline std::optional<bool> toBool(const juce::var& stored)
{
    if (stored.isVoid() || stored.isUndefined())
        return std::nullopt;
    if (stored.isString())
        return utils::string::toBool(detail::textOf(stored.toString()));
    return static_cast<bool>(stored);
}

inline double toDoubleOr(const juce::var& stored, double fallback)
{
    return toDouble(stored).value_or(fallback);
}

inline juce::int64 toInt64Or(const juce::var& stored, juce::int64 fallback)
{
    return toInt64(stored).value_or(fallback);
}

inline int toIntOr(const juce::var& stored, int fallback)
{
    return toInt(stored).value_or(fallback);
}

inline bool toBoolOr(const juce::var& stored, bool fallback)
{
    return toBool(stored).value_or(fallback);
}

} // namespace vov::storedNumber
