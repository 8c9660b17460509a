#pragma once

// The interface's outputs as the model keeps them: one destination, or a linked pair that the
// user treats as one.

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/NamedValue.h"

#include "utils/Level.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tamberly
{

enum class OutputType : std::int32_t
{
    line = 0,
    headphones = 1,
    adat = 2,
    spdif = 3,
    // Records into the computer; a loopback channel is one of these.
    host = 4,
    // An input of the device's mixer.
    mixer = 5,
};

namespace outputChannelMaps
{

inline constexpr std::array<vov::NamedValue<OutputType>, 6> outputTypeStringMap { {
    { OutputType::line, "line" },
    { OutputType::headphones, "headphones" },
    { OutputType::adat, "adat" },
    { OutputType::spdif, "spdif" },
    { OutputType::host, "host" },
    { OutputType::mixer, "mixer" },
} };

inline constexpr std::array<std::pair<vov::ChannelType, OutputType>, 6> outputTypeVovChannelTypeMap { {
    { vov::ChannelType::analogue, OutputType::line },
    { vov::ChannelType::headphones, OutputType::headphones },
    { vov::ChannelType::adat, OutputType::adat },
    { vov::ChannelType::spdif, OutputType::spdif },
    { vov::ChannelType::host, OutputType::host },
    { vov::ChannelType::mixer, OutputType::mixer },
} };

} // namespace outputChannelMaps

// A mono output has no availability of its own: it is available when it exists.
struct MonoOutputChannel
{
    struct Controls
    {
        juce::ValueTree toValueTree() const;
        // Each control present only when its property is.
        static Controls fromValueTree(const juce::ValueTree& node);

        // The level alone decides; whether the hardware controls the output does not count.
        bool operator==(const Controls& other) const { return level == other.level; }

        std::optional<utils::Level> level;
        std::optional<bool> hardwareControlled;
    };

    // The name says headphones for a headphone output of any device type; a device type
    // without an output type gives a line output. The name is made user-facing.
    static MonoOutputChannel fromVovChannel(const vov::Channel<vov::DestinationId>& channel);

    // A "MonoOutput" node; a destination that is not valid is logged and not written.
    juce::ValueTree toValueTree() const;
    static MonoOutputChannel fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const MonoOutputChannel&, const MonoOutputChannel&) = default;

    juce::String name;
    juce::String shortName;
    vov::DestinationId id = vov::DestinationId::invalid;
    OutputType type = OutputType::line;
    Controls controls;
};

struct StereoOutputChannel
{
    struct Controls
    {
        juce::ValueTree toValueTree() const;
        static Controls fromValueTree(const juce::ValueTree& node);

        friend bool operator==(const Controls&, const Controls&) = default;

        // Empty when the device cannot use this pair as two mono outputs.
        std::optional<bool> isSplitToMono;
        // The pair's headphone mute; empty when it has none.
        std::optional<bool> isMuted;
    };

    // An available pair named after the link, its halves from the link's two channels, as the
    // caller passes them (main, then linked).
    static StereoOutputChannel fromVovChannelLink(const vov::ChannelLink<vov::Channel<vov::DestinationId>>& link,
        const vov::Channel<vov::DestinationId>& left, const vov::Channel<vov::DestinationId>& right);

    juce::ValueTree toValueTree() const;
    // The halves are the node's first and second children, by position.
    static StereoOutputChannel fromValueTree(const juce::ValueTree& node);

    friend bool operator==(const StereoOutputChannel&, const StereoOutputChannel&) = default;

    bool isAvailable = true;
    juce::String name;
    juce::String shortName;
    MonoOutputChannel left;
    MonoOutputChannel right;
    Controls controls;
};

// How the model, routing, mixer and interface pass an output.
using OutputChannel = std::variant<MonoOutputChannel, StereoOutputChannel>;

bool operator==(const OutputChannel& channel, const MonoOutputChannel& mono);
bool operator==(const OutputChannel& channel, const StereoOutputChannel& stereo);
bool operator==(const MonoOutputChannel&, const StereoOutputChannel&);

// A named group of outputs; the device-state builder writes type 0 for the analogue outputs and
// 1 for the digital ones.
struct OutputGroup
{
    static juce::ValueTree toValueTree(const OutputGroup& group);

    friend bool operator==(const OutputGroup&, const OutputGroup&) = default;

    juce::String name;
    int type = 0;
    juce::Array<OutputChannel> channels;
};

// A copy whose name has every "Monitor" replaced by "Output" (case-sensitive); the short name
// and a pair's halves are left as they are.
template <typename Output>
Output withUserFacingOutputName(Output output)
{
    output.name = output.name.replace("Monitor", "Output");
    return output;
}

juce::String getChannelName(const OutputChannel& channel);
juce::String getShortName(const OutputChannel& channel);
vov::DestinationId getMainId(const OutputChannel& channel);
std::optional<vov::DestinationId> getLinkedId(const OutputChannel& channel);
// A mono output's destination; a pair's left then right destination, an unset one included.
std::vector<vov::DestinationId> getDestinationIds(const OutputChannel& channel);
OutputType getType(const OutputChannel& channel);
bool isStereo(const OutputChannel& channel);
bool hasMatchingId(const OutputChannel& channel, const vov::DestinationId& id);
// Whether the output's level can be set: a pair's when either half has a level.
bool hasLevelControl(const OutputChannel& channel);
// Whether an output to the computer named as a loopback counts as user-configurable. The routing
// page offers it; a device state applied from outside (a preset file) never routes to it.
enum class LoopbackOutputs
{
    included,
    excluded,
};

// Line, headphone, digital and mixer outputs always; an output to the computer only when its
// name says loopback, in any letter case, and loopbacks are included.
bool isUserConfigurable(const OutputChannel& channel, LoopbackOutputs loopbacks = LoopbackOutputs::included);
// "Mono" or "Stereo", as the usage analytics label an output.
juce::String getMonoStereoSegmentation(const OutputChannel& channel);

// The first mono entry with the output's destination; pairs are not looked into.
std::optional<MonoOutputChannel> findMonoOutput(
    const juce::Array<OutputChannel>& outputs, const MonoOutputChannel& output);
// The first pair with the same two destinations.
std::optional<StereoOutputChannel> findStereoOutput(
    const juce::Array<OutputChannel>& outputs, const StereoOutputChannel& output);
juce::Array<StereoOutputChannel> getStereoOutputChannels(const juce::Array<OutputChannel>& outputs);
// The first pair with the output as one of its halves, compared whole.
std::optional<StereoOutputChannel> findStereoOutputContaining(
    const juce::Array<OutputChannel>& outputs, const MonoOutputChannel& output);
// The pair's right half for its left half, and its left half for any other output.
std::optional<MonoOutputChannel> getOppositeMonoOutput(
    const StereoOutputChannel& pair, const MonoOutputChannel& output);
// An entry of the same kind with the same destinations; names and controls do not count.
bool containsOutput(const juce::Array<OutputChannel>& outputs, const OutputChannel& output);
// Each pair replaced by its left and right halves; the pair's own controls are dropped.
juce::Array<OutputChannel> flattened(const juce::Array<OutputChannel>& outputs);
// The destinations of every user-configurable output, group by group: main, then linked.
juce::Array<vov::DestinationId> getUserConfigurableDestinations(
    const juce::Array<OutputGroup>& groups, LoopbackOutputs loopbacks = LoopbackOutputs::included);

// A node of the type with each output's node in order; outputs without valid destinations are
// logged and left out.
juce::ValueTree valueTreeFromOutputChannels(const juce::Array<OutputChannel>& outputs, const juce::Identifier& type);
// One output per "MonoOutput" or "StereoOutput" child, in order; other children are skipped.
juce::Array<OutputChannel> outputChannelsFromValueTree(const juce::ValueTree& node);

} // namespace tamberly
