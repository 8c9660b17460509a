#pragma once

// The windows need an X display: the framework draws through X11 alone (under Wayland, through
// XWayland, which sets DISPLAY). A start without one says so and ends, instead of failing in the
// first window it builds.

#include <juce_core/juce_core.h>

#include <optional>

namespace tamberly
{

// Why this run cannot show its windows, as one line for standard error; nothing when it can. The
// display is opened only when DISPLAY names one: the framework would otherwise try ":0", a
// display nobody named, perhaps another session's.
std::optional<juce::String> describeMissingDisplay();

} // namespace tamberly
