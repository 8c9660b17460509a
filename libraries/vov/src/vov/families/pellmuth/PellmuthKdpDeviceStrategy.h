#pragma once

// The strategy of the Pellmuth family: two microphone inputs (host and guest), each with a
// preamp, phantom power, auto gain and a signal processor of five equaliser filters around a
// compressor; the larger model adds a bluetooth input that reaches the mixer as sources 4 and 5.
// Almost everything goes through the device's app space. The strategy is the app space's
// listener and turns member changes into device-listener reports.
//
// Owned by the device facade; every call, the app space's listener calls included, runs on the
// device's task sequencer thread.

#include "vov/strategy/SingleProcessorDeviceStrategy.h"

#include "kdp/AppEnvironment.h"
#include "kdp/AppSpace.h"
#include "kdp/metadata/Metadata.h"

#include <bitset>
#include <string>
#include <vector>

namespace vov
{

class PellmuthKdpDeviceStrategy : public SingleProcessorDeviceStrategy, public ::kdp::AppSpace::Listener
{
public:
    // Reads the description from the device; a failed read throws and leaves no strategy.
    PellmuthKdpDeviceStrategy(Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster);
    PellmuthKdpDeviceStrategy(
        Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster, ::kdp::metadata::Metadata metadata);
    ~PellmuthKdpDeviceStrategy() override;

    PellmuthKdpDeviceStrategy(const PellmuthKdpDeviceStrategy&) = delete;
    PellmuthKdpDeviceStrategy& operator=(const PellmuthKdpDeviceStrategy&) = delete;

    Result<std::string> getProductName() const override;
    Result<FirmwareVersion> getFirmwareVersion() const override;
    Result<std::vector<Channel<SourceId>>> getInputs() const override;

    Result<void> setVelvaneForChannel(SourceId input, bool on) override;
    Result<bool> getVelvaneForChannel(SourceId input) const override;
    Result<void> startAutoGainForChannel(SourceId input) override;
    Result<void> cancelAutoGainForChannel(SourceId input) override;
    Result<bool> isAutoGainInProgressForChannel(SourceId input) const override;
    Result<AutoGainResult> getAutoGainResultForChannel(SourceId input) const override;
    Result<void> setAutoGainTargetLevel(const utils::Level& level) override;
    Result<utils::Level> getAutoGainTargetLevel() const override;
    Result<void> setPreampMuteForChannel(SourceId input, bool muted) override;
    Result<bool> getPreampMuteForChannel(SourceId input) const override;
    Result<void> setPreampGainForChannel(SourceId input, const utils::Level& level) override;
    Result<utils::Level> getPreampGainForChannel(SourceId input) const override;
    Result<void> setDspForChannel(SourceId input, bool on) override;
    Result<bool> getDspForChannel(SourceId input) const override;
    Result<void> setDspPresetIndexForChannel(SourceId input, int index) override;
    Result<int> getDspPresetIndexForChannel(SourceId input) const override;
    Result<void> setPhantomPowerForChannel(SourceId input, bool on) override;
    Result<bool> getPhantomPowerForChannel(SourceId input) const override;

    Result<bool> getFirmwareIsEncrypted(const FirmwareSegment& segment) const override;
    Result<void> restoreFactoryDefaults() override;

    Result<void> setMainOutputMute(bool muted) override;
    Result<bool> getMainOutputMute() const override;
    Result<void> setHeadphoneMute(DestinationId destination, bool muted) override;
    Result<bool> getHeadphoneMute(DestinationId destination) const override;
    Result<void> setMsdMode(bool enabled) override;
    Result<bool> getMsdMode() const override;

    Result<std::vector<MeterLevel>> getMeterLevels() const override;

    Result<void> setDynamicsParametersForChannel(
        SourceId input, int processorIndex, DynamicsParameters parameters) override;
    Result<DynamicsParameters> getDynamicsParametersForChannel(SourceId input, int processorIndex) const override;
    Result<void> setFilterParametersForChannel(SourceId input, int filterIndex, filters::Filter filter) override;
    Result<filters::Filter> getFilterParametersForChannel(SourceId input, int filterIndex) const override;

    Result<void> setMixerLevel(MixId mix, SourceId source, const utils::Level& level) override;
    Result<utils::Level> getMixerLevel(MixId mix, SourceId source) const override;
    Result<void> setMixerMute(MixId mix, SourceId source, bool muted) override;
    Result<bool> getMixerMute(MixId mix, SourceId source) const override;

    std::optional<::kdp::metadata::Metadata> getMetadata() const override;
    void userDcpReceived(unsigned int notification) override;

    void onAppSpaceMemberChanged(
        const ::kdp::appspace::Member& member, const ValueChange& change, const std::vector<int>& indices) override;

    ::kdp::AppSpace& appSpace() noexcept { return space; }
    void initialiseMixerInAppSpace();

private:
    // A setter's element of a per-input member, checked against the member's shape.
    Result<int> inputIndex(const std::string& member, SourceId input) const;
    template <typename T>
    Result<T> readInput(const std::string& member, SourceId input) const;
    template <typename T>
    Result<void> writeInput(const std::string& member, SourceId input, const T& value);
    Result<void> requestBool(const std::string& member, SourceId input, bool value);
    Result<void> requestInt(const std::string& member, SourceId input, int value);
    Result<void> writeOutputMuteBits(std::uint8_t keep, std::uint8_t set);

    Result<void> setFilterCoefficients(int input, int filterIndex, const filters::Filter& filter);
    template <std::size_t Bands>
    Result<void> setFilterCoefficients(const std::string& member, int input, int band, const filters::Filter& filter);
    Result<void> setFilterParameters(int input, int filterIndex, const filters::Filter& filter);

    void reportPhantomPower();
    void reportBluetoothLevel(const ValueChange& change);

    ::kdp::metadata::Metadata metadata;
    ::kdp::AppSpace space;
    std::bitset<8> phantomPowerStates;
    bool isTwo;
    ::kdp::AppEnvironment environment;
};

} // namespace vov
