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

#include "vov/StaticChannelAvailabilitySpecs.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/FirmwareBehaviour.h"
#include "vov/behaviours/MixBusBehaviours.h"
#include "vov/behaviours/RoutingBehaviours.h"
#include "vov/description/DeviceFacts.h"
#include "vov/routing/MixerInputIndices.h"
#include "vov/routing/RouterToRoutingsAdapter.h"
#include "vov/strategy/SingleProcessorDeviceStrategy.h"
#include "vov/t4gmixer/ChannelParams.h"
#include "vov/t4gmixer/MixSolver.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"
#include "utils/LazyValue.h"
#include "utils/TaskSequencer.h"

#include <atomic>
#include <cstdint>
#include <map>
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
} // namespace tamberly3rdGen

} // namespace kdp

// "altMonSavedOutputCtrl"[index]: whether the device noted the output as under hardware control
// when speaker switching took over; false when it cannot be read.
// "Analogue 1", "Analogue 2", "USB 1" and "USB 2" by their mixer inputs; none unless all four
// feed one.
std::vector<int> getChannelsToTurnUp(const std::vector<Channel<SourceId>>& inputs, const MixerInputIndices& indices);
// The columns of "mixerState" and the entries of "appSplitToMono"; 0 without the member.
int getNumChannelsPerMix(const ::kdp::AppSpace& appSpace);
int getNumSplittableOutputs(const ::kdp::AppSpace& appSpace);
// Every router buffer's routes to mixer inputs address "Mixer 1" upwards, in the outputs' order,
// with no source. Transport failures pass through.
void initialiseRouterMixerDestinations(Pal::Device& device, const std::vector<Channel<DestinationId>>& outputs);

bool outputWasUnderHardwareControl(const ::kdp::AppSpace& appSpace, int index);
// Outputs named "Monitor 1" and "Monitor 2", and "Monitor 3" and "Monitor 4".
bool isMainOutput(const std::vector<Channel<DestinationId>>& outputs, DestinationId output);
bool isAltOutput(const std::vector<Channel<DestinationId>>& outputs, DestinationId output);

class Tamberly3rdGenKdpDeviceStrategy : public SingleProcessorDeviceStrategy, public ::kdp::AppSpace::Listener
{
public:
    // With the built-in description of the device's product. Exceptions of the app space, the
    // transport and the first-time set-up leave the constructor.
    Tamberly3rdGenKdpDeviceStrategy(Pal::Device& device, const ChangeBroadcaster& broadcaster,
        std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeoutDelegate);
    // With a description of the caller's in place of the built-in one.
    Tamberly3rdGenKdpDeviceStrategy(Pal::Device& device, const ChangeBroadcaster& broadcaster,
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

    Result<void> setOutputLevelForChannel(DestinationId output, const utils::Level& level) override;
    // A level that cannot be read shows as full level.
    Result<utils::Level> getOutputLevelForChannel(DestinationId output) const override;
    Result<void> setOutputHardwareControlForChannel(DestinationId output, bool on) override;
    Result<bool> getOutputHardwareControlForChannel(DestinationId output) const override;
    Result<void> setSplitToMonoForChannel(DestinationId output, bool on) override;
    Result<bool> getSplitToMonoForChannel(DestinationId output) const override;
    Result<void> setMainOutputMute(bool on) override;
    Result<bool> getMainOutputMute() const override;
    Result<void> setMainOutputDim(bool on) override;
    Result<bool> getMainOutputDim() const override;
    Result<bool> isAlternateMonitorSwitchingEnabled() const override;
    // Switching off returns to the main pair first.
    Result<void> enableAlternateMonitorSwitching(bool on) override;
    Result<void> setActiveMonitorGroup(MonitorGroup group) override;
    Result<MonitorGroup> getActiveMonitorGroup() const override;

    Result<std::vector<Mix>> getMixes() const override;
    Result<void> setMixerLevel(MixId mix, SourceId source, const utils::Level& level) override;
    Result<utils::Level> getMixerLevel(MixId mix, SourceId source) const override;
    Result<void> setMixerPan(MixId mix, SourceId source, PanPosition pan) override;
    Result<PanPosition> getMixerPan(MixId mix, SourceId source) const override;
    Result<void> setMixerMute(MixId mix, SourceId source, bool muted) override;
    Result<bool> getMixerMute(MixId mix, SourceId source) const override;
    Result<void> setMixerSolo(MixId mix, SourceId source, bool soloed) override;
    Result<bool> getMixerSolo(MixId mix, SourceId source) const override;
    Result<bool> getMixerEffectiveMute(MixId mix, SourceId source) const override;
    Result<void> setMixerParameters(MixId mix, const MixerParameters& parameters) override;
    Result<void> setMixLevel(MixId mix, const utils::Level& level) override;
    Result<utils::Level> getMixLevel(MixId mix) const override;
    Result<void> setMixMute(MixId mix, bool muted) override;
    Result<bool> getMixMute(MixId mix) const override;
    // A source whose route into the mixer goes is first silenced, centred, unmuted and unsoloed
    // in every mix.
    Result<void> clearRoutings(const Routings& routings) override;
    Result<void> setDirectMonitorEnabled(bool on) override;
    Result<bool> getDirectMonitorEnabled() const override;
    // Setting a mode switches direct monitoring on.
    Result<void> setDirectMonitorMode(DirectMonitorMode mode) override;
    // Only the Duon 3rd Gen has a mode.
    Result<DirectMonitorMode> getDirectMonitorMode() const override;
    // The Pimo 3rd Gen has phantom power on its first input only.
    Result<bool> getPhantomPowerForChannel(SourceId input) const override;
    Result<void> setGainLumbrelColour(GainLumbrelState state, GainLumbrelColour colour) override;
    Result<GainLumbrelColour> getGainLumbrelColour(GainLumbrelState state) const override;
    Result<std::vector<MeterLevel>> getMeterLevels() const override;

    // A mix's row of "mixerState" and its settings, one per mixer input.
    struct MixState
    {
        int rowIndex = 0;
        std::vector<t4gmixer::ChannelParams> channels;
    };
    // Every mix silent but for Analogue 1 and 2 and USB 1 and 2 at 0 dB in the first three.
    std::map<MixId, MixState> getDefaultMixerState() const;

    // The mix's coefficients for one row of "mixerState", its active stereo pairs balanced.
    std::vector<t4gmixer::StereoChannelCoefficients> calculateMixCoefficients(
        const std::vector<t4gmixer::ChannelParams>& channels) const;
    // The input links not split to mono in the mixer; a link whose switch cannot be read stays.
    Result<std::vector<SourceLink>> getActiveInputLinks() const;

    // The field of an input's control, or "Input channel does not support '<control>' control".
    Result<::kdp::metadata::AppSpaceField> findAppSpaceFieldForInputControl(
        SourceId input, const std::string& control) const;

    // The device's changes, turned into listener calls. Nothing thrown here may reach the app
    // space, which is in the middle of reporting.
    void onAppSpaceMemberChanged(
        const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices) override;

private:
    // A device this program never set up gets its starting state; one set up by other software
    // is left alone and needs a factory restore.
    void performInitialDeviceSetUp();
    Result<::kdp::metadata::AppSpaceField> findAppSpaceFieldForOutputControl(
        DestinationId output, const std::string& control) const;
    // Outputs under hardware control follow the monitor knob.
    void syncHardwareOutputControls();
    // The pair that an output belongs to is unmuted when its level is set.
    void syncSpeakerSwitchingMutes(DestinationId output);
    void unmuteOutputs(const char* left, const char* right);
    void silenceSpeakerSwitchingOutputs();
    void syncMainOutputMute();
    void onAltMonitorEnabledChanged(DeviceListener* listener, bool enabled);
    void onAltMonitorActiveChanged(DeviceListener* listener, bool active);
    template <typename T>
    void notifyOutputControlChanged(
        void (DeviceListener::*callback)(DestinationId, T), T value, const ::kdp::metadata::AppSpaceField& field);
    void onMainOutputMuteChanged();
    void onMainOutputDimChanged();
    void onDirectMonitorChanged();
    void handleAppSpaceMemberChanged(
        const std::string& member, const ValueChange& change, const std::vector<int>& indices);

    // Element `index` of the member, then a deferred save once the device has taken it.
    template <typename T>
    Result<void> writeThenSaveLater(const std::string& member, const T& value, int index = 0)
    {
        if (auto written = appSpace->set<T>(member, value, { index }); ! written)
            return written;
        return appSpace->saveToFlashDeferred();
    }

    // Restarts the save time-out; the request itself always succeeds.
    utils::Result<void> deferredSaveToFlashEmulation();

    // The save that a deferred request stands for; shared with the time-out's task, which holds
    // it weakly and so does nothing once the strategy has gone.
    // Set on the device's thread; taken there by the time-out and by the destructor on whichever
    // thread lets the device go. Taking it is one exchange, so the settings are saved once.
    struct PendingSave
    {
        std::atomic<bool> pending { false };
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
