/*
 * Supplies the defaults a family strategy may override: hooks that do nothing, no description and
 * no meter rate. The constructor keeps the broadcaster that notifyListeners goes through.
 */
#include "vov/strategy/KdpDeviceStrategy.h"

namespace vov
{

KdpDeviceStrategy::KdpDeviceStrategy(KdpDevice::ChangeBroadcaster owner) noexcept
    : owner(owner)
{
}

std::optional<::kdp::metadata::Metadata> KdpDeviceStrategy::getMetadata() const
{
    return std::nullopt;
}

void KdpDeviceStrategy::userDcpReceived(unsigned int) { }

void KdpDeviceStrategy::sampleRateChanged() { }

void KdpDeviceStrategy::onClockSourceChanged() { }

std::optional<double> KdpDeviceStrategy::getMeterReadFrequency() const
{
    return std::nullopt;
}

} // namespace vov
