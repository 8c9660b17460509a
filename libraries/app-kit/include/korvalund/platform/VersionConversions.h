#pragma once

#include "utils/Version.h"

#include <juce_data_structures/juce_data_structures.h>

namespace korvalund
{

template <typename T>
T fromValueTree(juce::ValueTree tree);

template <typename T>
T fromString(const juce::String& text);

// A tree of type "Version" with the int properties "major", "minor", "patch" and "build".
juce::ValueTree toValueTree(utils::Version version);

// The four properties; a missing one reads as 0.
template <>
utils::Version fromValueTree<utils::Version>(juce::ValueTree tree);

// The version with trailing zero parts left out: 1.0.0.0 is "1", 1.2.0.0 "1.2", 1.0.0.5 "1.0.0.5".
juce::String toString(const utils::Version& version);

// The parts between dots read as the framework reads integers ("1.x.3" is 1.0.3.0); missing parts
// are 0, parts beyond the fourth are ignored. Never fails.
template <>
utils::Version fromString<utils::Version>(const juce::String& text);

} // namespace korvalund
