#pragma once

// The value enumerations of the remote-control tree, with the numbers the phone sees and the
// names under which the tree publishes them. Each enumeration's names are one table, read both
// ways: a switch takes its positions from it in table order, and a name finds its value.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvalund::oca
{

enum class InputMode : std::int32_t
{
    mic = 0,
    line = 1,
    inst = 2,
};

enum class ChannelLinkMode : std::int32_t
{
    mono = 0,
    stereo = 1,
};

enum class VelvaneMode : std::int32_t
{
    presence = 0,
    presenceDrive = 1,
};

enum class ImpedanceMode : std::int32_t
{
    low = 0,
    med = 1,
    ohms110 = 2,
    high = 3,
};

enum class DirectMonitorMode : std::int32_t
{
    mono = 0,
    stereo = 1,
};

// The names of the groups come with the main outputs' configuration.
enum class MonitorGroup : std::int32_t
{
};

enum class AutoGainState : std::int32_t
{
    off = 0,
    inProgress = 1,
    success = 2,
    error = 3,
};

// The stage of a multi-channel auto gain run.
enum class MultiChannelAutoGainStage : std::int32_t
{
    idle = 0,
    channelSelection = 1,
    inProgress = 2,
    complete = 3,
};

enum class InputChannelType : std::int32_t
{
    preamp = 0,
    adat = 1,
    spdif = 2,
    loopback = 3,
};

enum class OutputChannelType : std::int32_t
{
    line = 0,
    headphones = 1,
    adat = 2,
    spdif = 3,
    loopback = 4,
};

template <class E>
struct NamedValue
{
    E value;
    std::string_view name;
};

namespace detail
{
template <class E>
struct RemoteNames;

template <>
struct RemoteNames<InputMode>
{
    static constexpr std::array<NamedValue<InputMode>, 3> table { { { InputMode::mic, "mic" },
        { InputMode::line, "line" }, { InputMode::inst, "inst" } } };
};

template <>
struct RemoteNames<ChannelLinkMode>
{
    static constexpr std::array<NamedValue<ChannelLinkMode>, 2> table { { { ChannelLinkMode::mono, "mono" },
        { ChannelLinkMode::stereo, "stereo" } } };
};

template <>
struct RemoteNames<VelvaneMode>
{
    static constexpr std::array<NamedValue<VelvaneMode>, 2> table { { { VelvaneMode::presence, "presence" },
        { VelvaneMode::presenceDrive, "presence-drive" } } };
};

// In the order of the impedance switch's positions, which is not the order of the values.
template <>
struct RemoteNames<ImpedanceMode>
{
    static constexpr std::array<NamedValue<ImpedanceMode>, 4> table { { { ImpedanceMode::low, "low" },
        { ImpedanceMode::ohms110, "110" }, { ImpedanceMode::med, "med" }, { ImpedanceMode::high, "high" } } };
};

template <>
struct RemoteNames<DirectMonitorMode>
{
    static constexpr std::array<NamedValue<DirectMonitorMode>, 2> table { { { DirectMonitorMode::mono, "mono" },
        { DirectMonitorMode::stereo, "stereo" } } };
};

template <>
struct RemoteNames<AutoGainState>
{
    static constexpr std::array<NamedValue<AutoGainState>, 4> table { { { AutoGainState::off, "off" },
        { AutoGainState::inProgress, "in-progress" }, { AutoGainState::success, "success" },
        { AutoGainState::error, "error" } } };
};
template <>
struct RemoteNames<MultiChannelAutoGainStage>
{
    static constexpr std::array<NamedValue<MultiChannelAutoGainStage>, 4> table {
        { { MultiChannelAutoGainStage::idle, "idle" },
            { MultiChannelAutoGainStage::channelSelection, "channel-selection" },
            { MultiChannelAutoGainStage::inProgress, "in-progress" },
            { MultiChannelAutoGainStage::complete, "complete" } }
    };
};
template <>
struct RemoteNames<InputChannelType>
{
    static constexpr std::array<NamedValue<InputChannelType>, 4> table { { { InputChannelType::preamp, "preamp" },
        { InputChannelType::adat, "adat" }, { InputChannelType::spdif, "spdif" },
        { InputChannelType::loopback, "loopback" } } };
};

template <>
struct RemoteNames<OutputChannelType>
{
    static constexpr std::array<NamedValue<OutputChannelType>, 5> table { { { OutputChannelType::line, "line" },
        { OutputChannelType::headphones, "headphones" }, { OutputChannelType::adat, "adat" },
        { OutputChannelType::spdif, "spdif" }, { OutputChannelType::loopback, "loopback" } } };
};
} // namespace detail

// The table of an enumeration with fixed names, in position order.
template <class E>
constexpr std::span<const NamedValue<E>> remoteNames() noexcept
{
    return detail::RemoteNames<E>::table;
}

// Empty for a value the table lacks.
template <class E>
constexpr std::string_view remoteName(E value) noexcept
{
    for (const auto& entry : remoteNames<E>())
        if (entry.value == value)
            return entry.name;
    return {};
}

template <class E>
constexpr std::optional<E> remoteValueNamed(std::string_view name) noexcept
{
    for (const auto& entry : remoteNames<E>())
        if (entry.name == name)
            return entry.value;
    return std::nullopt;
}

// A switch's positions: the whole table, in its order.
template <class E>
std::vector<std::pair<E, std::string>> remotePositions()
{
    std::vector<std::pair<E, std::string>> positions;
    for (const auto& entry : remoteNames<E>())
        positions.emplace_back(entry.value, std::string(entry.name));
    return positions;
}

} // namespace korvalund::oca
