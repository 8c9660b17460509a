#pragma once

// A device strategy made of parts: every device operation is handed, with the strategy's
// behaviour context, to one behaviour holder of a table that the family maker filled. The
// composite has no device logic of its own beyond a few operations that combine holders.
//
// Owned by its device and called only on the device's task sequencer thread; takes no lock.

#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/FactoryTestBehaviour.h"
#include "vov/behaviours/FirmwareBehaviour.h"
#include "vov/strategy/KdpDeviceStrategy.h"

#include <functional>
#include <memory>
#include <optional>

namespace vov
{

namespace kdp
{
struct MixerBehaviours;
struct RoutingBehaviours;
} // namespace kdp

// X(member, holder type, placeholder): the table's holders in their order, each with the
// placeholder that answers for a feature the maker leaves alone.
// clang-format off
#define VOV_COMPOSITE_BEHAVIOURS(X)                                                                                    \
    X(productName,             kdp::ProductNameBehaviour,             kdp::NotImplementedReadonlyPropertyBehaviour("kdp::ProductNameBehaviour"))             \
    X(metadata,                kdp::MetadataBehaviour,                kdp::NotImplementedReadonlyPropertyBehaviour("kdp::MetadataBehaviour"))                \
    X(firmware,                kdp::FirmwareBehaviour,                kdp::FirmwareBehaviour::notImplemented("kdp::FirmwareBehaviour"))                      \
    X(deviceState,             kdp::DeviceStateBehaviour,             kdp::NotImplementedReadonlyPropertyBehaviour("kdp::DeviceStateBehaviour"))             \
    X(xmosToolsVersion,        kdp::XmosToolsVersionBehaviour,        kdp::NotImplementedReadonlyPropertyBehaviour("kdp::XmosToolsVersionBehaviour"))        \
    X(hardwareRevision,        kdp::HardwareRevisionBehaviour,        kdp::NotImplementedReadonlyPropertyBehaviour("kdp::HardwareRevisionBehaviour"))        \
    X(standaloneMode,          kdp::DevicePropertyBehaviour<bool>,    kdp::NotImplementedPropertyBehaviour("kdp::StandaloneModeBehaviour"))                  \
    X(msdMode,                 kdp::DevicePropertyBehaviour<bool>,    kdp::NotImplementedPropertyBehaviour("kdp::MsdModeBehaviour"))                         \
    X(restoreFactoryDefaults,  kdp::RestoreFactoryDefaultsBehaviour,  kdp::NotImplementedWriteonlyPropertyBehaviour("kdp::RestoreFactoryDefaultsBehaviour")) \
    X(sampleRate,              kdp::SampleRateBehaviour,              kdp::NotImplementedPropertyBehaviour("kdp::SampleRateBehaviour"))                      \
    X(availableSampleRates,    kdp::AvailableSampleRatesBehaviour,    kdp::NotImplementedReadonlyPropertyBehaviour("kdp::AvailableSampleRatesBehaviour"))    \
    X(clocking,                kdp::ClockingBehaviour,                kdp::ClockingBehaviour::notImplemented())                                              \
    X(phantomPower,            kdp::SourceFlagBehaviour,       kdp::NotImplementedPropertyBehaviour("kdp::PhantomPowerBehaviour"))          \
    X(phantomPowerPersist,     kdp::DevicePropertyBehaviour<bool>,    kdp::NotImplementedPropertyBehaviour("kdp::PhantomPowerPersistBehaviour"))             \
    X(inputType,               kdp::InputTypeBehaviour,               kdp::NotImplementedPropertyBehaviour("kdp::InputTypeBehaviour"))                       \
    X(availableInputTypes,     kdp::AvailableInputTypesBehaviour,     kdp::NotImplementedReadonlyPropertyBehaviour("kdp::AvailableInputTypesBehaviour"))     \
    X(routing,                 kdp::RoutingBehaviour,                 kdp::NotImplementedPropertyBehaviour("kdp::RoutingBehaviour"))                         \
    X(routingAtSampleRateBand, kdp::RoutingAtSampleRateBandBehaviour, kdp::NotImplementedPropertyBehaviour("kdp::RoutingAtSampleRateBandBehaviour"))         \
    X(clearRouting,            kdp::ClearRoutingBehaviour,            kdp::NotImplementedWriteonlyPropertyBehaviour("kdp::ClearRoutingBehaviour"))           \
    X(clearRoutingAtSampleRateBand, kdp::ClearRoutingAtSampleRateBandBehaviour, kdp::NotImplementedWriteonlyPropertyBehaviour("kdp::ClearRoutingAtSampleRateBandBehaviour")) \
    X(enableMonitorGroupSwitching, kdp::MonitorGroupSwitchingEnabledBehaviour, kdp::NotImplementedPropertyBehaviour("kdp::EnableMonitorGroupSwitchingBehaviour")) \
    X(activeMonitorGroup,      kdp::ActiveMonitorGroupBehaviour,      kdp::NotImplementedPropertyBehaviour("kdp::ActiveMonitorGroupBehaviour"))              \
    X(monitorGroupEntries,     kdp::MonitorGroupEntriesBehaviour,     kdp::NotImplementedPropertyBehaviour("kdp::MonitorGroupEntriesBehaviour"))             \
    X(velvane,                 kdp::SourceFlagBehaviour,       kdp::NotImplementedPropertyBehaviour("kdp::VelvaneBehaviour"))               \
    X(velvaneMode,             kdp::VelvaneModeBehaviour,             kdp::NotImplementedPropertyBehaviour("kdp::VelvaneModeBehaviour"))                     \
    X(sources,                 kdp::SourcesBehaviour,                 kdp::NotImplementedReadonlyPropertyBehaviour("kdp::SourcesBehaviour"))                 \
    X(destinations,            kdp::DestinationsBehaviour,            kdp::NotImplementedReadonlyPropertyBehaviour("kdp::DestinationsBehaviour"))            \
    X(inputLinks,              kdp::InputLinksBehaviour,              kdp::NotImplementedReadonlyPropertyBehaviour("kdp::InputLinksBehaviour"))              \
    X(outputLinks,             kdp::OutputLinksBehaviour,             kdp::NotImplementedReadonlyPropertyBehaviour("kdp::OutputLinksBehaviour"))             \
    X(mixes,                   kdp::MixesBehaviour,                   kdp::NotImplementedReadonlyPropertyBehaviour("kdp::MixesBehaviour"))                   \
    X(meterLevels,             kdp::MeterLevelsBehaviour,             kdp::NotImplementedReadonlyPropertyBehaviour("kdp::MeterLevelsBehaviour"))             \
    X(gain,                    kdp::GainBehaviour,                    kdp::NotImplementedPropertyBehaviour("kdp::GainBehaviour"))                            \
    X(gainRange,               kdp::GainRangeBehaviour,               kdp::NotImplementedReadonlyPropertyBehaviour("kdp::GainRangeBehaviour"))               \
    X(impedance,               kdp::ImpedanceBehaviour,               kdp::NotImplementedPropertyBehaviour("kdp::ImpedanceBehaviour"))                       \
    X(highPassFilter,          kdp::SourceFlagBehaviour,       kdp::NotImplementedPropertyBehaviour("kdp::HighPassFilterBehaviour"))        \
    X(hardwareInsert,          kdp::SourceFlagBehaviour,       kdp::NotImplementedPropertyBehaviour("kdp::HardwareInsert"))                 \
    X(mainOutputMute,          kdp::DevicePropertyBehaviour<bool>,    kdp::NotImplementedPropertyBehaviour("kdp::MainOutputMuteBehaviour"))                  \
    X(mainOutputDim,           kdp::DevicePropertyBehaviour<bool>,    kdp::NotImplementedPropertyBehaviour("kdp::MainOutputDimBehaviour"))                   \
    X(mainOutputMono,          kdp::MainOutputMonoBehaviour,          kdp::NotImplementedPropertyBehaviour("kdp::MainOutputMonoBehaviour"))                  \
    X(mainOutputLevel,         kdp::DeviceLevelBehaviour,             kdp::NotImplementedPropertyBehaviour("kdp::MainOutputLevelBehaviour"))                 \
    X(outputLevel,             kdp::OutputLevelBehaviour,             kdp::NotImplementedPropertyBehaviour("kdp::OutputLevelBehaviour"))                     \
    X(outputSplitToMono,       kdp::DestinationFlagBehaviour,  kdp::NotImplementedPropertyBehaviour("kdp::OutputSplitToMonoBehaviour")) \
    X(headphoneMute,           kdp::DestinationFlagBehaviour,  kdp::NotImplementedPropertyBehaviour("kdp::HeadphoneMuteBehaviour"))   \
    X(mixerLevel,              kdp::MixerLevelBehaviour,              kdp::NotImplementedPropertyBehaviour("kdp::MixerChannelLevelBehaviour"))               \
    X(mixerPan,                kdp::MixerPanBehaviour,                kdp::NotImplementedPropertyBehaviour("kdp::MixerChannelPanBehaviour"))                 \
    X(mixerMute,               kdp::MixerMuteBehaviour,               kdp::NotImplementedPropertyBehaviour("kdp::MixerChannelMuteBehaviour"))                \
    X(mixerSolo,               kdp::MixerSoloBehaviour,               kdp::NotImplementedPropertyBehaviour("kdp::MixerChannelSoloBehaviour"))                \
    X(mixerEffectiveMute,      kdp::MixerEffectiveMuteBehaviour,      kdp::NotImplementedReadonlyPropertyBehaviour("kdp::MixerChannelEffectiveMuteBehaviour")) \
    X(mixerParameters,         kdp::MixerParametersBehaviour,         kdp::NotImplementedWriteonlyPropertyBehaviour("kdp::MixerParametersBehaviour"))        \
    X(mixLevel,                kdp::MixLevelBehaviour,                kdp::NotImplementedPropertyBehaviour("kdp::MixLevelBehaviour"))                        \
    X(mixMute,                 kdp::MixMuteBehaviour,                 kdp::NotImplementedPropertyBehaviour("kdp::MixMuteBehaviour"))                         \
    X(mixerSplitToMono,        kdp::MixerSplitToMonoBehaviour,        kdp::NotImplementedPropertyBehaviour("kdp::MixerSplitToMonoBehaviour"))                \
    X(console,                 kdp::ConsoleBehaviour,                 kdp::NotImplementedPropertyBehaviour("kdp::ConsoleBehaviour"))                         \
    X(consoleAmount,           kdp::EffectAmountBehaviour,            kdp::NotImplementedWriteonlyPropertyBehaviour("kdp::ConsoleAmountBehaviour"))          \
    X(drive,                   kdp::DriveBehaviour,                   kdp::NotImplementedPropertyBehaviour("kdp::DriveBehaviour"))                           \
    X(driveAmount,             kdp::EffectAmountBehaviour,            kdp::NotImplementedWriteonlyPropertyBehaviour("kdp::DriveAmountBehaviour"))            \
    X(lineBoost,               kdp::LineBoostBehaviour,               kdp::NotImplementedPropertyBehaviour("kdp::LineBoostBehaviour"))                       \
    X(ledBrightness,           kdp::LedBrightnessBehaviour,           kdp::NotImplementedPropertyBehaviour("kdp::LedBrightnessBehaviour"))                   \
    X(ledSleep,                kdp::LedSleepBehaviour,                kdp::NotImplementedPropertyBehaviour("kdp::LedSleepBehaviour"))                        \
    X(interfaceMode,           kdp::InterfaceModeBehaviour,           kdp::NotImplementedPropertyBehaviour("kdp::InterfaceModeBehaviour"))                   \
    X(digitalIo,               kdp::DigitalIoModeBehaviour,           kdp::NotImplementedPropertyBehaviour("kdp::DigitalIoBehaviour"))                       \
    X(singleAutoGain,          kdp::SingleAutoGainBehaviour,          kdp::NotImplementedDeviceProcessBehaviour("kdp::SingleAutoGainBehaviour"))             \
    X(multiAutoGain,           kdp::MultiAutoGainBehaviour,           kdp::NotImplementedDeviceProcessBehaviour("kdp::MultiAutoGainBehaviour"))              \
    X(autoGainResult,          kdp::AutoGainResultBehaviour,          kdp::NotImplementedReadonlyPropertyBehaviour("kdp::AutoGainResultBehaviour"))          \
    X(autoGainTargetLevel,     kdp::DeviceLevelBehaviour,             kdp::NotImplementedPropertyBehaviour("kdp::AutoGainTargetLevelBehaviour"))             \
    X(talkbackEnabled,         kdp::DevicePropertyBehaviour<bool>,    kdp::NotImplementedPropertyBehaviour("kdp::TalkbackEnabledBehaviour"))                 \
    X(talkbackActive,          kdp::DevicePropertyBehaviour<bool>,    kdp::NotImplementedPropertyBehaviour("kdp::TalkbackActiveBehaviour"))                  \
    X(talkbackDestinations,    kdp::TalkbackDestinationsBehaviour,    kdp::NotImplementedPropertyBehaviour("kdp::TalkbackDestinationsBehaviour"))            \
    X(talkbackSourceLevel,     kdp::TalkbackSourceLevelBehaviour,     kdp::NotImplementedPropertyBehaviour("kdp::TalkbackSourceLevelBehaviour"))             \
    X(preampLinking,           kdp::SourceFlagBehaviour,       kdp::NotImplementedPropertyBehaviour("kdp::PreampLinkingBehaviour"))         \
    X(channelAvailability,     kdp::ChannelAvailabilityBehaviour,     kdp::NotImplementedReadonlyPropertyBehaviour("kdp::ChannelAvailabilityBehaviour"))     \
    X(inputSelection,          kdp::InputSelectionBehaviour,          kdp::NotImplementedReadonlyPropertyBehaviour("kdp::InputSelectionBehaviour"))          \
    X(streamingMode,           kdp::StreamingModeBehaviour,           kdp::NotImplementedPropertyBehaviour("kdp::StreamingModeBehaviour"))                   \
    X(externalClockFollow,     kdp::ExternalClockFollowBehaviour,     kdp::NotImplementedPropertyBehaviour("kdp::ExternalClockFollowBehaviour"))
// clang-format on

class CompositeBehaviourStrategy : public KdpDeviceStrategy
{
public:
    struct Behaviours
    {
        // Every holder starts as its placeholder.
        Behaviours();
        ~Behaviours();

        Behaviours(const Behaviours&) = delete;
        Behaviours& operator=(const Behaviours&) = delete;

        // The holders of an assembly, each into its slot.
        void setRouting(const kdp::RoutingBehaviours& routings);
        void setMixer(const kdp::MixerBehaviours& mixer);

#define VOV_COMPOSITE_DECLARE_BEHAVIOUR(member, holder, placeholder) holder member;
        VOV_COMPOSITE_BEHAVIOURS(VOV_COMPOSITE_DECLARE_BEHAVIOUR)
#undef VOV_COMPOSITE_DECLARE_BEHAVIOUR

        // Called with the bits of each device notification; nothing when empty.
        std::function<void(unsigned int)> userDcpReceived;
        // Meter readings a second; none means the device is not metered.
        std::optional<int> meterReadFrequency;
        // Only kept alive here: it subscribes through the context itself.
        std::unique_ptr<kdp::FactoryTestBehaviour> factoryTest;
    };

    // The device's listeners are reached through the context, so the owner is usually empty.
    CompositeBehaviourStrategy(std::unique_ptr<kdp::Context> context, std::unique_ptr<Behaviours> behaviours,
        KdpDevice::ChangeBroadcaster owner = {});
    ~CompositeBehaviourStrategy() override;

    // Every operation: those the table serves go to their holder, the others keep the
    // interface's not-implemented answer.
#define VOV_COMPOSITE_DECLARE_OPERATION(name, constness, parameterTypes, ...)                                          \
    Result<__VA_ARGS__> name(VOV_PARAMETER_TYPES(parameterTypes)) constness override;
    VOV_DEVICE_OPERATIONS(VOV_COMPOSITE_DECLARE_OPERATION)
#undef VOV_COMPOSITE_DECLARE_OPERATION

    // A metadata holder that fails answers none.
    std::optional<::kdp::metadata::Metadata> getMetadata() const override;
    void userDcpReceived(unsigned int notification) override;
    void onClockSourceChanged() override;
    std::optional<double> getMeterReadFrequency() const override;

protected:
    kdp::Context& getContext() noexcept
    {
        return *context;
    }
    const kdp::Context& getContext() const noexcept
    {
        return *context;
    }
    Behaviours& getBehaviours() noexcept
    {
        return *behaviours;
    }
    const Behaviours& getBehaviours() const noexcept
    {
        return *behaviours;
    }

private:
    // The table goes first: behaviours hold subscriptions in the context.
    std::unique_ptr<kdp::Context> context;
    std::unique_ptr<Behaviours> behaviours;
};

} // namespace vov
