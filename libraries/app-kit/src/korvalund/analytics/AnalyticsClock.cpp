/*
 * Supplies the current time and scheduled function calls, once on top of the system time and JUCE
 * timers and once as a clock that moves only when told to. The caller gets each scheduled call as
 * an object and has to keep it for as long as the call is wanted. The manual clock's calls sit in
 * a state that the handles refer to weakly, so a handle may outlive its clock.
 */
#include "korvalund/analytics/AnalyticsClock.h"

#include "korvalund/platform/DelayedTask.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <limits>

namespace korvalund::analytics
{

namespace
{

class DelayedCall final : public Clock::Call
{
public:
    DelayedCall(std::chrono::milliseconds delay, std::function<void()> function)
        : task(std::move(function))
    {
        task.invokeAfter(delay);
    }

private:
    DelayedTask task;
};

class RepeatingCall final : public Clock::Call, private juce::Timer
{
public:
    RepeatingCall(std::chrono::milliseconds period, std::function<void()> function)
        : function(std::move(function))
    {
        // Zero or a negative period becomes 1 ms, and one beyond the largest int is cut to it
        // instead of wrapping in the cast.
        startTimer(static_cast<int>(std::clamp<juce::int64>(period.count(), 1, std::numeric_limits<int>::max())));
    }
    ~RepeatingCall() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // The function may destroy this call.
        const auto copy = function;
        // No member may be used after this call, since the object may be gone when it returns.
        copy();
    }

    std::function<void()> function;
};

class SystemClock final : public Clock
{
public:
    juce::int64 nowMs() const override { return juce::Time::currentTimeMillis(); }
    std::unique_ptr<Call> callAfter(std::chrono::milliseconds delay, std::function<void()> function) override
    {
        return std::make_unique<DelayedCall>(delay, std::move(function));
    }
    std::unique_ptr<Call> callEvery(std::chrono::milliseconds period, std::function<void()> function) override
    {
        return std::make_unique<RepeatingCall>(period, std::move(function));
    }
};

} // namespace

std::shared_ptr<Clock> Clock::system()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

class ManualClock::Handle final : public Clock::Call
{
public:
    Handle(std::weak_ptr<State> state, std::uint64_t id)
        : state(std::move(state))
        , id(id)
    {
    }
    ~Handle() override
    {
        // Nothing is left to cancel once the clock is gone. For a one-shot call that has already
        // run, erase() finds no such id and does nothing.
        if (const auto alive = state.lock())
            alive->calls.erase(id);
    }

private:
    std::weak_ptr<State> state;
    std::uint64_t id;
};

ManualClock::ManualClock(juce::int64 startMs)
    : state(std::make_shared<State>())
{
    state->now = startMs;
}

ManualClock::~ManualClock() = default;

std::unique_ptr<Clock::Call> ManualClock::callAfter(std::chrono::milliseconds delay, std::function<void()> function)
{
    return add(std::max<juce::int64>(delay.count(), 0), 0, std::move(function));
}

std::unique_ptr<Clock::Call> ManualClock::callEvery(std::chrono::milliseconds period, std::function<void()> function)
{
    // At least 1, because advance() takes a period of 0 for a one-shot call.
    const auto step = std::max<juce::int64>(period.count(), 1);
    return add(step, step, std::move(function));
}

std::unique_ptr<Clock::Call> ManualClock::add(juce::int64 delay, juce::int64 period, std::function<void()> function)
{
    const auto id = state->nextId++;
    state->calls.emplace(id, Entry { state->now + delay, period, std::move(function) });
    return std::make_unique<Handle>(state, id);
}

// Moves the time from one due call to the next, so that a function sees the moment it was
// scheduled for. From 0 with a period of 100, advancing by 250 runs the function at 100 and 200,
// leaves it due at 300 and ends at 250. The search starts afresh after each function, so a call
// scheduled on the way also runs if it falls due in time.
void ManualClock::advance(std::chrono::milliseconds duration)
{
    const auto target = state->now + duration.count();
    for (;;)
    {
        // The earliest due call; among equals, the one scheduled first.
        auto next = state->calls.end();
        for (auto it = state->calls.begin(); it != state->calls.end(); ++it)
            if (it->second.due <= target && (next == state->calls.end() || it->second.due < next->second.due))
                next = it;
        if (next == state->calls.end())
            break;

        state->now = next->second.due;
        // Copied before the entry may be erased; the iterator is not used once the function runs,
        // as the function may change the map.
        const auto function = next->second.function;
        if (next->second.period > 0)
            next->second.due += next->second.period;
        else
            state->calls.erase(next);
        // The function may cancel calls, this one included, or schedule new ones.
        function();
    }
    state->now = target;
}

} // namespace korvalund::analytics
