#include "midi/MidiMessageInbox.h"

namespace tamberly
{

bool MidiMessageInbox::add(const juce::MidiMessage& message)
{
    const std::lock_guard lock(mutex);
    pending.push_back(message);
    if (nextTake != NextTake::none)
        return false;
    nextTake = NextTake::posted;
    return true;
}

void MidiMessageInbox::takeAll(bool keepCollecting, std::vector<juce::MidiMessage>& batch)
{
    // Emptied outside the lock: the MIDI thread waits for none of it.
    batch.clear();
    const std::lock_guard lock(mutex);
    batch.swap(pending);
    nextTake = keepCollecting && ! batch.empty() ? NextTake::collecting : NextTake::none;
}

} // namespace tamberly
