#pragma once

// What each MIDI control drives: one map keyed by controller number, one by NRPN parameter
// number. A mapping names its target in relative terms (the n-th channel of a type, the n-th
// mix); the mapper resolves it against the model when an event arrives, so one map serves every
// interface.

#include "model/InputChannel.h"

#include <array>
#include <map>
#include <optional>
#include <ostream>

namespace tamberly::midi
{

enum class MidiAction : int
{
    mixerLevel = 0,
    mixerPan = 1,
    mixerMute = 2,
    mixerSolo = 3,
    mixLevel = 4,
    mixMute = 5,
    preampGain = 6,
    preamp48V = 7,
    preampVelvane = 8,
    preampAutoGain = 9,
    preampInst = 10,
    preampSafe = 11,
    preampHpf = 12,
    preampConsoleDrive = 13,
    preampConsoleDriveAmount = 14,
    preampInsert = 15,
    preampImpedance = 16,
    preampVelvaneMode = 17,
    monitorLevel = 18,
    monitorMute = 19,
    monitorDim = 20,
    monitorMono = 21,
    monitorAlt = 22,
    headphoneLevel = 23,
    headphoneMute = 24,
    talkback = 25,
};

struct Mapping
{
    friend bool operator==(const Mapping&, const Mapping&) = default;

    MidiAction action = MidiAction::mixerLevel;
    // Empty for mix buses, main outputs, headphones and talkback.
    std::optional<InputChannel::Type> channelType;
    // Among the model's channels of `channelType`, or among its headphone outputs.
    int channelIndex = 0;
    // Into the model's list of mixes; set for the mixer and mix-bus actions only.
    std::optional<int> mixIndex;
};

// For test failures: "{action 0, type 3, index 1, mix 0}".
std::ostream& operator<<(std::ostream& stream, const Mapping& mapping);

namespace cc
{
struct Group
{
    int firstController;
    MidiAction action;
    std::optional<InputChannel::Type> channelType;
    int count;
    std::optional<int> mixIndex;
};

// Controller 38 is left out between the pans: it is the data-entry LSB, which never reaches the
// mapper as a control.
inline constexpr std::array<Group, 23> groups { {
    { 12, MidiAction::preampGain, InputChannel::Type::preamp, 8, std::nullopt },
    { 101, MidiAction::preamp48V, InputChannel::Type::preamp, 8, std::nullopt },
    { 109, MidiAction::preampVelvane, InputChannel::Type::preamp, 8, std::nullopt },
    { 117, MidiAction::preampAutoGain, InputChannel::Type::preamp, 8, std::nullopt },
    { 126, MidiAction::preampInst, InputChannel::Type::preamp, 2, std::nullopt },
    { 20, MidiAction::mixerLevel, InputChannel::Type::preamp, 8, 0 },
    { 28, MidiAction::mixerLevel, InputChannel::Type::host, 2, 0 },
    { 30, MidiAction::mixerPan, InputChannel::Type::preamp, 8, 0 },
    { 39, MidiAction::mixerPan, InputChannel::Type::host, 2, 0 },
    { 41, MidiAction::mixerMute, InputChannel::Type::preamp, 8, 0 },
    { 49, MidiAction::mixerMute, InputChannel::Type::host, 2, 0 },
    { 51, MidiAction::mixerSolo, InputChannel::Type::preamp, 8, 0 },
    { 59, MidiAction::mixerSolo, InputChannel::Type::host, 2, 0 },
    { 61, MidiAction::mixLevel, std::nullopt, 1, 0 },
    { 62, MidiAction::mixMute, std::nullopt, 1, 0 },
    { 75, MidiAction::monitorLevel, std::nullopt, 1, std::nullopt },
    { 76, MidiAction::headphoneLevel, std::nullopt, 2, std::nullopt },
    { 78, MidiAction::monitorMute, std::nullopt, 1, std::nullopt },
    { 79, MidiAction::headphoneMute, std::nullopt, 2, std::nullopt },
    { 81, MidiAction::monitorDim, std::nullopt, 1, std::nullopt },
    { 84, MidiAction::monitorMono, std::nullopt, 1, std::nullopt },
    { 87, MidiAction::monitorAlt, std::nullopt, 1, std::nullopt },
    { 88, MidiAction::talkback, std::nullopt, 1, std::nullopt },
} };

using Map = std::map<int, Mapping>;

// Keyed by controller number; a key that two rows produce keeps the later row's mapping.
Map buildMap();
// Built on first use and shared.
const Map& map();
} // namespace cc

namespace nrpn
{
struct ChannelGroup
{
    int firstParameterMsb;
    int count;
    // Empty for the mix buses.
    std::optional<InputChannel::Type> channelType;
};

inline constexpr std::array<ChannelGroup, 5> channelGroups { {
    { 0, 16, InputChannel::Type::preamp },
    { 16, 2, InputChannel::Type::spdif },
    { 18, 16, InputChannel::Type::adat },
    { 34, 24, InputChannel::Type::host },
    { 58, 1, std::nullopt },
} };

// Keyed by parameter MSB, then by parameter LSB. Each channel's MSB holds four LSBs per mix
// (level, pan, mute, solo of mix m at 4m to 4m + 3) and a preamp's also its own controls at 32
// to 38; the mix-bus MSB holds level and mute of mix m at 4m and 4m + 2.
using Map = std::map<int, std::map<int, Mapping>>;

Map buildMap();
// Built on first use and shared.
const Map& map();
} // namespace nrpn

} // namespace tamberly::midi
