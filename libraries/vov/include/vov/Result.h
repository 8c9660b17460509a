#pragma once

// Results of device operations and the helpers that build and combine them.

#include "vov/Exception.h"

#include "utils/Error.h"

#include <fmt/format.h>

#include <concepts>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace vov
{

// The synchronous result of a device operation.
template <typename T>
using Result = utils::expected<T, utils::Error>;

namespace result
{

// An error result holding the kind E built from args (nothing, or one text).
template <typename E, typename... Args>
requires std::derived_from<E, Exception> && std::constructible_from<E, Args&&...> utils::unexpected<utils::Error> error(
    Args&&... args)
{
    return utils::unexpected<utils::Error>(utils::error(E(std::forward<Args>(args)...)));
}

// An error result holding a plain vov::Exception with the message.
inline utils::unexpected<utils::Error> error(std::string message)
{
    return error<Exception>(std::move(message));
}

// The same with a message formatted from {} placeholders.
template <typename... Args>
requires(sizeof...(Args) > 0) utils::unexpected<utils::Error> error(fmt::format_string<Args...> format, Args&&... args)
{
    return error<Exception>(fmt::format(format, std::forward<Args>(args)...));
}

// The tuple of all values, or the error of the first argument (in argument order) that holds one.
template <typename... Ts>
utils::expected<std::tuple<Ts...>, utils::Error> zip(const utils::expected<Ts, utils::Error>&... results)
{
    std::optional<utils::Error> firstError;
    (
        [&]
        {
            if (! firstError && ! results.has_value())
                firstError = results.error();
        }(),
        ...);
    if (firstError)
        return utils::unexpected<utils::Error>(*firstError);
    return std::tuple<Ts...>(*results...);
}

// The value, or nothing when the result holds an error (the error is dropped).
template <typename T>
std::optional<T> toOptional(const utils::expected<T, utils::Error>& result)
{
    if (! result.has_value())
        return std::nullopt;
    return *result;
}

} // namespace result

} // namespace vov
