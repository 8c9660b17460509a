#pragma once

// The time and the timers of the analytics code, behind one seam so that tests move time by hand
// instead of sleeping through session updates and debounce delays. Message thread only: calls run
// there, and handles are made and destroyed there.

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace korvalund::analytics
{

class Clock
{
public:
    // A scheduled call; destroying it cancels the call, and a cancelled call never runs.
    class Call
    {
    public:
        virtual ~Call() = default;
    };

    virtual ~Clock() = default;

    // Milliseconds since 1970.
    virtual juce::int64 nowMs() const = 0;
    // Runs the function once, the delay from now.
    [[nodiscard]] virtual std::unique_ptr<Call> callAfter(
        std::chrono::milliseconds delay, std::function<void()> function)
        = 0;
    // Runs the function every period from now on.
    [[nodiscard]] virtual std::unique_ptr<Call> callEvery(
        std::chrono::milliseconds period, std::function<void()> function)
        = 0;

    // The wall clock and the framework's timers.
    static std::shared_ptr<Clock> system();
};

// A clock that stands still until advanced; due calls run inside advance(), in time order.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(juce::int64 startMs = 1'700'000'000'000);
    ~ManualClock() override;

    juce::int64 nowMs() const override { return state->now; }
    std::unique_ptr<Call> callAfter(std::chrono::milliseconds delay, std::function<void()> function) override;
    std::unique_ptr<Call> callEvery(std::chrono::milliseconds period, std::function<void()> function) override;

    void advance(std::chrono::milliseconds duration);
    // Calls not yet cancelled or run.
    std::size_t pendingCalls() const { return state->calls.size(); }

private:
    struct Entry
    {
        juce::int64 due;
        juce::int64 period; // 0: once
        std::function<void()> function;
    };
    struct State
    {
        juce::int64 now;
        std::uint64_t nextId = 0;
        std::map<std::uint64_t, Entry> calls;
    };
    class Handle;

    std::unique_ptr<Call> add(juce::int64 delay, juce::int64 period, std::function<void()> function);

    std::shared_ptr<State> state;
};

} // namespace korvalund::analytics
