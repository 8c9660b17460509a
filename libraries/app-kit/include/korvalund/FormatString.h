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

// For each replacement in order, the first "{name}" of the text so far becomes its value. A later
// occurrence of the same name stays unless the name is listed again; a value that holds a later
// placeholder is replaced in turn. Exact, case-sensitive matching.
juce::String formatString(const juce::String& text, std::initializer_list<FormatReplacement> replacements);

// For each value in order, the first remaining occurrence of the placeholder becomes the value.
juce::String formatString(
    const juce::String& text, std::initializer_list<juce::String> values, const juce::String& placeholder);

} // namespace korvalund
