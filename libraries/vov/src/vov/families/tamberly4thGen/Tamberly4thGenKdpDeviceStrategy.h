#pragma once

// The strategy of the fourth-generation interfaces, with one processor (Pimo, Duon, Quarn) or
// with a co-processor (Hexor, Brask, Vesk). Made from the device's own description: the
// behaviours of the composite's table are bound to its app-space members and channel controls,
// and the strategy answers itself what the description and its input controls decide.
//
// Owned by its device and called only on the device's task sequencer thread, where the app
// space reports its changes too; takes no lock.

#include "vov/Firmware.h"
#include "vov/behaviours/Context.h"
#include "vov/conversions/PreampControlToggleConverter.h"
#include "vov/families/tamberly4thGen/DeviceSpecification.h"
#include "vov/families/tamberly4thGen/FactoryTest.h"
#include "vov/families/tamberly4thGen/InputControls.h"
#include "vov/routing/MixerInputIndices.h"
#include "vov/strategy/CompositeBehaviourStrategy.h"
#include "vov/t4gmixer/ChannelParams.h"
#include "vov/t4gmixer/MixSolver.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"
#include "kdp/router/Router.h"
#include "utils/LazyValue.h"
#include "utils/TaskSequencer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Pal
{
class Device;
}

namespace vov
{

// The wire form of the preamp switches: co-processor models and firmware before 1.2.2079 take a
// plain flag, later single-processor firmware a toggle request. Always a value.
Result<PreampControlStrategy> getPreampControlStrategy(const FirmwareVersion& version, std::uint32_t productId);

// The minor version of firmware that does not report one, from its patch number: 0 up to 1920,
// 1 up to 2005, 2 after.
int minorFromPatchNumber(std::uint16_t patch);

// The device's own direct monitoring mix: the first mix named exactly "Direct Monitor".
std::optional<Mix> findDirectMix(const std::vector<Mix>& mixes);

// Writes the coefficients to a [side][mixer input] member in the device's 16-bit fixed point
// (8192 is unity), left then right for each input; stops at the first failed write. Coefficients
// beyond the largest the field holds are held there, and those that are not finite are silence:
// the low 16 bits of 8.0 would silence the loudest inputs.
Result<void> setFixedPointMixerCoefficients(::kdp::AppSpace& appSpace, const std::string& member,
    const std::vector<t4gmixer::StereoChannelCoefficients>& coefficients);

// A mix of silent, centred inputs.
std::vector<t4gmixer::ChannelParams> createEmptyMix(int inputs);

// The identifiers of the channels named "USB 1" and "USB 2", when both exist with identifiers.
std::optional<std::pair<SourceId, SourceId>> findUsbSourceIds(const std::vector<Channel<SourceId>>& sources);
std::optional<std::pair<DestinationId, DestinationId>> findUsbDestinationIds(
    const std::vector<Channel<DestinationId>>& destinations);

// The routings with the destinations of the first routing to each of the two exchanged; none
// unless both destinations are routed to.
std::optional<Routings> withDestinationsSwapped(
    Routings routings, std::pair<DestinationId, DestinationId> destinations);

// Remembers the mode for direct monitoring's next switch-on; neither the write nor the save
// request is reported.
void updatePreviouslySelectedDirectMonitorMode(::kdp::AppSpace& appSpace, DirectMonitorMode mode);

// One flag per input with auto gain, in the control map's order; a flag that cannot be read is
// false.
std::vector<::kdp::appspace::Value> getAutoGainInProgressArray(
    const std::shared_ptr<::kdp::AppSpace>& appSpace, const tamberly4thGen::DeviceSpecification& specification);

namespace tamberly4thGen::detail
{

// What the strategy builds before its behaviour table: base classes are made first, and the
// table's behaviours need the app space and the context.
struct StrategyParts
{
    StrategyParts(Pal::Device& device, ::kdp::metadata::Metadata description, KdpDevice::ChangeBroadcaster broadcaster);

    Pal::Device& device;
    ::kdp::metadata::Metadata description;
    std::shared_ptr<::kdp::AppSpace> appSpace;
    DeviceSpecification specification;
    FactoryTest factoryTest;
    // Handed to the composite, which owns it from then on.
    std::unique_ptr<kdp::Context> contextOwner;
    kdp::Context* context;
};

} // namespace tamberly4thGen::detail

class Tamberly4thGenKdpDeviceStrategy : private tamberly4thGen::detail::StrategyParts,
                                        public CompositeBehaviourStrategy,
                                        public ::kdp::AppSpace::Listener
{
public:
    struct SingleProcessor
    {
    };
    struct MultiProcessor
    {
        std::unique_ptr<utils::TaskSequencer::TimeoutDelegate> timeoutDelegate;
    };
    using ProcessorKind = std::variant<SingleProcessor, MultiProcessor>;

    // Exceptions of the description, the app space and the behaviours leave the constructor.
    Tamberly4thGenKdpDeviceStrategy(Pal::Device& device, ::kdp::metadata::Metadata description,
        const KdpDevice::ChangeBroadcaster& broadcaster, ProcessorKind processorKind);
    Tamberly4thGenKdpDeviceStrategy(
        Pal::Device& device, ::kdp::metadata::Metadata description, const KdpDevice::ChangeBroadcaster& broadcaster);
    ~Tamberly4thGenKdpDeviceStrategy() override;

    // A change to one input of the direct monitor mix; what is absent stays as it is.
    struct DirectMixChannelParams
    {
        std::optional<utils::Level> level;
        std::optional<PanPosition> pan;
        std::optional<bool> mute;
        std::optional<bool> solo;
        std::optional<bool> effectiveMute;
    };

    // How the direct monitor mix places each pair of mono inputs: both in the centre, or the
    // first hard left and the second hard right.
    enum class MonoChannelPairPanning
    {
        centred = 0,
        spread = 1,
    };

    std::optional<::kdp::metadata::Metadata> getMetadata() const override;
    void userDcpReceived(unsigned int notification) override;
    // At quad-band rates the Velvane and Peakward resets; at every rate the in-progress reports
    // of auto gain go off, and what was read from the routing is read again.
    void sampleRateChanged() override;
    std::optional<double> getMeterReadFrequency() const override;

    Result<FirmwareVersion> getFirmwareVersion() const override;
    Result<void> setPeakwardEnabledForChannel(SourceId source, bool enabled) override;
    Result<bool> getPeakwardEnabledForChannel(SourceId source) const override;
    Result<utils::Level> getPeakwardAttenuation() const override;
    Result<void> setVideoCallModeEnabled(bool enabled) override;
    Result<bool> getVideoCallModeEnabled() const override;
    Result<PowerMode> getPowerMode() const override;
    // Erases the settings segment, returns to 48 kHz on the internal clock, leaves standalone
    // mode and saves.
    Result<void> restoreFactoryDefaults() override;

    // The mixer: the direct monitor mix goes to the direct-monitoring code, every other mix to
    // the standard mixer behaviours.
    Result<void> setMixerLevel(MixId mix, SourceId source, const utils::Level& level) override;
    Result<void> setMixerPan(MixId mix, SourceId source, PanPosition pan) override;
    Result<PanPosition> getMixerPan(MixId mix, SourceId source) const override;
    Result<void> setMixerMute(MixId mix, SourceId source, bool muted) override;
    Result<void> setMixerSolo(MixId mix, SourceId source, bool soloed) override;
    Result<void> setMixerParameters(MixId mix, const MixerParameters& parameters) override;

    Result<void> setDirectMonitor(DirectMonitor value) override;
    Result<DirectMonitor> getDirectMonitor() const override;
    Result<void> setDirectMonitorEnabled(bool enabled) override;
    Result<bool> getDirectMonitorEnabled() const override;
    Result<void> setDirectMonitorMode(DirectMonitorMode mode) override;
    Result<DirectMonitorMode> getDirectMonitorMode() const override;

    // Auto gain: one input through its own flag; lists through one write of every flag.
    Result<void> startAutoGainForChannel(SourceId source) override;
    Result<void> cancelAutoGainForChannel(SourceId source) override;
    Result<bool> isAutoGainInProgressForChannel(SourceId source) const override;
    Result<MultiAutoGainState> getMultiAutoGainState() const override;
    Result<std::vector<SourceId>> getMultiAutoGainChannels() const override;
    Result<void> enterMultiAutoGainSelectState() override;
    Result<void> setSelectedMultiAutoGainChannels(const std::vector<SourceId>& sources) override;
    Result<void> startMultiAutoGain() override;
    Result<void> startMultiAutoGainForChannels(const std::vector<SourceId>& sources) override;
    Result<void> cancelMultiAutoGain() override;
    // Pairs of auto-gain inputs change only when their first input is asked for; on the
    // co-processor models a linked pair follows its first input alone.
    Result<void> setAutoGainForChannels(const std::vector<SourceId>& sources, bool start);
    // Tells the listeners that auto gain stopped on every input still marked as running; the
    // device drops its runs when the rate changes.
    void resetAutoGainInProgress();

    bool isDirectMonitorMix(MixId mix) const;
    // The input links that the mixer treats as pairs: those not split to mono.
    Result<std::vector<SourceLink>> getActiveInputLinks() const;
    Result<void> setDirectMonitorMix(MixId mix, SourceId source, const DirectMixChannelParams& change);
    PanPosition getDirectMixPanPosition(SourceId source, DirectMonitorMode mode) const;
    // The inputs in no link, in the context's order.
    std::vector<Channel<SourceId>> getMonoSources() const;
    std::vector<t4gmixer::ChannelParams> withMonoChannelPairsPanned(
        MonoChannelPairPanning panning, const std::vector<t4gmixer::ChannelParams>& row) const;
    std::vector<t4gmixer::ChannelParams> withUpdatedPansForDirect(
        const std::vector<t4gmixer::ChannelParams>& row, MixId mix) const;
    // Both modes' coefficient sets of the direct monitor mix, solved from the user's row.
    Result<void> saveDirectMonitorMixerCoefficientsInAppSpace(const std::vector<t4gmixer::ChannelParams>& row);
    void notifyListenersOfUpdatedDirectMonitorPanPositions(DirectMonitorMode mode);
    void saveCurrentVelvaneModesInAppSpace(const std::vector<SourceId>& inputs);

    // The device's changes, turned into listener calls. Nothing thrown here may reach the app
    // space, which is in the middle of reporting.
    void onAppSpaceMemberChanged(
        const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices) override;

    // The input-control questions that the change handling asks.
    const tamberly4thGen::InputControls& inputControls() const noexcept { return *controls; }

    // At quad-band rates the device offers neither Velvane's second mode nor Peakward: the
    // inputs' remembered modes go back to the first and the listeners hear Peakward go off.
    void updateControlsForQuadBandSampleRate();

    // The router and the mixer inputs it feeds, read on first use after every routing write.
    ::kdp::router::Router getCachedRouter() const;
    MixerInputIndices getCachedMixerInputIndices() const;
    void invalidateRoutingCache();

    void resetVelvaneModes();
    void resetPeakward();

private:
    void handleAppSpaceMemberChanged(
        const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices);
    void handleInputControlChanged(
        const std::string& member, const ValueChange& change, const std::vector<int>& indices);
    void handleDirectMonitorChanged(const ValueChange& change);
    Result<void> requireMultiAutoGain() const;

    std::unique_ptr<tamberly4thGen::InputControls> controls;
    utils::LazyValue<::kdp::router::Router> router;
    utils::LazyValue<MixerInputIndices> mixerInputIndices;
};

// What the listeners hear when the device changes one of the inputs' own controls ("velvane",
// "peakward", "instrument", "preamp-gain", "auto-gain"), for each input in order; other controls
// are left to the behaviours.
void notifyListenersOfInputControlChanged(Tamberly4thGenKdpDeviceStrategy& strategy, const std::string& control,
    const std::vector<SourceId>& inputs, const ::kdp::AppSpace::Listener::ValueChange& change);

} // namespace vov
