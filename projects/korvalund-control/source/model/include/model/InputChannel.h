#pragma once

// An input of the shown device as the model keeps it: identity, names, kind, availability, the
// modes and options it offers and the value of each preamp control the device has for it.

#include "model/CustomChannelName.h"

#include "vov/Channel.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/NamedValue.h"
#include "vov/ValueWrappers.h"

#include "utils/Level.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace tamberly
{

struct InputChannel
{
    enum class Type : std::int32_t
    {
        preamp = 0,
        adat = 1,
        spdif = 2,
        host = 3,
        mixer = 4,
    };

    enum class Mode : std::int32_t
    {
        line = 0,
        inst = 1,
        mic = 2,
    };

    // Each control is empty when the device has no such control on this input. The fields are
    // compared and written in this order.
    struct Controls
    {
        std::optional<bool> phantomPower;
        std::optional<vov::Drive> drive;
        std::optional<bool> highPassFilter;
        std::optional<bool> insert;
        std::optional<bool> velvane;
        std::optional<vov::VelvaneMode> velvaneMode;
        std::optional<bool> peakward;
        std::optional<Mode> mode;
        std::optional<vov::ImpedanceMode> impedance;
        std::optional<utils::Level> lineBoost;
        std::optional<vov::Console> console;
        std::optional<bool> pad;
        // Stereo-linked with the partner input.
        std::optional<bool> linked;
        std::optional<utils::Level> preampGain;
        std::optional<vov::GainRange> preampGainRange;

        auto tieControls() const
        {
            return std::tie(phantomPower, drive, highPassFilter, insert, velvane, velvaneMode, peakward, mode,
                impedance, lineBoost, console, pad, linked, preampGain, preampGainRange);
        }

        auto tieControlsWithoutPreampGain() const
        {
            return std::tie(phantomPower, drive, highPassFilter, insert, velvane, velvaneMode, peakward, mode,
                impedance, lineBoost, console, pad, linked);
        }

        // Exact, except that preamp gains within 0.0001 dB are equal; the gain range is not
        // compared.
        bool operator==(const Controls& other) const;

        // Only controls present on both sides count; levels within 0.0001 dB match. This is how
        // a device is found to still match a preset.
        bool match(const Controls& other) const;
    };

    // Nothing when the device channel's type is not an input type.
    static std::optional<Type> vovChannelTypeToInputChannelType(const vov::ChannelType& type);
    static juce::String modeToString(const Mode& mode);
    static std::optional<Mode> stringToMode(const juce::String& text);
    static vov::InputType toInputType(const Mode& mode);
    static std::optional<Mode> vovInputTypeToMode(const vov::InputType& type);
    static std::optional<Mode> vovInputTypeToMode(std::optional<vov::InputType> type);

    // A mono input for a device source; nothing when the channel's type is not an input type.
    static std::optional<InputChannel> fromVovChannel(const vov::Channel<vov::SourceId>& channel);
    // A stereo input for a device link, its halves taken from `channels`; its own type comes
    // from `type`, each half's from its channel. Nothing unless both halves are in the list and
    // all three types are input types.
    static std::optional<InputChannel> fromVovChannelLink(const vov::ChannelLink<vov::Channel<vov::SourceId>>& link,
        const vov::ChannelType& type, const std::vector<vov::Channel<vov::SourceId>>& channels);

    // An "Input" node. A channel without a valid source is written without "inputId", and
    // halves without one are left out; both are logged (the writers run on the message thread,
    // where nothing may throw).
    static juce::ValueTree toValueTree(const InputChannel& channel);
    // Tolerant: the tree may come from a file. Missing properties read as documented defaults,
    // unknown names and children are skipped.
    static InputChannel fromValueTree(juce::ValueTree node);
    static juce::ValueTree impedanceOptionsToValueTree(
        const std::vector<vov::ValueWithAvailability<vov::ImpedanceMode>>& options);

    // The first channel of the list with this source; halves inside stereo inputs are not searched.
    static std::optional<InputChannel> findById(const juce::Array<InputChannel>& channels, const vov::SourceId& id);

    // Whether the input offers the mode at all, available now or not.
    bool hasAvailableInputMode(const Mode& mode) const;

    // Whether this input and its halves all have a valid source, as the tree needs.
    bool hasValidIds() const;

    // The entry's name for this input, looked up by its post-processing source where it has one.
    std::optional<juce::String> getCustomName(const customChannelName::Entry& entry) const;

    friend bool operator==(const InputChannel&, const InputChannel&) = default;

    bool isAvailable = true;
    // For a stereo input the source of its left half.
    vov::SourceId id = vov::SourceId::invalid;
    // For a stereo input the source of its right half.
    std::optional<vov::SourceId> stereoLinkedId;
    // The source that meters the input after the device's processing, where there is one.
    std::optional<vov::SourceId> postDspId;
    std::optional<vov::SourceId> stereoLinkedPostDspId;
    Type type = Type::preamp;
    juce::String name;
    juce::String shortName;
    bool isStereo = false;
    bool supportsAutoGain = false;
    std::vector<vov::ValueWithAvailability<Mode>> availableInputModes;
    std::vector<vov::ValueWithAvailability<vov::ImpedanceMode>> availableImpedanceModes;
    std::vector<vov::ValueWithAvailability<utils::Level>> availableLineBoostValues;
    Controls controls;
    // A stereo input's two mono halves, left then right.
    std::vector<InputChannel> subChannels;
};

// A named list of inputs in display order.
struct InputGroup
{
    static juce::ValueTree toValueTree(const InputGroup& group);

    friend bool operator==(const InputGroup&, const InputGroup&) = default;

    juce::String name;
    juce::Array<InputChannel> channels;
};

// Two neighbouring inputs offered together for linking and auto gain.
struct StereoInputPair
{
    friend bool operator==(const StereoInputPair&, const StereoInputPair&) = default;

    InputChannel left;
    InputChannel right;
};

namespace inputChannelMaps
{

inline constexpr std::array<vov::NamedValue<InputChannel::Type>, 5> inputTypeStringMap { {
    { InputChannel::Type::preamp, "preamp" },
    { InputChannel::Type::adat, "adat" },
    { InputChannel::Type::spdif, "spdif" },
    { InputChannel::Type::host, "host" },
    { InputChannel::Type::mixer, "mixer" },
} };

// Device channel types that are not here (internal analogue, headphones, Bluetooth) never
// become inputs.
inline constexpr std::array<std::pair<vov::ChannelType, InputChannel::Type>, 6> inputTypeVovChannelTypeMap { {
    { vov::ChannelType::analogue, InputChannel::Type::preamp },
    { vov::ChannelType::dsp, InputChannel::Type::preamp },
    { vov::ChannelType::adat, InputChannel::Type::adat },
    { vov::ChannelType::spdif, InputChannel::Type::spdif },
    { vov::ChannelType::host, InputChannel::Type::host },
    { vov::ChannelType::mixer, InputChannel::Type::mixer },
} };

inline constexpr std::array<vov::NamedValue<InputChannel::Mode>, 3> modeStringMap { {
    { InputChannel::Mode::line, "line" },
    { InputChannel::Mode::inst, "inst" },
    { InputChannel::Mode::mic, "mic" },
} };

inline constexpr std::array<std::pair<InputChannel::Mode, vov::InputType>, 3> modeVovInputTypeMap { {
    { InputChannel::Mode::line, vov::InputType::line },
    { InputChannel::Mode::inst, vov::InputType::instrument },
    { InputChannel::Mode::mic, vov::InputType::microphone },
} };

} // namespace inputChannelMaps

// The stored name; empty text for a value outside the table.
juce::String inputChannelTypeToString(const InputChannel::Type& type);
// Exact, case included; any other text is a preamp.
InputChannel::Type stringToInputChannelType(const juce::String& text);

juce::ValueTree inputChannelControlsToValueTree(const InputChannel::Controls& controls);
InputChannel::Controls inputChannelControlsFromValueTree(juce::ValueTree node);
juce::ValueTree lineBoostOptionsToValueTree(const std::vector<vov::ValueWithAvailability<utils::Level>>& options);

// Every child of the node read as an input, in child order, whatever its type.
juce::Array<InputChannel> inputChannelsFromValueTree(const juce::ValueTree& group);
// A node of the type with one "Input" child per channel that has valid sources; others are
// logged and left out.
juce::ValueTree valueTreeFromInputChannels(const juce::Array<InputChannel>& channels, const juce::Identifier& type);

// The channels with each stereo input replaced by its halves.
juce::Array<InputChannel> flattened(const juce::Array<InputChannel>& channels);

} // namespace tamberly
