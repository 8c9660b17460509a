#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>

namespace korvalund
{

// Runs one function once, a given time after it was last asked to; restartable and cancellable.
// Message thread only: the function runs there, and the task is made, used and destroyed there.
class DelayedTask : private juce::Timer
{
public:
    explicit DelayedTask(std::function<void()> task);
    ~DelayedTask() override;

    DelayedTask(const DelayedTask&) = delete;
    DelayedTask& operator=(const DelayedTask&) = delete;

    // (Re)starts the countdown from now: only the last request counts. The delay is taken in
    // whole milliseconds, at least 1, so the function never runs inside this call.
    void invokeAfter(const std::chrono::duration<double>& delay);

    // A pending run does not happen; does nothing when none is pending.
    void cancel();

private:
    void timerCallback() override;
    void restartTimer(int interval);

    std::function<void()> task;
    // JUCE 7's timer thread takes the time since its previous round off a timer that has just
    // been (re)started, and ignores a restart whose period equals the countdown it has not yet
    // updated, so a callback may come up to 100 ms early. The task runs only once its deadline
    // has passed; an early callback waits for the rest.
    std::chrono::steady_clock::time_point deadline;
    // When the running countdown ends, as last (re)started.
    std::chrono::steady_clock::time_point timerDue;
};

} // namespace korvalund
