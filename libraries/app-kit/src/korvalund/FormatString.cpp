/*
 * Fills placeholders in a text, by name or in order, through replaceFirst, one occurrence per
 * entry.
 */
#include "korvalund/FormatString.h"

namespace korvalund
{

namespace
{
juce::String replaceFirst(const juce::String& text, const juce::String& target, const juce::String& replacement)
{
    const auto index = text.indexOf(target);
    // An empty target would be found at index 0 and put the replacement in front of the text.
    if (target.isEmpty() || index < 0)
        return text;
    return text.replaceSection(index, target.length(), replacement);
}
} // namespace

juce::String formatString(const juce::String& text, std::initializer_list<FormatReplacement> replacements)
{
    auto result = text;
    for (const auto& replacement : replacements)
        result = replaceFirst(result, "{" + replacement.name + "}", replacement.value);
    return result;
}

juce::String formatString(
    const juce::String& text, std::initializer_list<juce::String> values, const juce::String& placeholder)
{
    // Each value takes the first placeholder still left: "? of ?" with "?" and the values 2, 5
    // becomes "2 of ?", then "2 of 5". Surplus placeholders stay.
    auto result = text;
    for (const auto& value : values)
        result = replaceFirst(result, placeholder, value);
    return result;
}

} // namespace korvalund
