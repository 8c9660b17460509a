#include "korvalund/ProjectInfo.h"

namespace korvalund
{

// Both come from the build: the product name that JUCE is built with and the project version.
juce::String getProjectName()
{
    return JUCE_APPLICATION_NAME_STRING;
}

juce::String getProjectVersion()
{
    return KC_PROJECT_VERSION;
}

} // namespace korvalund
