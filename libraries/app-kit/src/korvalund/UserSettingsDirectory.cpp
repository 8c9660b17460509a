/*
 * Builds the per-user settings path from the application data directory, "Korvalund" and the
 * project name; nothing is created on disk.
 */
#include "korvalund/UserSettingsDirectory.h"

#include "korvalund/ProjectInfo.h"

namespace korvalund
{

juce::File getUserSettingsDirectory()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Korvalund")
        .getChildFile(getProjectName());
}

} // namespace korvalund
