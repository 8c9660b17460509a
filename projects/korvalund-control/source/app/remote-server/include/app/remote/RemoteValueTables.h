/*
 * Converts single enumeration values between the remote's side and the device's, at compile time
 * or at run time. Each table backs one pair of wrappers, so a row added to it takes effect in both
 * directions at once. The wrappers only choose a table and hand it to one of two templates, which
 * do the search. Nothing here changes after initialisation, so the calls need no particular order.
 */
#pragma once

// The remote's enumerations against the device's: one table of (device value, remote value)
// pairs per enumeration, read one way for a phone's change and the other way for the tree's
// configuration. A value that a table lacks converts to nothing.

#include "korvalund/oca/RemoteValues.h"
#include "vov/InputControls.h"
#include "vov/MixerControls.h"
#include "vov/MonitorGroup.h"

#include <array>
#include <optional>
#include <utility>

namespace korvalund::oca
{

// The stated size must equal the number of rows: a larger one would still compile and append a
// value-initialised pair, which a lookup could then match by accident.
inline constexpr std::array<std::pair<vov::InputType, InputMode>, 3> inputModes { {
    { vov::InputType::microphone, InputMode::mic },
    { vov::InputType::line, InputMode::line },
    { vov::InputType::instrument, InputMode::inst },
} };

// Rows pair the values, not their names: the device's zeq110 is the remote's ohms110.
inline constexpr std::array<std::pair<vov::ImpedanceMode, ImpedanceMode>, 4> impedanceModes { {
    { vov::ImpedanceMode::low, ImpedanceMode::low },
    { vov::ImpedanceMode::med, ImpedanceMode::med },
    { vov::ImpedanceMode::zeq110, ImpedanceMode::ohms110 },
    { vov::ImpedanceMode::high, ImpedanceMode::high },
} };

inline constexpr std::array<std::pair<vov::VelvaneMode, VelvaneMode>, 2> velvaneModes { {
    { vov::VelvaneMode::presence, VelvaneMode::presence },
    { vov::VelvaneMode::presenceAndDrive, VelvaneMode::presenceDrive },
} };

inline constexpr std::array<std::pair<vov::DirectMonitorMode, DirectMonitorMode>, 2> directMonitorModes { {
    { vov::DirectMonitorMode::mono, DirectMonitorMode::mono },
    { vov::DirectMonitorMode::stereo, DirectMonitorMode::stereo },
} };

// The remote side is built from numbers here, so alternate2 goes out as 2 and 2 comes back as
// alternate2. A group made from 3 has no row, so callers must check the result before using it.
inline constexpr std::array<std::pair<vov::MonitorGroup, MonitorGroup>, 3> monitorGroups { {
    { vov::MonitorGroup::main, MonitorGroup { 0 } },
    { vov::MonitorGroup::alternate, MonitorGroup { 1 } },
    { vov::MonitorGroup::alternate2, MonitorGroup { 2 } },
} };

// Scans from the first row and stops at the first match: InputMode::line passes the microphone row
// and gives vov::InputType::line. Keep both columns free of duplicates, or the earlier row wins
// and a round trip may not return the starting value.
template <class Device, class Remote, std::size_t size>
constexpr std::optional<Device> fromRemoteValue(
    const std::array<std::pair<Device, Remote>, size>& table, Remote remote) noexcept
{
    for (const auto& [device, value] : table)
        if (value == remote)
            return device;
    return std::nullopt;
}

// The same scan keyed on the first column: presenceAndDrive matches the second velvaneModes row
// and gives presenceDrive.
template <class Device, class Remote, std::size_t size>
constexpr std::optional<Remote> toRemoteValue(
    const std::array<std::pair<Device, Remote>, size>& table, Device device) noexcept
{
    for (const auto& [value, remote] : table)
        if (value == device)
            return remote;
    return std::nullopt;
}

constexpr std::optional<vov::InputType> fromInputMode(InputMode mode) noexcept
{
    return fromRemoteValue(inputModes, mode);
}
constexpr std::optional<vov::ImpedanceMode> fromImpedanceMode(ImpedanceMode mode) noexcept
{
    return fromRemoteValue(impedanceModes, mode);
}
constexpr std::optional<vov::VelvaneMode> fromVelvaneMode(VelvaneMode mode) noexcept
{
    return fromRemoteValue(velvaneModes, mode);
}
constexpr std::optional<vov::DirectMonitorMode> fromDirectMonitorMode(DirectMonitorMode mode) noexcept
{
    return fromRemoteValue(directMonitorModes, mode);
}
constexpr std::optional<vov::MonitorGroup> fromMonitorGroup(MonitorGroup group) noexcept
{
    return fromRemoteValue(monitorGroups, group);
}

// The argument's type selects this overload; the namespace also has a toInputMode for
// tamberly::InputChannel::Mode.
constexpr std::optional<InputMode> toInputMode(vov::InputType type) noexcept
{
    return toRemoteValue(inputModes, type);
}
constexpr std::optional<ImpedanceMode> toImpedanceMode(vov::ImpedanceMode mode) noexcept
{
    return toRemoteValue(impedanceModes, mode);
}
constexpr std::optional<VelvaneMode> toVelvaneMode(vov::VelvaneMode mode) noexcept
{
    return toRemoteValue(velvaneModes, mode);
}
constexpr std::optional<DirectMonitorMode> toDirectMonitorMode(vov::DirectMonitorMode mode) noexcept
{
    return toRemoteValue(directMonitorModes, mode);
}
constexpr std::optional<MonitorGroup> toMonitorGroup(vov::MonitorGroup group) noexcept
{
    return toRemoteValue(monitorGroups, group);
}

} // namespace korvalund::oca
