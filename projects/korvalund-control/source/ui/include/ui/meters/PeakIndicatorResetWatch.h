#pragma once

// A meter's hold on the peak-indicator resets of its channel: while it lives, a reset of that
// channel and every "reset all" that comes back on the bus call it, in bus order with the other
// actions. The meters of a bus do not listen to the bus each: its one router takes the resets and
// calls the watches they concern, so that the thirty meter updates a second and every other
// action cost one call, not one per meter. Message thread only.

#include "korvalund/actions/ActionDispatcher.h"
#include "vov/Identifiers.h"

#include <functional>
#include <memory>

namespace tamberly
{

class PeakIndicatorResetRouter;

class PeakIndicatorResetWatch
{
public:
    PeakIndicatorResetWatch(
        const korvalund::ActionDispatcher& dispatcher, vov::SourceOrDestinationId channel, std::function<void()> reset);
    ~PeakIndicatorResetWatch();

    // Registered with its router for its whole life.
    PeakIndicatorResetWatch(const PeakIndicatorResetWatch&) = delete;
    PeakIndicatorResetWatch& operator=(const PeakIndicatorResetWatch&) = delete;

private:
    friend class PeakIndicatorResetRouter;

    vov::SourceOrDestinationId channel;
    std::function<void()> reset;
    std::shared_ptr<PeakIndicatorResetRouter> router;
};

} // namespace tamberly
