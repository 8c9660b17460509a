#pragma once

// Chooses and builds the strategy of a device's family. Asked once, while the device
// implementation is built, on the thread that builds it; exceptions of what it calls pass
// through with nothing built.

#include "vov/strategy/KdpDeviceStrategy.h"

#include "pal/Device.h"
#include "utils/TaskSequencer.h"

#include <memory>

namespace vov
{

class KdpDeviceStrategyFactory
{
public:
    virtual ~KdpDeviceStrategyFactory() = default;

    // The device outlives the strategy; the sequencer is the device's own, on which the
    // strategy's time-outs run.
    virtual std::unique_ptr<KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer& sequencer)
        = 0;
};

} // namespace vov
