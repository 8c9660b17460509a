/*
 * Gives the id and short name of a channel that is either an input or an output, testing for the
 * input first.
 */
#include "model/GenericChannel.h"

namespace tamberly::genericChannel
{

vov::SourceOrDestinationId getId(const GenericChannel& channel)
{
    if (const auto* input = std::get_if<InputChannel>(&channel))
        return input->id;
    return getMainId(std::get<OutputChannel>(channel));
}

juce::String getShortName(const GenericChannel& channel)
{
    if (const auto* input = std::get_if<InputChannel>(&channel))
        return input->shortName;
    // The qualified name reaches the overload for outputs, not this function.
    return tamberly::getShortName(std::get<OutputChannel>(channel));
}

} // namespace tamberly::genericChannel
