#pragma once

#include <juce_core/juce_core.h>

namespace korvalund
{

// The per-user folder in which the maker's applications keep their files:
// ~/.config/Korvalund/<product name>. It is not created here.
juce::File getUserSettingsDirectory();

} // namespace korvalund
