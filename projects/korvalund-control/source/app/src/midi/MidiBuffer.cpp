#include "app/midi/MidiBuffer.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tamberly
{

namespace
{
constexpr int flushPeriodMilliseconds = 50;
constexpr std::chrono::milliseconds quietTimeBeforeLastFlush { 50 };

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

void MidiBuffer::bufferEvent(const midi::Event& event)
{
    KC_ASSERT_MESSAGE_THREAD();
    addOrUpdateEvent(event);
    if (! isTimerRunning())
        startTimer(flushPeriodMilliseconds);
    flushTask.invokeAfter(quietTimeBeforeLastFlush);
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
    for (const auto& entry : pending)
        if (! entry.sent)
            onEvent(entry.event);
}

void MidiBuffer::timerCallback()
{
    flush();
}

} // namespace tamberly
