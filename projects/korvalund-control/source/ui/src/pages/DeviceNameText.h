#pragma once

// The texts that name the connected interface ("Your {DeviceName} needs more power"). Message
// thread only.

#include "model/Model.h"

#include <juce_core/juce_core.h>

namespace tamberly::deviceNameText
{

// The product name without its generation; without one, the localised default name ("device"),
// so that neither the raw placeholder nor a double space ever shows.
juce::String getDeviceName(const Model& model);

// The text with its "{DeviceName}" filled from the model.
juce::String fill(const juce::String& text, const Model& model);

} // namespace tamberly::deviceNameText
