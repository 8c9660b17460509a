#pragma once

#include <juce_core/juce_core.h>

namespace korvalund
{

// The application's product name, "Korvalund Control 2".
juce::String getProjectName();

// The application's version as four dotted numbers, such as "2.0.0.0".
juce::String getProjectVersion();

} // namespace korvalund
