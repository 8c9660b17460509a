#pragma once

// Files the user keeps (the settings, presets) are replaced whole or not at all: a crash or a full
// disk mid-write leaves the old file as it was.

#include "utils/Error.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace tamberly
{

// Writes the bytes to a hidden temporary file beside the target, readable by the user alone and
// flushed to disk, then renames it over the target. A target that is a symbolic link (a settings
// file kept with the user's dotfiles) stays one: the file it leads to is replaced, from a
// temporary file in that file's folder. Only a regular file is replaced: a folder, a device, a
// FIFO or a socket at the target (or at the end of its links) is refused with the reason, even
// when it is put there while the file is written. The folder is created when it is missing. On
// failure the target is untouched and no temporary file is left.
utils::Result<void> replaceFileAtomically(const juce::File& target, const void* data, std::size_t size);
utils::Result<void> replaceFileAtomically(const juce::File& target, const juce::String& text);

} // namespace tamberly
