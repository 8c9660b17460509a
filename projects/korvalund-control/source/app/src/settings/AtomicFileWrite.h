#pragma once

// Files the user keeps (the settings, presets) are replaced whole or not at all: a crash or a full
// disk mid-write leaves the old file as it was.

#include "utils/Error.h"

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace tamberly
{

// Writes the text to a hidden temporary file beside the target, created with the given mode (less
// what the umask takes away) and flushed to disk, then renames it over the target. The folder is
// created when it is missing. On failure the target is untouched and no temporary file is left.
utils::Result<void> replaceFileAtomically(const juce::File& target, const juce::String& text, mode_t mode);

} // namespace tamberly
