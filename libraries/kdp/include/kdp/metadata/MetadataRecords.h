#pragma once

// The records of a device's description section: its channels, stereo pairs, mixes and clocks,
// with their JSON forms. Reading a key of the wrong JSON kind raises the JSON library's type error.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kdp::metadata
{

namespace identifiers
{
inline constexpr std::string_view member = "member";
inline constexpr std::string_view index = "index";
inline constexpr std::string_view name = "name";
inline constexpr std::string_view mixerSourceL = "mixer-source-left";
inline constexpr std::string_view mixerSourceR = "mixer-source-right";
inline constexpr std::string_view id = "id";
inline constexpr std::string_view left = "left";
inline constexpr std::string_view right = "right";
inline constexpr std::string_view controls = "controls";
inline constexpr std::string_view type = "type";
inline constexpr std::string_view routerPin = "router-pin";
inline constexpr std::string_view peakIndex = "peak-index";
inline constexpr std::string_view mixerInputIndex = "mixer-input-index";
inline constexpr std::string_view mixerOutputIndex = "mixer-output-index";
inline constexpr std::string_view staticSource = "static-source";
inline constexpr std::string_view deviceSpecification = "device-specification";
inline constexpr std::string_view productName = "product-name";
inline constexpr std::string_view availableSampleRates = "available-sample-rates";
inline constexpr std::string_view sources = "sources";
inline constexpr std::string_view destinations = "destinations";
inline constexpr std::string_view mixes = "mixes";
inline constexpr std::string_view clocks = "clocks";
} // namespace identifiers

// The place of one control in the app space: a member and, for an array member, its element.
struct AppSpaceField
{
    std::string member;
    std::int32_t index = 0;

    friend bool operator==(const AppSpaceField&, const AppSpaceField&) = default;
};

using ControlMap = std::map<std::string, AppSpaceField>;

struct MixerInputIndex
{
    std::int32_t value = 0;
    friend bool operator==(const MixerInputIndex&, const MixerInputIndex&) = default;
};

struct MixerOutputIndex
{
    std::int32_t value = 0;
    friend bool operator==(const MixerOutputIndex&, const MixerOutputIndex&) = default;
};

using MixerIndex = std::variant<MixerInputIndex, MixerOutputIndex>;

// One source or destination of the router.
struct Channel
{
    // The channel's kind ("analogue", "adat", "mixer", ...), kept as the device wrote it.
    struct Type
    {
        std::string value;
        friend bool operator==(const Type&, const Type&) = default;
    };

    struct RouterPin
    {
        std::int32_t value = 0;
        friend bool operator==(const RouterPin&, const RouterPin&) = default;
    };

    std::string name;
    Type type;
    RouterPin routerPin;
    ControlMap controls;
    std::optional<std::int32_t> peakIndex;
    std::optional<MixerIndex> mixerIndex;
    // A source that feeds this channel by a static route, outside the router.
    std::optional<std::string> staticSource;

    friend bool operator==(const Channel&, const Channel&) = default;
};

struct StereoPair
{
    std::string name;
    std::string left;
    std::string right;
    ControlMap controls;

    friend bool operator==(const StereoPair&, const StereoPair&) = default;
};

struct Mix
{
    std::string name;
    std::string mixerSourceLeft;
    std::string mixerSourceRight;

    friend bool operator==(const Mix&, const Mix&) = default;
};

struct Clock
{
    std::string name;
    std::int32_t id = 0;

    friend bool operator==(const Clock&, const Clock&) = default;
};

// Reading takes each key as the record's table says; a value that is not an object gives defaults.
void from_json(const nlohmann::json& json, AppSpaceField& field);
void from_json(const nlohmann::json& json, Channel& channel);
void from_json(const nlohmann::json& json, Channel::Type& type);
void from_json(const nlohmann::json& json, Channel::RouterPin& pin);
void from_json(const nlohmann::json& json, StereoPair& pair);
void from_json(const nlohmann::json& json, Mix& mix);
void from_json(const nlohmann::json& json, Clock& clock);

// A written channel carries neither "peak-index" nor "static-source".
void to_json(nlohmann::json& json, const AppSpaceField& field);
void to_json(nlohmann::json& json, const Channel& channel);
void to_json(nlohmann::json& json, const StereoPair& pair);
void to_json(nlohmann::json& json, const Mix& mix);
void to_json(nlohmann::json& json, const Clock& clock);

} // namespace kdp::metadata
