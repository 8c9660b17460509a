#include "korvalund/platform/DelayedTask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace korvalund
{

namespace
{
// Seconds to whole milliseconds, truncated toward zero, limited to what the timer takes: a
// delay too long for an int would otherwise be undefined, and one below 1 ms (or not a number)
// runs at the next timer tick.
int toTimerInterval(double seconds)
{
    const auto milliseconds = std::trunc(seconds * 1000.0);
    if (! (milliseconds >= 1.0))
        return 1;
    if (milliseconds >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(milliseconds);
}
} // namespace

DelayedTask::DelayedTask(std::function<void()> task)
    : task(std::move(task))
{
}

DelayedTask::~DelayedTask()
{
    stopTimer();
}

void DelayedTask::invokeAfter(const std::chrono::duration<double>& delay)
{
    const auto interval = toTimerInterval(delay.count());
    deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
    // A countdown that ends no later than the new deadline is left running: its callback finds the
    // deadline ahead and waits for the rest. Restarting the framework's timer wakes its thread, and
    // a dense stream of requests (a MIDI controller's) would do that at every one.
    if (isTimerRunning() && timerDue <= deadline)
        return;
    restartTimer(interval);
}

void DelayedTask::restartTimer(int interval)
{
    // Stopping first makes the timer thread take the full interval as a new countdown.
    timerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
    stopTimer();
    startTimer(interval);
}

void DelayedTask::cancel()
{
    stopTimer();
}

void DelayedTask::timerCallback()
{
    if (const auto now = std::chrono::steady_clock::now(); now < deadline)
    {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        restartTimer(static_cast<int>(std::clamp<std::int64_t>(remaining, 1, std::numeric_limits<int>::max())));
        return;
    }

    stopTimer();
    // The function may destroy this task, so it runs from a copy and nothing of the task is
    // touched after it returns.
    const auto function = task;
    function();
}

} // namespace korvalund
