/*
 * Runs tasks after a delay through an interface: the factory returns a scheduler, and each
 * scheduled task is handed back as an object that owns its timer.
 */
#include "device/MediationDelays.h"

#include <korvalund/platform/DelayedTask.h>

namespace tamberly
{

namespace
{

class TimerPending final : public MediationDelays::Pending
{
public:
    TimerPending(std::chrono::milliseconds delay, std::function<void()> task)
        : timer(std::move(task))
    {
        // Started in the body, once the timer already holds its task.
        timer.invokeAfter(delay);
    }

private:
    korvalund::DelayedTask timer;
};

class MessageThreadDelays final : public MediationDelays
{
public:
    std::unique_ptr<Pending> schedule(std::chrono::milliseconds delay, std::function<void()> task) override
    {
        // The caller owns the timer through this pointer.
        return std::make_unique<TimerPending>(delay, std::move(task));
    }
};

} // namespace

std::unique_ptr<MediationDelays> makeMessageThreadDelays()
{
    return std::make_unique<MessageThreadDelays>();
}

} // namespace tamberly
