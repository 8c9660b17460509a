#pragma once

// Helpers for std::optional.

#include <optional>
#include <tuple>
#include <utility>

namespace utils::optional
{

namespace detail
{
template <typename... T>
struct Zipped
{
    using type = std::tuple<T...>;
};
template <typename A, typename B>
struct Zipped<A, B>
{
    using type = std::pair<A, B>;
};
} // namespace detail

// The values of all the optionals together, or none when any of them is empty: a std::pair for
// two optionals, a std::tuple otherwise.
template <typename... T>
auto zip(const std::optional<T>&... optionals)
{
    using Zipped = typename detail::Zipped<T...>::type;
    if ((optionals.has_value() && ...))
        return std::optional<Zipped>(std::in_place, *optionals...);
    return std::optional<Zipped>();
}

} // namespace utils::optional
