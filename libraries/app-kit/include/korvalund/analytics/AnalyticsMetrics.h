#pragma once

// What the analytics service is told about the machine: operating system, device, screen,
// application version, language and CPU.

#include <juce_core/juce_core.h>

namespace korvalund::analytics::metrics
{

// An object of texts: "_os", "_os_version", "_device", "_resolution", "_app_version", "_lang".
juce::var getMetricsAsJson();
// The one parameter "metrics" = the compact JSON of getMetricsAsJson().
juce::StringPairArray getMetrics();

// The operating-system name up to its last blank; the whole name when it has none.
juce::String getPlatformName();
// The operating-system name after its last blank; the whole name when it has none.
juce::String getOsVersion();
juce::String getDeviceDescription();
// The primary display's whole area, "<width>x<height>"; empty without a display or off the
// message thread.
juce::String getScreenArea();
juce::String getDisplayLanguage();
juce::String getCpuModel();

} // namespace korvalund::analytics::metrics
