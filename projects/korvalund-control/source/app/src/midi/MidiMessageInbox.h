#pragma once

// The messages of the MIDI input thread on their way to the message thread. The first message
// after a quiet spell asks its adder to post a call, and that call takes the whole batch, in the
// order the messages came. While a stream goes on, the message thread collects: it takes what has
// come at a short period of its own, and messages added meanwhile post nothing, so a dense stream
// wakes the message thread once per period instead of once per message. A take that finds nothing
// ends the collecting, and the next message posts again. Any thread; the queue and its state share
// one mutex.

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <vector>

namespace tamberly
{

class MidiMessageInbox
{
public:
    // Any thread. True when no take is pending or coming: the caller posts one.
    bool add(const juce::MidiMessage& message);

    // Message thread: every message added since the last take, oldest first, in place of what
    // `batch` held (its storage is kept for the next messages, so a steady stream allocates
    // nothing). With `keepCollecting` and a batch that held something, the message thread promises
    // a take of its own soon, and messages added meanwhile post nothing; otherwise the next message
    // added asks for a call.
    void takeAll(bool keepCollecting, std::vector<juce::MidiMessage>& batch);

private:
    enum class NextTake
    {
        none,
        posted,
        collecting,
    };

    std::mutex mutex;
    std::vector<juce::MidiMessage> pending;
    NextTake nextTake = NextTake::none;
};

} // namespace tamberly
