#pragma once

// The Zeq Zenth preamp interface: a composite of the framework's standard behaviours and the
// Zeq Zenth's own input, output and monitor-group behaviours, all bound to the description the
// device publishes. Metered at 30 Hz from the description's peak indices.

#include "vov/device/KdpDevice.h"

#include "kdp/metadata/Metadata.h"

#include <memory>

namespace Pal
{
class Device;
}

namespace utils
{
class TaskSequencer;
}

namespace vov
{

class CompositeBehaviourStrategy;

// The device must outlive the strategy; the sequencer only makes the co-processor updater's
// time-outs. Whatever building a behaviour throws leaves no strategy.
std::unique_ptr<CompositeBehaviourStrategy> makeZenthStrategy(Pal::Device& device,
    ::kdp::metadata::Metadata description, const KdpDevice::ChangeBroadcaster& broadcaster,
    const utils::TaskSequencer& sequencer);

} // namespace vov
