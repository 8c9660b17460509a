/*
 * Supplies a factory for restartable countdowns: each call wraps one expiry callback in a delayed
 * task of its own, and restart passes that task the new delay.
 */
#include "app/remote/Countdown.h"

#include "korvalund/platform/DelayedTask.h"

namespace tamberly
{

namespace
{

class DelayedTaskCountdown final : public Countdown
{
public:
    explicit DelayedTaskCountdown(std::function<void()> expired)
        : task(std::move(expired))
    {
    }

    void restart(std::chrono::duration<double> delay) override { task.invokeAfter(delay); }

private:
    korvalund::DelayedTask task;
};

} // namespace

MakeCountdown messageThreadCountdowns()
{
    return [](std::function<void()> expired) { return std::make_unique<DelayedTaskCountdown>(std::move(expired)); };
}

} // namespace tamberly
