#include "korvalund/platform/ProjectInfo.h"

namespace korvalund
{

// Both come from the build: the product name that JUCE is built with and the project version.
namespace project
{
std::string_view name()
{
    return JUCE_APPLICATION_NAME_STRING;
}

std::string_view version()
{
    return KC_PROJECT_VERSION;
}

const char* versionCStr()
{
    return KC_PROJECT_VERSION;
}
} // namespace project

juce::String getProjectName()
{
    return juce::String::fromUTF8(project::name().data(), static_cast<int>(project::name().size()));
}

juce::String getProjectVersion()
{
    return project::versionCStr();
}

const char* getProjectVersionCStr()
{
    return project::versionCStr();
}

} // namespace korvalund
