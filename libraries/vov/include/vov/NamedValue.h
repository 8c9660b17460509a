#pragma once

// One table per naming of an enumeration, read both ways: value to name and name to value.

#include <fmt/format.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vov
{

template <typename Value>
struct NamedValue
{
    Value value;
    std::string_view name;
};

template <typename Value, std::size_t size>
constexpr std::optional<std::string_view> findName(
    const std::array<NamedValue<Value>, size>& table, Value value) noexcept
{
    for (const auto& entry : table)
        if (entry.value == value)
            return entry.name;
    return std::nullopt;
}

// Names are compared exactly, case and length included; the first match wins.
template <typename Value, std::size_t size>
constexpr std::optional<Value> findValue(
    const std::array<NamedValue<Value>, size>& table, std::string_view name) noexcept
{
    for (const auto& entry : table)
        if (entry.name == name)
            return entry.value;
    return std::nullopt;
}

namespace detail
{
// Formats an enumeration by its name in the table; a number outside the table prints "?".
template <const auto& table>
struct NameFormatter : fmt::formatter<fmt::string_view>
{
    template <typename Enum, typename FormatContext>
    auto format(Enum value, FormatContext& context) const
    {
        const auto name = findName(table, value).value_or("?");
        return fmt::formatter<fmt::string_view>::format(fmt::string_view(name.data(), name.size()), context);
    }
};
} // namespace detail

} // namespace vov
