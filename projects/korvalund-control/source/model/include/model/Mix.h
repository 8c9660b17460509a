#pragma once

// A mix bus of the device: a stereo sum of mixer channels in named groups, with its own bus
// level, mute and colour.

#include "model/MixerChannel.h"

#include "vov/MixerControls.h"
#include "vov/NamedValue.h"
#include "vov/Routing.h"
#include "vov/VariantConverters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tamberly
{

enum class MixColour : std::int32_t
{
    red = 0,
    orange = 1,
    amber = 2,
    green = 3,
    teal = 4,
    lightBlue = 5,
    deepBlue = 6,
    purple = 7,
    magenta = 8,
    grey = 9,
};

// Whether the mixer page meters a channel before or after its fader.
enum class MeteringMode : std::int32_t
{
    preFade = 0,
    postFade = 1,
};

namespace storedNames
{

inline constexpr std::array<vov::NamedValue<MixColour>, 10> mixColour { {
    { MixColour::red, "red" },
    { MixColour::orange, "orange" },
    { MixColour::amber, "amber" },
    { MixColour::green, "green" },
    { MixColour::teal, "teal" },
    { MixColour::lightBlue, "lightBlue" },
    { MixColour::deepBlue, "deepBlue" },
    { MixColour::purple, "purple" },
    { MixColour::magenta, "magenta" },
    { MixColour::grey, "grey" },
} };

inline constexpr std::array<vov::NamedValue<MeteringMode>, 2> meteringMode { {
    { MeteringMode::preFade, "pre-fade" },
    { MeteringMode::postFade, "post-fade" },
} };

} // namespace storedNames

namespace mixColour
{
// The colour a mix shows while it has none stored, by its exact name; grey for other names.
MixColour getDefaultForMix(const juce::String& mixName);
} // namespace mixColour

// A named list of mixer channels, shown side by side.
struct MixerChannelGroup
{
    friend bool operator==(const MixerChannelGroup&, const MixerChannelGroup&) = default;

    juce::String name;
    juce::Array<MixerChannel> channels;
};

struct Mix
{
    // Both are optional because not every device has them.
    struct Controls
    {
        friend bool operator==(const Controls&, const Controls&) = default;

        std::optional<utils::Level> level;
        std::optional<Mute> mute;
    };

    // A "Mix" node. Mixer sources that are not valid are logged and not written.
    static juce::ValueTree toValueTree(const Mix& mix);
    // Missing properties read as 0 or empty, an unknown colour as grey; unknown children are
    // skipped.
    static Mix fromValueTree(juce::ValueTree node);
    // The bus as the device describes it, in the default colour of its name, without channels
    // or bus controls (the device mediation fills those in).
    static Mix fromVovMix(const vov::Mix& mix);
    // Every channel's settings for one bulk write: a pair gives its left source, and its right
    // source too when split. The first entry of a source stays.
    static vov::MixerParameters toVovMixerParameters(const Mix& mix);

    // Every mixer input as a mono channel, a pair giving its left then its right half.
    juce::Array<MonoMixerChannel> getMonoChannels() const;

    // The identifier does not take part: a mix is the same wherever the device numbers it.
    bool operator==(const Mix& other) const;

    vov::MixId id { 0 };
    juce::String name;
    vov::SourceId leftMixerSource = vov::SourceId::invalid;
    vov::SourceId rightMixerSource = vov::SourceId::invalid;
    // Only for a mix whose route the device fixes: where it goes ("Outputs 1 - 2").
    std::optional<juce::String> fixedRoutingName;
    std::vector<MixerChannelGroup> groups;
    Controls controls;
    // Empty when the stored mix carries none; the interface then shows the default colour.
    std::optional<MixColour> colour;
};

} // namespace tamberly

namespace juce
{

// A colour is stored by its name; text that names none, "grey" included, reads as grey.
template <>
struct VariantConverter<tamberly::MixColour> : vov::stateTree::StoredNameConverter<tamberly::MixColour,
                                                   tamberly::storedNames::mixColour, tamberly::MixColour::grey>
{
};

// Only the exact text "pre-fade" reads as pre-fade.
template <>
struct VariantConverter<tamberly::MeteringMode>
    : vov::stateTree::StoredNameConverter<tamberly::MeteringMode, tamberly::storedNames::meteringMode,
          tamberly::MeteringMode::postFade>
{
};

} // namespace juce
