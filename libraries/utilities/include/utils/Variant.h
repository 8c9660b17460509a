#pragma once

// Helpers for std::variant.

#include <type_traits>
#include <variant>

namespace utils::variant
{

// Whether T is one of the alternatives of the variant type Variant.
template <typename T, typename Variant>
struct IsMemberOf : std::false_type
{
};

template <typename T, typename... Alternatives>
struct IsMemberOf<T, std::variant<Alternatives...>> : std::bool_constant<(std::is_same_v<T, Alternatives> || ...)>
{
};

// Several callables combined into one visitor: std::visit(Visitor { [](int) {}, [](auto&) {} }, v).
template <typename... Callables>
struct Visitor : Callables...
{
    using Callables::operator()...;
};

template <typename... Callables>
Visitor(Callables...) -> Visitor<Callables...>;

} // namespace utils::variant
