#pragma once

// Device channels and the stereo links between them, in the device's own order.

#include "vov/Identifiers.h"
#include "vov/NamedValue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vov
{

// The numbers are fixed: the application maps them to its own input and output kinds.
enum class ChannelType : std::int32_t
{
    analogue = 0,
    analogueInternal = 1,
    headphones = 2,
    adat = 3,
    spdif = 4,
    host = 5,
    mixer = 6,
    dsp = 7,
    bluetooth = 8,
};

// The type names of the device description.
inline constexpr std::array<NamedValue<ChannelType>, 9> channelTypeNames { {
    { ChannelType::analogue, "analogue" },
    { ChannelType::analogueInternal, "analogue-internal" },
    { ChannelType::headphones, "headphones" },
    { ChannelType::adat, "adat" },
    { ChannelType::spdif, "spdif" },
    { ChannelType::host, "host" },
    { ChannelType::mixer, "mixer" },
    { ChannelType::dsp, "dsp" },
    { ChannelType::bluetooth, "bluetooth" },
} };

// A description type name that is not in the table gives nothing; such channels are left out.
constexpr std::optional<ChannelType> stringToVovChannelType(std::string_view name) noexcept
{
    return findValue(channelTypeNames, name);
}

// The always-set form of a channel identifier type; a valid form is its own.
template <typename Id>
struct ValidIdentifierOf
{
    using Type = Id;
};

template <typename Tag>
struct ValidIdentifierOf<OptionalIdentifier<Tag>>
{
    using Type = typename OptionalIdentifier<Tag>::Valid;
};

template <typename IdType>
struct Channel
{
    using Id = IdType;
    using Type = ChannelType;

    Channel(Id id, ChannelType type, std::uint16_t routerPin, std::string name, std::string shortName,
        bool available = true)
        : id(id)
        , type(type)
        , routerPin(routerPin)
        , name(std::move(name))
        , shortName(std::move(shortName))
        , available(available)
    {
    }

    const Id& getId() const noexcept { return id; }
    ChannelType getType() const noexcept { return type; }
    const std::string& getName() const noexcept { return name; }
    const std::string& getShortName() const noexcept { return shortName; }
    bool isAvailable() const noexcept { return available; }

    // The channel with its identifier's valid form, or nothing when the identifier is unset.
    std::optional<Channel<typename ValidIdentifierOf<Id>::Type>> validate() const
    {
        if constexpr (std::is_same_v<typename ValidIdentifierOf<Id>::Type, Id>)
        {
            return *this;
        }
        else
        {
            const auto validId = id.validate();
            if (! validId)
                return std::nullopt;
            return Channel<typename ValidIdentifierOf<Id>::Type> { *validId, type, routerPin, name, shortName,
                available };
        }
    }

    friend bool operator==(const Channel&, const Channel&) = default;

    Id id;
    ChannelType type;
    // The router's routes name channels by this pin.
    std::uint16_t routerPin;
    std::string name;
    std::string shortName;
    // Every producer sets it; simulated devices rewrite it on outputs that an interface mode hides.
    bool available = true;
};

// A stereo pair of two channels of one list: left (main) first, then right (linked).
template <typename LinkedChannel>
struct ChannelLink
{
    using Id = typename LinkedChannel::Id;

    const Id& getMainId() const noexcept { return leftId; }
    const Id& getLinkedId() const noexcept { return rightId; }
    const std::string& getName() const noexcept { return name; }
    const std::string& getShortName() const noexcept { return shortName; }

    friend bool operator==(const ChannelLink&, const ChannelLink&) = default;

    Id leftId;
    Id rightId;
    std::string name;
    std::string shortName;
};

} // namespace vov
