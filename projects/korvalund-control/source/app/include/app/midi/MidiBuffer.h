#pragma once

// Thins out the dense streams of a moving fader or knob: the first value of a control goes
// through at once, later ones replace each other until the next flush, every 50 ms and 50 ms
// after the last event. Message thread only; `onEvent` must not call back into the buffer.

#include "app/midi/MidiEvent.h"

#include "korvalund/platform/DelayedTask.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace tamberly
{

class MidiBuffer : private juce::Timer
{
public:
    struct BufferedEvent
    {
        midi::Event event;
        // This value was already forwarded.
        bool sent = false;
    };

    MidiBuffer() = default;
    ~MidiBuffer() override;

    MidiBuffer(const MidiBuffer&) = delete;
    MidiBuffer& operator=(const MidiBuffer&) = delete;

    void bufferEvent(const midi::Event& event);

    // Forwards every value not yet forwarded, in the order the controls first entered, and
    // empties the buffer.
    void flush();

    // May be empty.
    std::function<void(midi::Event)> onEvent;

private:
    void addOrUpdateEvent(const midi::Event& event);
    void timerCallback() override;

    std::vector<BufferedEvent> events;
    korvalund::DelayedTask flushTask { [this]
        {
            stopTimer();
            flush();
        } };
};

} // namespace tamberly
