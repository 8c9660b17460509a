#pragma once

// Thins out the dense streams of a moving fader or knob: the first value of a control goes
// through at once, later ones replace each other until the next flush, every 50 ms and 50 ms
// after the last event. Message thread only; `onEvent` and `onFlushed` must not call back into
// the buffer.

#include "app/midi/MidiEvent.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <optional>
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

    // When the next periodic flush is due; nothing while the buffer is idle.
    std::optional<std::chrono::steady_clock::time_point> getNextFlushTime() const;
    // Makes the flush that is due, if any, now rather than at the buffer's own wake: for a caller
    // that wakes at `getNextFlushTime()` anyway, so that the flush takes no wake of its own.
    void flushIfDue();

    // May be empty.
    std::function<void(midi::Event)> onEvent;
    // May be empty. Called after each flush that forwarded a value, once its values have gone to
    // `onEvent`, so that what they caused can be handed on together.
    std::function<void()> onFlushed;

private:
    using Clock = std::chrono::steady_clock;

    void addOrUpdateEvent(const midi::Event& event);
    void timerCallback() override;
    void serve(Clock::time_point now);
    Clock::time_point getPeriodicWake() const;
    void wakeAt(Clock::time_point when, Clock::time_point now);

    std::vector<BufferedEvent> events;
    // While the timer runs: when the next periodic flush is due, when the last one is (a quiet
    // time after the latest event), and which of the two the timer was last set for.
    Clock::time_point nextFlush;
    Clock::time_point lastFlush;
    Clock::time_point wake;
};

} // namespace tamberly
