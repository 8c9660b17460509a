/*
 * Builds the path of the user's settings folder for this project, without creating it on disk.
 */
#include "korvalund/platform/UserSettingsDirectory.h"

#include "korvalund/platform/ProjectInfo.h"

namespace korvalund
{

juce::File getUserSettingsDirectory()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Korvalund")
        .getChildFile(getProjectName());
}

} // namespace korvalund
