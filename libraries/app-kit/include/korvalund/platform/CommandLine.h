#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace korvalund
{

// The parameters of this run's command line, without the program name: the framework's, unless a
// ScopedCommandLine replaces them. Any thread.
juce::StringArray getCommandLineParameters();

// Replaces the command-line parameters while it lives, for tests, which run no application.
// Scopes nest; each restores what was there before it.
class ScopedCommandLine
{
public:
    explicit ScopedCommandLine(juce::StringArray parameters);
    ~ScopedCommandLine();

    ScopedCommandLine(const ScopedCommandLine&) = delete;
    ScopedCommandLine& operator=(const ScopedCommandLine&) = delete;

private:
    std::optional<juce::StringArray> previous;
};

} // namespace korvalund
