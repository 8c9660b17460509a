#pragma once

// Chooses and builds the strategy of a device's family. Asked once, while the device
// implementation is built, on the thread that builds it; exceptions of what it calls pass
// through with nothing built.

#include "vov/strategy/KdpDeviceStrategy.h"
#include "vov/strategy/StrategyScheduler.h"

#include "pal/Device.h"

#include <memory>

namespace vov
{

class KdpDeviceStrategyFactory
{
public:
    virtual ~KdpDeviceStrategyFactory() = default;

    // The device outlives the strategy; the strategy's time-outs run through the scheduler.
    virtual std::unique_ptr<KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, ChangeBroadcaster owner, const StrategyScheduler& scheduler)
        = 0;
};

} // namespace vov
