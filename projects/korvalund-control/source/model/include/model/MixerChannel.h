#pragma once

// One input of a mix (a device source feeding the mix bus) and a linked pair of them, as the
// model keeps them.

#include "model/CustomChannelName.h"
#include "model/InputChannel.h"
#include "model/MuteSolo.h"

#include "vov/Identifiers.h"
#include "vov/PanPosition.h"

#include "utils/Level.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <variant>

namespace tamberly
{

struct MonoMixerChannel
{
    struct Controls
    {
        juce::ValueTree toValueTree() const;
        // Missing properties read as the defaults below. A stored pan outside -1 to +1 (only a
        // file edited by hand holds one) is ignored: the channel reads without a pan.
        static Controls fromValueTree(const juce::ValueTree& node);

        friend bool operator==(const Controls&, const Controls&) = default;

        bool hidden = false;
        utils::Level level { 0.0f };
        // Empty when the device gives the channel no pan.
        std::optional<vov::PanPosition> pan;
        Mute mute;
        Solo solo;
        // Whether the device silences the channel in this mix, by its own mute or another
        // channel's solo; stored as the device reports it, never derived here.
        Mute effectiveMute;
    };

    // A "MonoMixerChannel" node; a channel without a valid source is written without
    // "inputId" and logged.
    juce::ValueTree toValueTree() const;
    // A missing source reads as 0; an unknown channel type as a preamp.
    static MonoMixerChannel fromValueTree(juce::ValueTree node);

    friend bool operator==(const MonoMixerChannel&, const MonoMixerChannel&) = default;

    vov::SourceId id = vov::SourceId::invalid;
    bool isAvailable = false;
    juce::String name;
    InputChannel::Type type = InputChannel::Type::preamp;
    Controls controls;
};

struct StereoMixerChannel
{
    struct Controls
    {
        // Written even when empty.
        juce::ValueTree toValueTree() const;
        static Controls fromValueTree(const juce::ValueTree& node);

        friend bool operator==(const Controls&, const Controls&) = default;

        // Empty when the pair cannot be split into two mono channels.
        std::optional<bool> isSplitToMono;
    };

    juce::ValueTree toValueTree() const;
    // The halves are the node's first and second children, by position.
    static StereoMixerChannel fromValueTree(const juce::ValueTree& node);

    // The left halves' controls match; the right halves' too when this pair is split.
    bool controlsMatch(const StereoMixerChannel& other) const;

    friend bool operator==(const StereoMixerChannel&, const StereoMixerChannel&) = default;

    juce::String name;
    // The pair's main source.
    MonoMixerChannel left;
    // The linked source.
    MonoMixerChannel right;
    Controls controls;
};

using MixerChannel = std::variant<MonoMixerChannel, StereoMixerChannel>;

// One channel per "MonoMixerChannel" or "StereoMixerChannel" child, in order; other children
// are skipped.
juce::Array<MixerChannel> mixerChannelsFromValueTree(const juce::ValueTree& node);
// A node of the type with one child per channel, in order.
juce::ValueTree valueTreeFromMixerChannels(const juce::Array<MixerChannel>& channels, const juce::Identifier& type);

// A pair answers from its left half, split or not.
namespace mixerChannel
{

vov::SourceId getMainId(const MixerChannel& channel);
std::optional<vov::SourceId> getLinkedId(const MixerChannel& channel);
juce::String getName(const MixerChannel& channel);
InputChannel::Type getType(const MixerChannel& channel);
MonoMixerChannel::Controls getControls(const MixerChannel& channel);
utils::Level getLevel(const MixerChannel& channel);
std::optional<vov::PanPosition> getPan(const MixerChannel& channel);
Mute getMute(const MixerChannel& channel);
Solo getSolo(const MixerChannel& channel);
Mute getEffectiveMute(const MixerChannel& channel);
bool isStereo(const MixerChannel& channel);
// A pair whose split state is known, whichever it is.
bool supportsSplitToMono(const MixerChannel& channel);
juce::ValueTree toValueTree(const MixerChannel& channel);

// Whether a device still matches a stored state: levels within 0.0001 dB, pans only when both
// are present; availability, names and types do not count. A mono and a pair never match.
bool controlsMatch(const MonoMixerChannel::Controls& a, const MonoMixerChannel::Controls& b);
bool controlsMatch(const MixerChannel& a, const MixerChannel& b);

// A mono channel's own source name, or a pair's name built from its halves' device names.
std::optional<juce::String> getCustomName(const MixerChannel& channel, const customChannelName::Entry& entry);

// The first channel whose main source is the identifier; a pair's linked source is not searched.
std::optional<MixerChannel> findByMainId(const juce::Array<MixerChannel>& channels, const vov::SourceId& id);

} // namespace mixerChannel

} // namespace tamberly
