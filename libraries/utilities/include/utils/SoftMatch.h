#pragma once

// Comparison of optional fields where an empty side matches anything: a pattern whose empty
// fields mean "any".

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace utils::softMatch
{

template <typename T>
bool match(const std::optional<T>& a, const std::optional<T>& b)
{
    return ! a.has_value() || ! b.has_value() || *a == *b;
}

// Whether every pair of corresponding optional fields matches; stops at the first that does not.
// The tuples may hold the optionals or references to them (std::tie).
template <typename... A, typename... B>
requires(sizeof...(A) == sizeof...(B)) bool allMatch(const std::tuple<A...>& a, const std::tuple<B...>& b)
{
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return (match(std::get<I>(a), std::get<I>(b)) && ...);
    }
    (std::index_sequence_for<A...> {});
}

} // namespace utils::softMatch
