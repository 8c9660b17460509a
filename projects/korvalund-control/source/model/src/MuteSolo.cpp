/*
 * Turns Mute and Solo into stored words and back; only the exact words "muted" and "soloed", in
 * lower case, read as on, so empty or unknown text means off.
 */
#include "model/MuteSolo.h"

namespace tamberly
{

namespace
{
constexpr const char* mutedText = "muted";
constexpr const char* unmutedText = "unmuted";
constexpr const char* soloedText = "soloed";
constexpr const char* unsoloedText = "unsoloed";
} // namespace

juce::String Mute::toValueTreeString(const Mute& mute)
{
    return mute ? mutedText : unmutedText;
}

Mute Mute::fromValueTreeString(const juce::String& text)
{
    return text == mutedText;
}

juce::String Solo::toValueTreeString(const Solo& solo)
{
    return solo ? soloedText : unsoloedText;
}

Solo Solo::fromValueTreeString(const juce::String& text)
{
    return text == soloedText;
}

} // namespace tamberly
