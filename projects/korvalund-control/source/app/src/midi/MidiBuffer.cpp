#include "app/midi/MidiBuffer.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tamberly
{

namespace
{
constexpr std::chrono::milliseconds flushPeriod { 50 };
constexpr std::chrono::milliseconds quietTimeBeforeLastFlush { 50 };
// The buffer's own wake for a periodic flush comes this long after the flush's time, so that a
// caller that wakes at that time anyway (the MIDI input while it collects a stream) makes the flush
// in its own turn, and the buffer's wake is moved on unused.
constexpr std::chrono::milliseconds periodicWakeDelay { 1 };

// Channels share a key: one control moved on two channels is still one control.
bool haveSameKey(const midi::Event& a, const midi::Event& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* control = std::get_if<midi::ControlEvent>(&a))
        return control->cc == std::get<midi::ControlEvent>(b).cc;
    const auto& nrpnA = std::get<midi::NrpnEvent>(a);
    const auto& nrpnB = std::get<midi::NrpnEvent>(b);
    return nrpnA.parameterMsb == nrpnB.parameterMsb && nrpnA.parameterLsb == nrpnB.parameterLsb;
}
} // namespace

MidiBuffer::~MidiBuffer()
{
    stopTimer();
}

// One timer serves both flushes, set for whichever comes first. A stream moves the last flush on
// with every event: a countdown still set for an earlier last flush is moved to the periodic flush
// once that comes first, instead of waking the message thread for nothing once a period.
void MidiBuffer::bufferEvent(const midi::Event& event)
{
    KC_ASSERT_MESSAGE_THREAD();
    addOrUpdateEvent(event);
    const auto now = Clock::now();
    lastFlush = now + quietTimeBeforeLastFlush;
    if (! isTimerRunning())
    {
        nextFlush = now + flushPeriod;
        wakeAt(getPeriodicWake(), now);
    }
    else if (wake < getPeriodicWake() && lastFlush >= getPeriodicWake())
    {
        wakeAt(getPeriodicWake(), now);
    }
}

std::optional<std::chrono::steady_clock::time_point> MidiBuffer::getNextFlushTime() const
{
    if (! isTimerRunning())
        return std::nullopt;
    return nextFlush;
}

void MidiBuffer::flushIfDue()
{
    KC_ASSERT_MESSAGE_THREAD();
    if (! isTimerRunning())
        return;
    if (const auto now = Clock::now(); now >= nextFlush || now >= lastFlush)
        serve(now);
}

void MidiBuffer::addOrUpdateEvent(const midi::Event& event)
{
    const auto entry = std::find_if(events.begin(), events.end(),
        [&](const BufferedEvent& buffered) { return haveSameKey(buffered.event, event); });
    if (entry != events.end())
    {
        entry->event = event;
        entry->sent = false;
        return;
    }
    if (onEvent)
        onEvent(event);
    events.push_back({ event, true });
}

void MidiBuffer::flush()
{
    // Taken out first, so that the buffer is empty whatever the callback does.
    const auto pending = std::exchange(events, {});
    if (! onEvent)
        return;
    bool forwarded = false;
    for (const auto& entry : pending)
    {
        if (! entry.sent)
        {
            onEvent(entry.event);
            forwarded = true;
        }
    }
    if (forwarded && onFlushed)
        onFlushed();
}

void MidiBuffer::timerCallback()
{
    serve(Clock::now());
}

void MidiBuffer::serve(Clock::time_point now)
{
    // The framework's timer may call a countdown just set early: each flush waits for its time.
    if (now >= lastFlush)
    {
        stopTimer();
        flush();
        return;
    }
    if (now >= nextFlush)
    {
        // A period from this flush, as a periodic timer restarts its countdown when it calls.
        nextFlush = now + flushPeriod;
        flush();
    }
    wakeAt(std::min(getPeriodicWake(), lastFlush), now);
}

MidiBuffer::Clock::time_point MidiBuffer::getPeriodicWake() const
{
    return nextFlush + periodicWakeDelay;
}

void MidiBuffer::wakeAt(Clock::time_point when, Clock::time_point now)
{
    wake = when;
    const auto countdown = std::chrono::ceil<std::chrono::milliseconds>(when - now).count();
    // Stopped first, so that the framework's timer thread takes the whole countdown as a new one.
    stopTimer();
    startTimer(static_cast<int>(std::max<std::chrono::milliseconds::rep>(countdown, 1)));
}

} // namespace tamberly
