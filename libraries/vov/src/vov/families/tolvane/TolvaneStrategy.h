#pragma once

// The tolvane family (and the firmware records the zq family shares with it): devices that
// publish everything about themselves in their description. The strategy is a composite of the
// framework's standard behaviours: identity, firmware segments, sample rate and clocks, the
// standalone switch, factory defaults, channels and links, routing with the description's static
// routes, and monitor groups. Every channel is always available; nothing is metered.

#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/FirmwareBehaviour.h"
#include "vov/behaviours/RoutingBehaviours.h"
#include "vov/device/KdpDevice.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "kdp/metadata/Metadata.h"

#include <memory>

namespace Pal
{
class Device;
}

namespace vov
{

// Reads the description from the device; whatever that or building a behaviour throws leaves
// no strategy. The device must outlive the strategy.
std::unique_ptr<CompositeBehaviourStrategy> makeTolvaneStrategy(
    Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster);

namespace kdp::tolvane
{

// The standard firmware records, except that the transport is asked whether a segment is
// encrypted (it cannot tell, so the question always fails) and every version runs the
// application type 0. The device must outlive the records.
FirmwareBehaviour makeTolvaneFirmwareBehaviour(Pal::Device& device);

// What the families that describe themselves fill first, in this order: the description's
// product name, the description, the operational state and the family's firmware records.
void fillIdentity(
    CompositeBehaviourStrategy::Behaviours& table, Pal::Device& device, const ::kdp::metadata::Metadata& description);

// The device router with the description's channels and static routes.
RoutingBehaviours makeDescribedRouting(Pal::Device& device, const ::kdp::metadata::Metadata& description,
    SampleRateBehaviour sampleRate, ChannelAvailabilityBehaviour availability);

} // namespace kdp::tolvane

} // namespace vov
