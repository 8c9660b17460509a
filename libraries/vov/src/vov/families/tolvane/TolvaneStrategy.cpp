/*
 * Assembles the strategy for a device that describes itself. makeTolvaneStrategy reads the
 * description once, builds a context around the device, and fills a table of behaviours from the
 * description, the device and the framework's standard parts, with the kdp::tolvane helpers
 * supplying firmware, identity and routing. The order of the assignments matters, because later
 * entries are built from earlier ones: factory defaults take the standalone mode, routing takes
 * the sample rate and channel availability, and the monitor groups take the routing.
 */
#include "vov/families/tolvane/TolvaneStrategy.h"

#include "vov/behaviours/DeviceInformationBehaviours.h"
#include "vov/behaviours/DeviceModeBehaviours.h"
#include "vov/behaviours/KdpContext.h"
#include "vov/behaviours/MonitorGroupBehaviours.h"
#include "vov/behaviours/RoutingBehaviours.h"
#include "vov/behaviours/SimpleDevicePropertyBehaviour.h"
#include "vov/behaviours/StandardFirmwareBehaviour.h"
#include "vov/description/DeviceFacts.h"
#include "vov/routing/RouterToRoutingsAdapter.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "kdp/AppSpace.h"
#include "kdp/NvmSegmentFacade.h"
#include "kdp/metadata/MetadataReader.h"

namespace vov
{

namespace kdp::tolvane
{

FirmwareBehaviour makeTolvaneFirmwareBehaviour(Pal::Device& device)
{
    auto firmware = makeStandardFirmwareBehaviour();
    // Asked anew for each segment by its name, with a facade made for that one call, so no answer
    // is kept here. The other standard entries stay as they were, apart from appType below.
    firmware.encrypted
        = FirmwareBehaviour::Encrypted::fromFunction([&device](const Context&, const FirmwareSegment& segment)
            { return ::kdp::NvmSegmentFacade(device, segment.name).isEncrypted(); });
    firmware.appType = FirmwareBehaviour::AppType::fromFunction(
        [](const utils::Version&) -> Result<FirmwareAppType> { return FirmwareAppType::unspecified; });
    return firmware;
}

void fillIdentity(
    CompositeBehaviourStrategy::Behaviours& table, Pal::Device& device, const ::kdp::metadata::Metadata& description)
{
    table.productName = makeProductNameFromMetadataBehaviour(description);
    table.metadata = MetadataBehaviour::fromValue(description);
    // A fixed value, not something read from the device.
    table.deviceState = DeviceStateBehaviour::fromValue(DeviceState::operational);
    table.firmware = makeTolvaneFirmwareBehaviour(device);
}

RoutingBehaviours makeDescribedRouting(Pal::Device& device, const ::kdp::metadata::Metadata& description,
    SampleRateBehaviour sampleRate, ChannelAvailabilityBehaviour availability)
{
    // Both behaviours arrive by value, so these moves use up only the parameters and the caller's
    // table entries stay usable.
    return makeDynamicAndStaticRoutingBehaviours(std::move(sampleRate),
        RouterToRoutingsAdapter(device, metadata::getInputChannels(description),
            metadata::getOutputChannels(description), metadata::getStaticRoutings(description),
            std::move(availability)));
}

} // namespace kdp::tolvane

std::unique_ptr<CompositeBehaviourStrategy> makeTolvaneStrategy(
    Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster)
{
    using namespace kdp;
    const auto description = ::kdp::metadata::getMetadata(device);
    auto appSpace = std::make_shared<::kdp::AppSpace>(device, description);
    auto contextOwner = std::make_unique<KdpContext>(device, appSpace, description, broadcaster);
    // Behaviours below are built with this reference. It stays good after contextOwner is moved
    // into the strategy, since moving a unique_ptr leaves the object where it is.
    auto& context = *contextOwner;
    auto table = std::make_unique<CompositeBehaviourStrategy::Behaviours>();
    auto& b = *table;

    tolvane::fillIdentity(b, device, description);
    b.sampleRate = SampleRateBehaviour(StandardSampleRateBehaviour(device));
    b.availableSampleRates = AvailableSampleRatesBehaviour(StandardAvailableSampleRatesBehaviour(description));
    b.standaloneMode
        = SimpleDevicePropertyBehaviour<bool>::make(context, "enableStandalone", {}, SaveToFlash::immediate);
    // Has to follow the standalone mode, which it receives as an argument.
    b.restoreFactoryDefaults = makeRestoreFactoryDefaultBehaviour(device, b.standaloneMode);
    b.clocking = makeDefaultClockingBehaviour(device, description);

    b.sources = SourcesBehaviour(StandardGetSources {});
    b.destinations = DestinationsBehaviour(StandardGetDestinations {});
    b.inputLinks = InputLinksBehaviour(StandardGetInputLinks {});
    b.outputLinks = OutputLinksBehaviour(StandardGetOutputLinks {});
    b.channelAvailability = ChannelAvailabilityBehaviour::fromValue(Available(true));

    // Sample rate and availability must be in the table by now, and b.routing is read just below
    // to build the monitor groups.
    b.setRouting(tolvane::makeDescribedRouting(device, description, b.sampleRate, b.channelAvailability));

    auto monitorGroups = makeStandardMonitorGroupBehaviours(context, b.routing);
    b.enableMonitorGroupSwitching = monitorGroups.switchingEnabled;
    b.activeMonitorGroup = monitorGroups.activeGroup;
    b.monitorGroupEntries = monitorGroups.entries;

    return std::make_unique<CompositeBehaviourStrategy>(std::move(contextOwner), std::move(table));
}

} // namespace vov
