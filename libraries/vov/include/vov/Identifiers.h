#pragma once

// Identifiers of device channels, mixes and clocks. Sources and destinations are separate
// number spaces, so each kind is its own type and none converts to another.

#include <fmt/format.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace vov
{

// A number that is always present, tagged with what it identifies.
template <typename Tag, typename Number>
class Identifier
{
public:
    using NumberType = Number;

    constexpr explicit Identifier(Number number) noexcept
        : number(number)
    {
    }

    constexpr Number value() const noexcept { return number; }

    friend constexpr auto operator<=>(const Identifier&, const Identifier&) = default;

private:
    Number number;
};

// A channel identifier that may be unset: unset means "no channel" (no source, silence),
// never an error by itself. Unset orders before every set identifier.
template <typename Tag>
class OptionalIdentifier
{
public:
    using Valid = Identifier<Tag, std::int32_t>;

    static const OptionalIdentifier invalid;

    constexpr OptionalIdentifier() noexcept = default;
    constexpr explicit OptionalIdentifier(std::int32_t number) noexcept
        : number(number)
    {
    }
    // A valid identifier turns back into the set identifier of the same number.
    constexpr OptionalIdentifier(Valid valid) noexcept
        : number(valid.value())
    {
    }

    constexpr bool isValid() const noexcept { return number.has_value(); }

    // The number; an unset identifier throws std::bad_optional_access.
    constexpr std::int32_t value() const { return number.value(); }

    constexpr std::optional<Valid> validate() const noexcept
    {
        if (! number)
            return std::nullopt;
        return Valid { *number };
    }

    friend constexpr auto operator<=>(const OptionalIdentifier&, const OptionalIdentifier&) = default;

private:
    std::optional<std::int32_t> number;
};

template <typename Tag>
inline constexpr OptionalIdentifier<Tag> OptionalIdentifier<Tag>::invalid {};

namespace tags
{
struct Source;
struct Destination;
struct Mix;
} // namespace tags

using SourceId = OptionalIdentifier<tags::Source>;
using DestinationId = OptionalIdentifier<tags::Destination>;
using ValidSourceId = SourceId::Valid;
using ValidDestinationId = DestinationId::Valid;
using MixId = Identifier<tags::Mix, std::int32_t>;

// What a meter reading or an availability query names: a source or a destination.
using SourceOrDestinationId = std::variant<SourceId, DestinationId>;

// A USB product identifier.
using ProductId = std::uint32_t;

} // namespace vov

template <typename Tag, typename Number>
struct std::hash<vov::Identifier<Tag, Number>>
{
    std::size_t operator()(const vov::Identifier<Tag, Number>& id) const noexcept
    {
        return std::hash<Number> {}(id.value());
    }
};

// Containers keyed by channel identifiers hold set identifiers only: hashing an unset one
// throws std::bad_optional_access.
template <typename Tag>
struct std::hash<vov::OptionalIdentifier<Tag>>
{
    std::size_t operator()(const vov::OptionalIdentifier<Tag>& id) const
    {
        return std::hash<std::int32_t> {}(id.value());
    }
};

// "optional(3)" for a set identifier, "none" for an unset one.
template <typename Tag>
struct fmt::formatter<vov::OptionalIdentifier<Tag>> : fmt::formatter<fmt::string_view>
{
    template <typename FormatContext>
    auto format(const vov::OptionalIdentifier<Tag>& id, FormatContext& context) const
    {
        if (! id.isValid())
            return fmt::format_to(context.out(), "none");
        return fmt::format_to(context.out(), "optional({})", id.value());
    }
};
