#pragma once

// A preset's name is also the name of its file in the product's preset folder, so every place that
// lets the user name a preset checks it here first: a name that passes cannot reach another folder.

#include "utils/Error.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace tamberly::presetName
{

// In bytes of UTF-8, as the file system counts a file name: it allows 255, and the longest name a
// preset's file needs is the hidden temporary one its atomic write makes beside it, "." + name +
// ".kd2.partial-" + 16 hexadecimal digits, 30 bytes beyond the name. Longer names are refused,
// not shortened, so two long names never become one file.
inline constexpr int maximumBytes = 255 - 30;

// An error whose text says, for the log and the user, why the name cannot name a preset file:
// an empty name, a path separator, "..", a control character, a leading dot or more than
// maximumBytes bytes.
utils::Result<void> check(const juce::String& name);

// The name itself when it is free, else the first free one of "<name> 2", "<name> 3", and so on,
// the name cut by whole characters where the number would make it too long; none when every
// number up to 9999 is taken.
std::optional<juce::String> findFreeName(
    const juce::String& name, const std::function<bool(const juce::String&)>& isTaken);

} // namespace tamberly::presetName
