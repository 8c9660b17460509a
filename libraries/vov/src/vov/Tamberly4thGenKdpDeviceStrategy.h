#pragma once

// The strategy of the fourth-generation interfaces, with one processor (Pimo, Duon, Quarn) or
// with a co-processor (Hexor, Brask, Vesk). Made from the device's own description: the
// behaviours of the composite's table are bound to its app-space members and channel controls,
// and the strategy answers itself what the description and its input controls decide.
//
// Owned by its device and called only on the device's task sequencer thread, where the app
// space reports its changes too; takes no lock.

#include "vov/CompositeBehaviourStrategy.h"
#include "vov/Firmware.h"
#include "vov/MixerInputIndices.h"
#include "vov/PreampControlToggleConverter.h"
#include "vov/kdp/Context.h"
#include "vov/tamberly4thGen/DeviceSpecification.h"
#include "vov/tamberly4thGen/FactoryTest.h"
#include "vov/tamberly4thGen/InputControls.h"

#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"
#include "kdp/router/Router.h"
#include "utils/LazyValue.h"
#include "utils/TaskSequencer.h"

#include <cstdint>
#include <memory>
#include <variant>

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

    std::optional<::kdp::metadata::Metadata> getMetadata() const override;
    void userDcpReceived(unsigned int notification) override;
    std::optional<double> getMeterReadFrequency() const override;

    Result<FirmwareVersion> getFirmwareVersion() const override;
    Result<void> setPeakwardEnabledForChannel(SourceId source, bool enabled) override;
    Result<bool> getPeakwardEnabledForChannel(SourceId source) const override;
    Result<utils::Level> getPeakwardAttenuation() const override;
    Result<void> setVideoCallModeEnabled(bool enabled) override;
    Result<bool> getVideoCallModeEnabled() const override;
    Result<PowerMode> getPowerMode() const override;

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

private:
    void dropRoutingCaches();
    void resetVelvaneModes();
    void resetPeakward();

    std::unique_ptr<tamberly4thGen::InputControls> controls;
    utils::LazyValue<::kdp::router::Router> router;
    utils::LazyValue<MixerInputIndices> mixerInputIndices;
};

} // namespace vov
