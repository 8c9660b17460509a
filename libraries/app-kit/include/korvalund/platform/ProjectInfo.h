#pragma once

#include <juce_core/juce_core.h>

#include <string_view>

namespace korvalund
{

// The product's identity, fixed at build time; the version is the build's project version.
namespace project
{
// "Korvalund Control 2".
std::string_view name();
// Four dotted numbers, such as "1.1210.0.0".
std::string_view version();
// The same version for interfaces that take a C string; lives as long as the process.
const char* versionCStr();
} // namespace project

// The application's product name, "Korvalund Control 2".
juce::String getProjectName();

// The application's version as four dotted numbers, such as "1.1210.0.0".
juce::String getProjectVersion();
const char* getProjectVersionCStr();

} // namespace korvalund
