#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

namespace korvalund
{

// The value of an environment variable of this process, or none when it is not set: the real
// environment, unless a ScopedEnvironment replaces it. Any thread.
std::optional<juce::String> getEnvironmentVariable(const juce::String& name);

// Replaces the whole environment as getEnvironmentVariable sees it while it lives, for tests.
// Scopes nest; each restores what was there before it.
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment(std::map<juce::String, juce::String> variables);
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::optional<std::map<juce::String, juce::String>> previous;
};

} // namespace korvalund
