#include "vov/DefaultKdpDeviceStrategyFactory.h"

namespace vov
{

// No family strategy is built yet: every product gets the bare strategy, which answers every
// operation as not implemented and is not metered, as an unknown product does.
std::unique_ptr<KdpDeviceStrategy> DefaultKdpDeviceStrategyFactory::makeDeviceStrategy(
    Pal::Device&, KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer&)
{
    return std::make_unique<KdpDeviceStrategy>(owner);
}

} // namespace vov
