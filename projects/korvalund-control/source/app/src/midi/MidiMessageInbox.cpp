#include "midi/MidiMessageInbox.h"

namespace tamberly
{

bool MidiMessageInbox::add(const juce::MidiMessage& message)
{
    const std::lock_guard lock(mutex);
    pending.push_back(message);
    if (isTakePending)
        return false;
    isTakePending = true;
    return true;
}

std::vector<juce::MidiMessage> MidiMessageInbox::takeAll()
{
    std::vector<juce::MidiMessage> batch;
    const std::lock_guard lock(mutex);
    batch.swap(pending);
    isTakePending = false;
    return batch;
}

} // namespace tamberly
