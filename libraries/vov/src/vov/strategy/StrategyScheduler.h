#pragma once

// Where a device strategy schedules its time-outs: the device's own sequencer, with callbacks
// that run only while the device is still owned and hold it for the run. A strategy and what it
// owns (a firmware updater capturing itself in its time-outs) are destroyed with the device, so
// no callback can meet them half destroyed, whatever the strategy's destructors cancel.

#include "utils/TaskSequencer.h"

#include <memory>
#include <utility>

namespace vov
{

class StrategyScheduler
{
public:
    // Without a guard the callbacks always run: for strategies tested without a device.
    explicit StrategyScheduler(const utils::TaskSequencer& sequencer, utils::TaskSequencer::Guard owner = {})
        : sequencer(sequencer)
        , owner(std::move(owner))
    {
    }

    std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> createTimeoutDelegate() const
    {
        return utils::TaskSequencer::createTimeoutDelegate(sequencer, owner);
    }

private:
    const utils::TaskSequencer& sequencer;
    utils::TaskSequencer::Guard owner;
};

} // namespace vov
