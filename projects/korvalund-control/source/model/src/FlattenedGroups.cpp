/*
 * Joins the channels of the groups into one array, in group order. Each channel is copied as it
 * stands, so a stereo input stays one entry.
 */
#include "model/FlattenedGroups.h"

namespace tamberly
{

juce::Array<InputChannel> flattenInputGroups(const juce::Array<InputGroup>& groups)
{
    juce::Array<InputChannel> channels;
    for (const auto& group : groups)
        channels.addArray(group.channels);
    return channels;
}

juce::Array<OutputChannel> flattenOutputGroups(const juce::Array<OutputGroup>& groups)
{
    juce::Array<OutputChannel> channels;
    for (const auto& group : groups)
        channels.addArray(group.channels);
    return channels;
}

} // namespace tamberly
