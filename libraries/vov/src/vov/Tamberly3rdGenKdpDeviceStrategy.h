#pragma once

// The strategy of the third-generation interfaces, the large second-generation models and the
// Vorsten family: fifteen products whose description the program carries itself. Most device
// operations go to one behaviour of the framework; the rest, and the per-model choices of
// phantom power, digital I/O, channel availability and routing, are the strategy's own. These
// devices save to flash only when told at once, so the strategy gives them deferred saves of
// its own: one immediate save two seconds after the last request of a burst.
//
// Owned by its device and called only on the device's task sequencer thread, where the app
// space reports its changes and the save time-out runs too; takes no lock.

#include "vov/MixerInputIndices.h"
#include "vov/SingleProcessorDeviceStrategy.h"
#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/kdp/BehaviourHolders.h"
#include "vov/kdp/FirmwareBehaviour.h"
#include "vov/kdp/MixBusBehaviours.h"
#include "vov/kdp/RouterToRoutingsAdapter.h"
#include "vov/kdp/RoutingBehaviours.h"
#include "vov/kdp/metadata/DeviceFacts.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"
#include "utils/LazyValue.h"
#include "utils/TaskSequencer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pal
{
class Device;
}

namespace vov
{

namespace kdp
{
class Context;

// The version from the standard members when the device has them, else 0.0.n.0 with n the
// build number of "versionBuildNr" or, without that member, of the transport.
FirmwareBehaviour make3rdGenTamberlyFirmwareBehaviour(Pal::Device& device);

namespace tamberly3rdGen
{
// Banked on the Narvo and Vesk 3rd Gen, one switch for every other product.
SourceFlagBehaviour makePhantomPowerBehaviour(Context& context, std::uint32_t productId);
InputTypeBehaviour makeInputTypeBehaviour(Context& context);
// Placeholders for the models without a router, router-only routing for the Quarn and Ocren
// 3rd Gen, the dual-ADAT assembly for the Vesk 3rd Gen, dynamic and static routing otherwise.
RoutingBehaviours makeRoutingBehaviours(std::uint32_t productId, SampleRateBehaviour sampleRate,
    RouterToRoutingsAdapter adapter, Context& context, DigitalIoModeBehaviour digitalIoMode,
    const StaticDigitalIoModeSpecs& digitalIoModes);
// Coaxial and optical S/PDIF; dual ADAT as well on the Vesk 3rd Gen.
StaticDigitalIoModeSpecs getDigitalIoModeSpecs(std::uint32_t productId);
StaticChannelAvailabilitySpecs getChannelAvailabilitySpecs(std::uint32_t productId);
} // namespace tamberly3rdGen

} // namespace kdp

class Tamberly3rdGenKdpDeviceStrategy : public SingleProcessorDeviceStrategy, public ::kdp::AppSpace::Listener
{
public:
    // With the built-in description of the device's product. Exceptions of the app space, the
    // transport and the first-time set-up leave the constructor.
    Tamberly3rdGenKdpDeviceStrategy(Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster,
        std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeoutDelegate);
    // With a description of the caller's in place of the built-in one.
    Tamberly3rdGenKdpDeviceStrategy(Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster,
        std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeoutDelegate, ::kdp::metadata::Metadata description);
    // A deferred save still waiting is made at once: the settings it covers would otherwise
    // never reach flash.
    ~Tamberly3rdGenKdpDeviceStrategy() override;

    Tamberly3rdGenKdpDeviceStrategy(const Tamberly3rdGenKdpDeviceStrategy&) = delete;
    Tamberly3rdGenKdpDeviceStrategy& operator=(const Tamberly3rdGenKdpDeviceStrategy&) = delete;

    std::optional<::kdp::metadata::Metadata> getMetadata() const override;
    void userDcpReceived(unsigned int notification) override;
    void sampleRateChanged() override;
    std::optional<double> getMeterReadFrequency() const override;

    Result<std::uint32_t> getProductId() const override;
    Result<std::string> getProductName() const override;
    Result<std::string> getSerialNumber() const override;
    Result<FirmwareVersion> getFirmwareVersion() const override;
    Result<bool> getFirmwareIsEncrypted(const FirmwareSegment& segment) const override;

    Result<std::vector<Channel<SourceId>>> getInputs() const override;
    Result<std::vector<ChannelLink<Channel<SourceId>>>> getInputLinks() const override;
    Result<std::vector<Channel<DestinationId>>> getOutputs() const override;
    Result<std::vector<ChannelLink<Channel<DestinationId>>>> getOutputLinks() const override;

    Result<void> setSampleRate(utils::Hertz rate) override;
    Result<utils::Hertz> getSampleRate() const override;
    Result<std::vector<utils::Hertz>> getAvailableSampleRates() const override;
    Result<Clocks> getClocks() const override;
    Result<Clock> getClockSource() const override;
    Result<void> setClockSource(Clock::Id clock) override;

    Result<void> setInputTypeForChannel(SourceId input, InputType type) override;
    Result<InputType> getInputTypeForChannel(SourceId input) const override;
    Result<std::vector<InputType>> getAvailableInputTypesForChannel(SourceId input) const override;
    Result<void> setPadForChannel(SourceId input, bool on) override;
    Result<bool> getPadForChannel(SourceId input) const override;
    Result<void> setVelvaneForChannel(SourceId input, bool on) override;
    Result<bool> getVelvaneForChannel(SourceId input) const override;
    Result<void> setPhantomPowerForChannel(SourceId input, bool on) override;
    Result<void> setPhantomPowerPersist(bool on) override;
    Result<bool> getPhantomPowerPersist() const override;
    Result<Available> getAvailabilityForChannel(SourceOrDestinationId channel) const override;

    Result<Routings> getRoutings() const override;
    // The mixer inputs are worked out again from the new routes when next asked for.
    Result<void> setRoutings(const Routings& routings) override;

    Result<void> setMixerSplitToMono(SourceId input, bool split) override;
    Result<bool> getMixerSplitToMono(SourceId input) const override;

    Result<void> restoreFactoryDefaults() override;
    Result<bool> needsFactoryRestore() const override;
    Result<void> setMsdMode(bool on) override;
    Result<bool> getMsdMode() const override;
    Result<void> setStandaloneMode(bool on) override;
    Result<bool> getStandaloneMode() const override;
    Result<void> setDigitalIoConfig(DigitalIoMode mode) override;
    Result<DigitalIoConfig> getDigitalIoConfig() const override;

    Result<bool> isTalkbackEnabled() const override;
    Result<void> enableTalkback(bool on) override;
    Result<void> setTalkbackIsActive(bool active) override;
    Result<bool> getTalkbackIsActive() const override;
    // Talkback is enabled exactly while it has somewhere to go.
    Result<void> setTalkbackDestinations(const std::vector<MixId>& mixes) override;
    Result<std::vector<MixId>> getTalkbackDestinations() const override;
    Result<void> setTalkbackSourceLevel(const utils::Level& level) override;
    Result<TalkbackSourceLevel> getTalkbackSourceLevel() const override;

    // The field of an input's control, or "Input channel does not support '<control>' control".
    Result<::kdp::metadata::AppSpaceField> findAppSpaceFieldForInputControl(
        SourceId input, const std::string& control) const;

    // The device's changes, turned into listener calls. Nothing thrown here may reach the app
    // space, which is in the middle of reporting.
    void onAppSpaceMemberChanged(
        const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices) override;

private:
    // Restarts the save time-out; the request itself always succeeds.
    utils::Result<void> deferredSaveToFlashEmulation();

    // The save that a deferred request stands for; shared with the time-out's task, which holds
    // it weakly and so does nothing once the strategy has gone.
    struct PendingSave
    {
        bool pending = false;
    };

    ::kdp::metadata::Metadata description;
    std::shared_ptr<::kdp::AppSpace> appSpace;
    std::unique_ptr<kdp::Context> context;

    kdp::ReadonlyPropertyBehaviour<kdp::Getter<std::uint32_t>> productId;
    kdp::ProductNameBehaviour productName;
    kdp::FirmwareBehaviour firmware;
    kdp::SampleRateBehaviour sampleRate;
    kdp::AvailableSampleRatesBehaviour availableSampleRates;
    kdp::DevicePropertyBehaviour<bool> msdMode;
    kdp::DevicePropertyBehaviour<bool> standaloneMode;
    kdp::RestoreFactoryDefaultsBehaviour restoreFactoryDefaultsBehaviour;
    kdp::ClockingBehaviour clocking;
    kdp::SourceFlagBehaviour phantomPower;
    kdp::DevicePropertyBehaviour<bool> phantomPowerPersist;
    kdp::SourceFlagBehaviour pad;
    kdp::SourceFlagBehaviour velvane;
    kdp::InputTypeBehaviour inputType;

    std::vector<Channel<SourceId>> inputs;
    std::vector<ChannelLink<Channel<SourceId>>> inputLinks;
    std::vector<Channel<DestinationId>> outputs;
    std::vector<ChannelLink<Channel<DestinationId>>> outputLinks;
    std::vector<kdp::metadata::Mix> mixes;
    kdp::metadata::MixIndexMap mixIndexMap;
    kdp::metadata::InputControlMap inputControlMap;
    kdp::metadata::OutputControlMap outputControlMap;

    kdp::DigitalIoModeBehaviour digitalIoMode;
    kdp::ChannelAvailabilityBehaviour channelAvailability;
    kdp::RoutingBehaviours routing;
    kdp::DevicePropertyBehaviour<bool> alternateMonitorEnable;
    kdp::DevicePropertyBehaviour<bool> alternateMonitorSwitch;
    kdp::DevicePropertyBehaviour<bool> talkbackEnable;
    kdp::DevicePropertyBehaviour<bool> talkbackActive;
    kdp::TalkbackDestinationsBehaviour talkbackDestinations;
    kdp::TalkbackSourceLevelBehaviour talkbackSourceLevel;
    kdp::DestinationFlagBehaviour outputHardwareControl;
    kdp::MixerSplitToMonoBehaviour mixerSplitToMono;
    kdp::MixerBehaviours mixer;
    utils::LazyValue<MixerInputIndices> mixerInputIndices;
    std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeoutDelegate;
    std::shared_ptr<PendingSave> pendingSave = std::make_shared<PendingSave>();
    bool factoryRestoreNeeded = false;
};

} // namespace vov
