/*
 * Gives a count-in's length in seconds by parsing its stored name as a number; off and values
 * without a stored name give nothing.
 */
#include "model/AutoGainCountIn.h"

#include <juce_core/juce_core.h>

namespace tamberly
{

std::optional<double> getCountInSeconds(AutoGainCountIn countIn)
{
    const auto name = vov::findName(storedNames::autoGainCountIn, countIn);
    if (! name || countIn == AutoGainCountIn::off)
        return std::nullopt;
    return juce::String(name->data(), name->size()).getDoubleValue();
}

} // namespace tamberly
