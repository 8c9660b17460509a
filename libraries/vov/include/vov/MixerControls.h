#pragma once

// Values of the device mixer and of direct monitoring.

#include "vov/Identifiers.h"
#include "vov/NamedValue.h"
#include "vov/PanPosition.h"

#include "utils/Level.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace vov
{

// Every setting of one source in one mix, for writing many sources of a mix at once.
struct MixerChannelParameters
{
    bool mute;
    bool solo;
    // Muted, or another source of the mix is soloed while this one is not.
    bool effectiveMute;
    utils::Level level;
    PanPosition pan;

    friend bool operator==(const MixerChannelParameters&, const MixerChannelParameters&) = default;
};

using MixerParameters = std::unordered_map<SourceId, MixerChannelParameters>;

// Direct monitoring as one value. Its numbers equal those of DirectMonitorMode, and code
// converts between the two by number.
enum class DirectMonitor : std::int32_t
{
    off = 0,
    // Every input in the centre.
    mono = 1,
    // The inputs of a stereo-linked pair fully left and right, the others in the centre.
    stereo = 2,
};

// The mode that direct monitoring uses while it is on; there is no 0.
enum class DirectMonitorMode : std::int32_t
{
    mono = 1,
    stereo = 2,
};

namespace directMonitorMode
{

// Constant-initialised, so that it is complete before any static initialiser could read it.
inline constexpr std::array<NamedValue<DirectMonitorMode>, 2> directMonitorModeStringMap { {
    { DirectMonitorMode::mono, "mono" },
    { DirectMonitorMode::stereo, "stereo" },
} };

// The mode whose name equals the text exactly, case and length included.
std::optional<DirectMonitorMode> fromString(const std::string& text);

} // namespace directMonitorMode

} // namespace vov
