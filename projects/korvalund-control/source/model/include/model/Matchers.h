#pragma once

// Predicates over tree nodes, for korvalund::findMatchingTree, that find the node of one item.
// Numbers are compared after reading the property as an integer, names as exact text. An unset
// identifier matches no node.

#include "model/InputChannel.h"
#include "model/Mix.h"
#include "model/OutputChannel.h"

#include "vov/Identifiers.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace tamberly::matchers
{

using Predicate = std::function<bool(juce::ValueTree)>;

Predicate hasMatchingInputId(const vov::SourceId& id);
Predicate hasMatchingChannelName(const juce::String& name);
Predicate isInputGroup();
// A top-level input, not the half nested in a stereo input.
Predicate isInputRoot();
Predicate isAutoGainTree();
// A mono output with the destination, or a stereo output with a half that has it.
Predicate hasMatchingOutputId(const vov::DestinationId& id);
Predicate isOutputGroup();
// A stereo output, or a mono output that is not the half of one.
Predicate isOutput();
Predicate isRoutingSourceGroup();
Predicate isRoutingForInput(const InputChannel& input);
Predicate isRoutingForOutput(const OutputChannel& output);
Predicate isRoutingForMix(const Mix& mix);
Predicate hasMatchingMixId(const vov::MixId& id);
Predicate hasMatchingMixName(const juce::String& name);
// A missing group name reads as empty text.
Predicate isMonitorGroupWithName(const juce::String& name);
Predicate isPresetWithName(const juce::String& name);

} // namespace tamberly::matchers
