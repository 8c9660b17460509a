#pragma once

// A preset's name is also the name of its file in the product's preset folder, so every place that
// lets the user name a preset checks it here first: a name that passes cannot reach another folder.

#include "utils/Error.h"

#include <juce_core/juce_core.h>

namespace tamberly::presetName
{

// In characters; longer names are refused, not shortened, so two long names never become one file.
inline constexpr int maximumLength = 100;

// An error whose text says, for the log and the user, why the name cannot name a preset file:
// an empty name, a path separator, "..", a control character, a leading dot or more than
// maximumLength characters.
utils::Result<void> check(const juce::String& name);

} // namespace tamberly::presetName
