#pragma once

// The messages of the MIDI input thread on their way to the message thread. The input thread
// adds each message here and posts a call only when none is pending, so a dense stream costs one
// wake-up of the message thread per batch instead of one per message; that call takes the whole
// batch, in the order the messages came. Any thread; the queue and its flag share one mutex.

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <vector>

namespace tamberly
{

class MidiMessageInbox
{
public:
    // Any thread. True when no call to take the batch is pending: the caller posts one.
    bool add(const juce::MidiMessage& message);

    // Message thread: every message added since the last take, oldest first. A message added
    // after this returns asks for a call of its own.
    std::vector<juce::MidiMessage> takeAll();

private:
    std::mutex mutex;
    std::vector<juce::MidiMessage> pending;
    bool isTakePending = false;
};

} // namespace tamberly
