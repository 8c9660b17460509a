#include "korvalund/platform/FormatString.h"

#include <algorithm>
#include <vector>

namespace korvalund
{

namespace
{
// A stretch of the original text and what takes its place.
struct Fill
{
    int start;
    int length;
    juce::String value;
};

bool overlapsAny(const std::vector<Fill>& fills, int start, int length)
{
    return std::any_of(fills.begin(), fills.end(),
        [&](const Fill& fill) { return start < fill.start + fill.length && fill.start < start + length; });
}

// The first occurrence of `target` in `text` that no earlier fill has taken, or -1.
int findFree(const juce::String& text, const juce::String& target, const std::vector<Fill>& fills)
{
    for (auto index = text.indexOf(target); index >= 0; index = text.indexOf(index + 1, target))
        if (! overlapsAny(fills, index, target.length()))
            return index;
    return -1;
}

// Values are names of devices, channels and phones, typed by users: they are copied into the
// result and never searched again, so a name holding "{DeviceName}" shows as typed.
juce::String assemble(const juce::String& text, std::vector<Fill> fills)
{
    std::sort(fills.begin(), fills.end(), [](const Fill& a, const Fill& b) { return a.start < b.start; });
    juce::String result;
    auto position = 0;
    for (const auto& fill : fills)
    {
        result << text.substring(position, fill.start) << fill.value;
        position = fill.start + fill.length;
    }
    return result + text.substring(position);
}

void claim(std::vector<Fill>& fills, const juce::String& text, const juce::String& target, const juce::String& value)
{
    if (target.isEmpty())
        return;
    if (const auto index = findFree(text, target, fills); index >= 0)
        fills.push_back({ index, target.length(), value });
}
} // namespace

juce::String formatString(const juce::String& text, std::initializer_list<FormatReplacement> replacements)
{
    std::vector<Fill> fills;
    for (const auto& replacement : replacements)
        claim(fills, text, "{" + replacement.name + "}", replacement.value);
    return assemble(text, std::move(fills));
}

juce::String formatString(
    const juce::String& text, std::initializer_list<juce::String> values, const juce::String& placeholder)
{
    std::vector<Fill> fills;
    for (const auto& value : values)
        claim(fills, text, placeholder, value);
    return assemble(text, std::move(fills));
}

} // namespace korvalund
