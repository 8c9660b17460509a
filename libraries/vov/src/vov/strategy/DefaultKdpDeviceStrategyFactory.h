#pragma once

// The strategy factory of the application: the family of a device follows from its USB product
// ID, and with it where the family's description comes from. A product of no known family gets
// the bare strategy, whose every operation fails as not implemented and which is not metered.

#include "vov/strategy/KdpDeviceStrategyFactory.h"

namespace vov
{

// Holds no state.
class DefaultKdpDeviceStrategyFactory : public KdpDeviceStrategyFactory
{
public:
    std::unique_ptr<KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer& sequencer) override;
};

} // namespace vov
