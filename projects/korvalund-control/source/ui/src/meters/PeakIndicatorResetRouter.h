#pragma once

// The one listener of a bus that hands peak-indicator resets to the meters' watches: a reset of
// one channel to the watches of that channel, "reset all" to every watch, each in order of
// registration. Any other action costs two type checks. Watches may come and go while a reset is
// handed out, as listeners of the bus may: a watch that goes before its turn is not called, one
// that comes is called from the next reset on. Message thread only.

#include "meters/OneRouterPerBus.h"
#include "ui/meters/PeakIndicatorResetWatch.h"

#include "utils/ListenerList.h"

namespace tamberly
{

class PeakIndicatorResetRouter final : public OneRouterPerBus<PeakIndicatorResetRouter>
{
public:
    using OneRouterPerBus::OneRouterPerBus;

    void add(PeakIndicatorResetWatch& watch);
    void remove(PeakIndicatorResetWatch& watch);

    void handleAction(const korvalund::Action& action) override;

private:
    utils::ListenerList<PeakIndicatorResetWatch> watches;
};

} // namespace tamberly
