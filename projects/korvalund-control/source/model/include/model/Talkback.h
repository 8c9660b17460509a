#pragma once

// Talkback: a source that the device feeds into chosen mixes while it is active.

#include "vov/Identifiers.h"
#include "vov/ValueWrappers.h"

#include "utils/Level.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <vector>

namespace tamberly
{

struct Talkback
{
    // One mix that talkback can reach.
    struct Destination
    {
        static juce::ValueTree toValueTree(const Destination& destination);
        // Nothing unless the node is a "TalkbackDestination"; missing properties read as 0 and false.
        static std::optional<Destination> fromValueTree(const juce::ValueTree& node);

        friend bool operator==(const Destination&, const Destination&) = default;

        vov::MixId id { 0 };
        bool isRouted = false;
    };

    // The source level is written only when present, as its value and range in dB.
    static juce::ValueTree toValueTree(const Talkback& talkback);
    // Nothing unless the node is a "Talkback". The level is present exactly when "sourceLevel"
    // is; a missing bound reads as 0 dB.
    static std::optional<Talkback> fromValueTree(const juce::ValueTree& node);
    // The mixes that talkback is routed to, in order.
    static std::vector<vov::MixId> toRoutedMixes(const std::vector<Destination>& destinations);

    friend bool operator==(const Talkback&, const Talkback&) = default;

    bool isActive = false;
    // Every mix that talkback can reach, in device order.
    std::vector<Destination> destinations;
    // Empty when the device does not offer the level.
    std::optional<vov::ValueWithRange<utils::Level>> sourceLevel;
};

// The device node's talkback; nothing for a device without a "Talkback" child.
std::optional<Talkback> getTalkback(const juce::ValueTree& device);

namespace matchers
{
std::function<bool(juce::ValueTree)> isTalkbackDestination();
} // namespace matchers

} // namespace tamberly
