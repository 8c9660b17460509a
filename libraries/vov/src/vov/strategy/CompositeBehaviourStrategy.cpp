#include "vov/strategy/CompositeBehaviourStrategy.h"

#include "vov/behaviours/GetChannelAvailabilityBehaviour.h"
#include "vov/firmware/FirmwareSegments.h"
#include "vov/strategy/CompositeBehaviourRoutes.h"

#include <utility>

namespace vov
{

CompositeBehaviourStrategy::CompositeBehaviourStrategy(
    std::unique_ptr<kdp::Context> context, std::unique_ptr<Behaviours> behaviours, ChangeBroadcaster owner)
    : KdpDeviceStrategy(owner)
    , context(std::move(context))
    , behaviours(std::move(behaviours))
{
}

CompositeBehaviourStrategy::~CompositeBehaviourStrategy()
{
    behaviours.reset();
}

// The operations the table does not serve keep the interface's answer.
#define VOV_COMPOSITE_EMIT_GET(...)
#define VOV_COMPOSITE_EMIT_SET(...)
#define VOV_COMPOSITE_EMIT_OWN(...)
#define VOV_COMPOSITE_EMIT_NONE(holder, name, constness, parameterTypes, ...)                                          \
    Result<__VA_ARGS__> CompositeBehaviourStrategy::name(VOV_NAMED_PARAMETERS(parameterTypes)) constness               \
    {                                                                                                                  \
        return KdpDeviceStrategy::name(VOV_ARGUMENT_NAMES(parameterTypes));                                            \
    }
VOV_DEVICE_OPERATIONS(VOV_COMPOSITE_DISPATCH)

// The sources are compiled in batches: the next one defines these for itself.
#undef VOV_COMPOSITE_EMIT_GET
#undef VOV_COMPOSITE_EMIT_SET
#undef VOV_COMPOSITE_EMIT_OWN
#undef VOV_COMPOSITE_EMIT_NONE

Result<FirmwareVersion> CompositeBehaviourStrategy::getFirmwareVersion() const
{
    const auto& firmware = getBehaviours().firmware;
    auto version = firmware.version.get(getContext());
    if (! version)
        return utils::unexpected(std::move(version.error()));
    auto appType = firmware.appType.get(*version);
    if (! appType)
        return utils::unexpected(std::move(appType.error()));
    return FirmwareVersion { *appType, *version };
}

Result<FirmwareSegmentVersion> CompositeBehaviourStrategy::getEsp32FirmwareVersion() const
{
    return getBehaviours().firmware.segmentVersion.get(getContext(), ::kdp::firmwareSegments::esp32);
}

Result<Available> CompositeBehaviourStrategy::getAvailabilityForChannel(SourceOrDestinationId channel) const
{
    return getBehaviours().channelAvailability.get(getContext(), channel, std::nullopt);
}

Result<Routings> CompositeBehaviourStrategy::getRoutingsForAvailableChannels() const
{
    auto routings = getBehaviours().routing.get(getContext());
    if (! routings)
        return routings;
    return kdp::filterRoutings(getContext(), getBehaviours().channelAvailability, std::nullopt, *routings);
}

Result<Routings> CompositeBehaviourStrategy::getRoutingsAtSampleRateBandForAvailableChannels(
    utils::SampleRateBand band) const
{
    auto routings = getBehaviours().routingAtSampleRateBand.get(getContext(), band);
    if (! routings)
        return routings;
    return kdp::filterRoutings(getContext(), getBehaviours().channelAvailability, band, *routings);
}

Result<void> CompositeBehaviourStrategy::startAutoGainForChannel(SourceId source)
{
    return getBehaviours().singleAutoGain.start(getContext(), std::vector<SourceId> { source });
}

Result<void> CompositeBehaviourStrategy::startAutoGainForChannels(const std::vector<SourceId>& sources)
{
    return getBehaviours().singleAutoGain.start(getContext(), sources);
}

Result<void> CompositeBehaviourStrategy::cancelAutoGainForChannel(SourceId source)
{
    return getBehaviours().singleAutoGain.stop(getContext(), std::vector<SourceId> { source });
}

Result<void> CompositeBehaviourStrategy::cancelAutoGainForChannels(const std::vector<SourceId>& sources)
{
    return getBehaviours().singleAutoGain.stop(getContext(), sources);
}

Result<bool> CompositeBehaviourStrategy::isAutoGainInProgressForChannel(SourceId source) const
{
    const auto state = getBehaviours().singleAutoGain.currentState(getContext(), source);
    if (! state)
        return utils::unexpected(state.error());
    return *state == SingleAutoGainState::inProgress;
}

Result<MultiAutoGainState> CompositeBehaviourStrategy::getMultiAutoGainState() const
{
    const auto state = getBehaviours().multiAutoGain.currentState(getContext());
    if (! state)
        return utils::unexpected(state.error());
    return state->state;
}

Result<std::vector<SourceId>> CompositeBehaviourStrategy::getMultiAutoGainChannels() const
{
    auto state = getBehaviours().multiAutoGain.currentState(getContext());
    if (! state)
        return utils::unexpected(std::move(state.error()));
    return std::move(state->channels);
}

Result<void> CompositeBehaviourStrategy::enterMultiAutoGainSelectState()
{
    return getBehaviours().multiAutoGain.start(getContext(), kdp::multiAutoGain::Select {});
}

Result<void> CompositeBehaviourStrategy::setSelectedMultiAutoGainChannels(const std::vector<SourceId>& sources)
{
    return getBehaviours().multiAutoGain.start(getContext(), kdp::multiAutoGain::Select { sources });
}

Result<void> CompositeBehaviourStrategy::startMultiAutoGain()
{
    return getBehaviours().multiAutoGain.start(getContext(), kdp::multiAutoGain::Run {});
}

Result<void> CompositeBehaviourStrategy::startMultiAutoGainForChannels(const std::vector<SourceId>& sources)
{
    return getBehaviours().multiAutoGain.start(getContext(), kdp::multiAutoGain::Run { sources });
}

Result<void> CompositeBehaviourStrategy::cancelMultiAutoGain()
{
    return getBehaviours().multiAutoGain.stop(getContext());
}

std::optional<::kdp::metadata::Metadata> CompositeBehaviourStrategy::getMetadata() const
{
    auto metadata = getBehaviours().metadata.get(getContext());
    if (! metadata)
        return std::nullopt;
    return std::move(*metadata);
}

void CompositeBehaviourStrategy::userDcpReceived(unsigned int notification)
{
    if (getBehaviours().userDcpReceived)
        getBehaviours().userDcpReceived(notification);
}

void CompositeBehaviourStrategy::onClockSourceChanged()
{
    getContext().onClockSourceChanged();
}

std::optional<double> CompositeBehaviourStrategy::getMeterReadFrequency() const
{
    if (const auto& frequency = getBehaviours().meterReadFrequency)
        return static_cast<double>(*frequency);
    return std::nullopt;
}

} // namespace vov
