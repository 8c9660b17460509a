/*
 * Ties a reset callback to one channel for this object's lifetime: the constructor registers it
 * with the bus's shared router, and the destructor takes it out.
 */
#include "ui/meters/PeakIndicatorResetWatch.h"

#include "meters/PeakIndicatorResetRouter.h"

#include <utility>

namespace tamberly
{

PeakIndicatorResetWatch::PeakIndicatorResetWatch(const korvalund::ActionDispatcher& dispatcher,
    vov::SourceOrDestinationId channelToWatch, std::function<void()> onReset)
    : channel(channelToWatch)
    , reset(std::move(onReset))
    , router(PeakIndicatorResetRouter::of(dispatcher))
{
    router->add(*this);
}

PeakIndicatorResetWatch::~PeakIndicatorResetWatch()
{
    router->remove(*this);
}

} // namespace tamberly
