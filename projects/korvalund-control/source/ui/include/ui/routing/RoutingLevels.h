#pragma once

// The range and the conversions shared by the trim of an output row and the level of the main/alt
// row: whole decibels from -127 to 0, with -25 dB at the middle of the control's travel.

#include "utils/Level.h"

#include <juce_core/juce_core.h>

namespace tamberly
{

juce::NormalisableRange<double> getLevelRange();
juce::NormalisableRange<double> getTrimRange();

// Silence below -127 dB.
utils::Level levelFromControlValue(double decibels);
// -128 for silence, which the control shows as its lowest value.
double controlValueFromLevel(const utils::Level& level);

} // namespace tamberly
