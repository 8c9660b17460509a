/*
 * Collects the messages sent to JUCE's logger while the object lives, under a lock because any
 * thread may log.
 */
#include "testsupport/JuceLogCapture.h"

namespace testsupport
{

JuceLogCapture::JuceLogCapture()
    : previous(juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger(this);
}

JuceLogCapture::~JuceLogCapture()
{
    // Captures that overlap must end in reverse order, since each restores the logger it found.
    juce::Logger::setCurrentLogger(previous);
}

juce::StringArray JuceLogCapture::lines() const
{
    const juce::ScopedLock scoped(lock);
    return captured;
}

void JuceLogCapture::clear()
{
    const juce::ScopedLock scoped(lock);
    captured.clear();
}

void JuceLogCapture::logMessage(const juce::String& message)
{
    const juce::ScopedLock scoped(lock);
    captured.add(message);
}

} // namespace testsupport
