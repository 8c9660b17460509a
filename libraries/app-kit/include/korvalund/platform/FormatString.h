#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

namespace korvalund
{

struct FormatReplacement
{
    juce::String name;
    juce::String value;
};

// For each replacement in order, the first "{name}" of the text that no earlier replacement filled
// becomes its value. A later occurrence of the same name stays unless the name is listed again.
// Only the original text is searched: a value that holds a placeholder appears as it is. Exact,
// case-sensitive matching.
juce::String formatString(const juce::String& text, std::initializer_list<FormatReplacement> replacements);

// For each value in order, the first occurrence of the placeholder in the original text that no
// earlier value filled becomes the value.
juce::String formatString(
    const juce::String& text, std::initializer_list<juce::String> values, const juce::String& placeholder);

} // namespace korvalund
