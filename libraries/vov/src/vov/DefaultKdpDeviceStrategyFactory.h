#pragma once

// The strategy factory of the application: the family of a device follows from its product ID.

#include "vov/KdpDeviceStrategyFactory.h"

namespace vov
{

class DefaultKdpDeviceStrategyFactory : public KdpDeviceStrategyFactory
{
public:
    std::unique_ptr<KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device& device, KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer& sequencer) override;
};

} // namespace vov
