#pragma once

// For fuzz targets of code whose thread rule is the message thread (the model, the MIDI parser):
// the calling thread becomes the framework's message thread for the rest of the process, as the
// application's main thread is. No event loop runs; nothing posted is delivered.

#include <juce_events/juce_events.h>

namespace testsupport
{

inline void becomeMessageThread()
{
    struct MessageThread
    {
        MessageThread() { juce::MessageManager::getInstance(); }
        ~MessageThread() { juce::MessageManager::deleteInstance(); }
    };
    static const MessageThread messageThread;
}

} // namespace testsupport
