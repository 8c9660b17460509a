#include "app/remote/AutoGainStartHoldOff.h"

#include "korvalund/platform/DelayedTask.h"

namespace tamberly
{

namespace
{

class DelayedTaskCountdown final : public AutoGainStartHoldOff::Countdown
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

AutoGainStartHoldOff::MakeCountdown AutoGainStartHoldOff::messageThreadCountdowns()
{
    return [](std::function<void()> expired) { return std::make_unique<DelayedTaskCountdown>(std::move(expired)); };
}

AutoGainStartHoldOff::AutoGainStartHoldOff(std::function<void(vov::SourceId)> disable,
    std::function<void(vov::SourceId, std::uint64_t)> restore, MakeCountdown makeCountdown)
    : disable(std::move(disable))
    , restore(std::move(restore))
    , makeCountdown(std::move(makeCountdown))
{
}

// The countdowns go with the entries, so none fires into a hold-off that is gone.
AutoGainStartHoldOff::~AutoGainStartHoldOff() = default;

void AutoGainStartHoldOff::phantomPowerChanged(vov::SourceId source, std::uint64_t generation)
{
    disable(source);
    auto& entry = entries[source];
    entry.generation = generation;
    if (entry.countdown == nullptr)
        entry.countdown = makeCountdown(
            [this, source]
            {
                // The entry stays: the next change restarts the same countdown.
                restore(source, entries.at(source).generation);
            });
    entry.countdown->restart(holdOff);
}

} // namespace tamberly
