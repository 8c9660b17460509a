#pragma once

// Integers of a device's description, read checked. The JSON library turns a number into an
// integer type with a plain cast: a floating-point value beyond the type ("router-pin": 1e70) is
// undefined behaviour, on x86 silent garbage, and an integer beyond it wraps. A description is
// outside input, so its integers are read here instead. Only JSON integers are integers: the
// format writes every count, index and mask as one, and a fractional or exponent form such as
// 2.0 or 1e3 is refused like any other value of the wrong kind.

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace kdp::metadata
{

template <typename T>
concept JsonIntegerTarget = std::integral<T> && ! std::same_as<T, bool>;

// The value as a T when it is a JSON integer that T holds, else none.
template <JsonIntegerTarget T>
std::optional<T> toInteger(const nlohmann::json& value) noexcept
{
    using json = nlohmann::json;
    // The library stores a non-negative integer as unsigned, and its signed pointer would also
    // point at that storage.
    if (value.is_number_unsigned())
    {
        const auto n = *value.get_ptr<const json::number_unsigned_t*>();
        return std::in_range<T>(n) ? std::optional<T>(static_cast<T>(n)) : std::nullopt;
    }
    if (value.is_number_integer())
    {
        const auto n = *value.get_ptr<const json::number_integer_t*>();
        return std::in_range<T>(n) ? std::optional<T>(static_cast<T>(n)) : std::nullopt;
    }
    return std::nullopt;
}

// The value as a T. A value that is no JSON integer raises the JSON library's type error, an
// integer that T cannot hold its range error, as reading a field of the wrong kind does.
template <JsonIntegerTarget T>
T readInteger(const nlohmann::json& value)
{
    using json = nlohmann::json;
    if (const auto n = toInteger<T>(value))
        return *n;
    if (value.is_number_integer())
        throw json::out_of_range::create(406,
            fmt::format("number {} is out of range for a {} {}-bit integer", value.dump(),
                std::is_signed_v<T> ? "signed" : "unsigned", sizeof(T) * 8),
            &value);
    if (value.is_number())
        throw json::type_error::create(302, fmt::format("type must be integer, but is {}", value.dump()), &value);
    throw json::type_error::create(302, fmt::format("type must be number, but is {}", value.type_name()), &value);
}

// The value as the JSON library reads a T, with integers read checked.
template <typename T>
T readAs(const nlohmann::json& value)
{
    if constexpr (JsonIntegerTarget<T>)
        return readInteger<T>(value);
    else
        return value.get<T>();
}

} // namespace kdp::metadata
