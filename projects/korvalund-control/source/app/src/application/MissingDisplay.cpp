/*
 * Works out why no X11 window can open and returns a sentence to show the user, or nothing when a
 * primary display is found. The environment variables are tested before JUCE is asked for its
 * displays, so each unset case gets its own advice.
 */
#include "app/MissingDisplay.h"

#include "korvalund/platform/Environment.h"
#include "korvalund/platform/ProjectInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamberly
{

std::optional<juce::String> describeMissingDisplay()
{
    // An unset variable and an empty one both become an empty string here, so the isEmpty tests
    // below cover both.
    const auto display = korvalund::getEnvironmentVariable("DISPLAY").value_or(juce::String());
    const auto wayland = korvalund::getEnvironmentVariable("WAYLAND_DISPLAY").value_or(juce::String());
    const auto needs = korvalund::getProjectName() + " needs a display";

    if (display.isEmpty() && wayland.isEmpty())
        return needs + ", and neither DISPLAY nor WAYLAND_DISPLAY names one. Start it in a desktop session, or "
                       "over ssh with X forwarding (ssh -X).";
    if (display.isEmpty())
        return needs + " that X11 programs can use: WAYLAND_DISPLAY names " + wayland.quoted()
            + ", but DISPLAY is not set. Start it where XWayland runs, which sets DISPLAY.";
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return needs + ", and the one DISPLAY names (" + display.quoted()
            + ") could not be opened. Check that its X server runs and lets this user in.";
    return std::nullopt;
}

} // namespace tamberly
