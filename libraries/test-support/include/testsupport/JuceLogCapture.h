#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{

// Collects the lines written to the framework logger (juce::Logger::writeToLog) while it lives,
// in place of the current logger. Message thread.
class JuceLogCapture : private juce::Logger
{
public:
    JuceLogCapture();
    ~JuceLogCapture() override;

    JuceLogCapture(const JuceLogCapture&) = delete;
    JuceLogCapture& operator=(const JuceLogCapture&) = delete;

    juce::StringArray lines() const;
    void clear();

private:
    void logMessage(const juce::String& message) override;

    juce::Logger* previous;
    juce::CriticalSection lock;
    juce::StringArray captured;
};

} // namespace testsupport
