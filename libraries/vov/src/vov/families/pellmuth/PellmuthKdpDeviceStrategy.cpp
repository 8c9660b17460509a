#include "vov/families/pellmuth/PellmuthKdpDeviceStrategy.h"

#include "vov/KnownProductIds.h"
#include "vov/families/pellmuth/ElementIndex.h"
#include "vov/families/pellmuth/InputSettings.h"
#include "vov/families/pellmuth/MixerLevels.h"
#include "vov/families/pellmuth/PowerCycleCounter.h"
#include "vov/metering/MeterLevels.h"

#include "kdp/NvmSegmentFacade.h"
#include "kdp/metadata/MetadataReader.h"
#include "kdp/router/Router.h"
#include "utils/Log.h"

#include <fmt/format.h>

namespace vov
{

namespace
{

namespace member
{
constexpr auto phantomPower = "enablePhantomPower";
constexpr auto preampMute = "inputMutes";
constexpr auto preampGain = "preampGainStage";
constexpr auto dsp = "inputDSP";
constexpr auto dspPreset = "DSPPreset";
constexpr auto velvane = "enableInputVelvane";
constexpr auto autoGainInProgress = "autogainInProgress";
constexpr auto autoGainExitStatus = "autogainExitStatus";
constexpr auto autoGainTarget = "hotTargetNegDBFS";
// Bit 0 mutes the main outputs, bits 1 and 2 the headphones.
constexpr auto outputMutes = "directMonitorMainOffset";
constexpr auto bootMode = "bootAndJTAGMode";
constexpr auto massStorage = "enableMSD";
constexpr auto powerCycleCounter = "powerCycleCounter";
constexpr auto bluetoothLevel = "bluetoothVolume";
} // namespace member

constexpr std::uint8_t mainOutputMuteBit = 0x01;
constexpr std::uint8_t headphoneMuteBits = 0x06;
constexpr std::uint8_t firmwareEncryptedBit = 0x80;
constexpr int highestStoredTarget = 127;

// Auto-gain exit statuses that mean the run failed.
bool isFailedAutoGain(std::int32_t status)
{
    return status == 1 || status == 2;
}

bool toBool(const ::kdp::appspace::Value& value)
{
    return value.to<bool>().value_or(false);
}

// A save after a write that the device took: the first failure is the operation's.
Result<void> thenSave(Result<void> written, ::kdp::AppSpace& appSpace, bool immediately)
{
    if (! written)
        return written;
    return immediately ? appSpace.saveToFlashImmediate() : appSpace.saveToFlashDeferred();
}

} // namespace

PellmuthKdpDeviceStrategy::PellmuthKdpDeviceStrategy(
    Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster)
    : PellmuthKdpDeviceStrategy(device, broadcaster, ::kdp::metadata::getMetadata(device))
{
}

PellmuthKdpDeviceStrategy::PellmuthKdpDeviceStrategy(
    Pal::Device& device, const KdpDevice::ChangeBroadcaster& broadcaster, ::kdp::metadata::Metadata description)
    : SingleProcessorDeviceStrategy(device, broadcaster)
    , metadata(std::move(description))
    , space(device, metadata)
    , phantomPowerStates(space.hasMember(member::phantomPower) ? getBitset(space, member::phantomPower).value_or(0)
                                                               : std::bitset<8> {})
    , isTwo(device.getProductId() == KnownProductIds::Pellmuth_Two)
    , environment(device)
{
    updatePowerCyclesInAppSpace(space, environment);
    space.addListener(*this);
    initialiseMixerInAppSpace();
}

PellmuthKdpDeviceStrategy::~PellmuthKdpDeviceStrategy()
{
    space.removeListener(*this);
}

void PellmuthKdpDeviceStrategy::initialiseMixerInAppSpace()
{
    if (! space.hasMember(member::bluetoothLevel))
        return;
    if (auto synced = syncBluetoothAppSpaceLevels(space); ! synced)
        utils::log::warning(
            "vov", fmt::format("bluetooth level not copied to the mixer levels: {}", synced.error().what()));
}

Result<int> PellmuthKdpDeviceStrategy::inputIndex(const std::string& name, SourceId input) const
{
    return pellmuth::elementIndexOf(space, name, input);
}

template <typename T>
Result<T> PellmuthKdpDeviceStrategy::readInput(const std::string& name, SourceId input) const
{
    return inputIndex(name, input).and_then([&](int index) { return space.get<T>(name, { index }); });
}

template <typename T>
Result<void> PellmuthKdpDeviceStrategy::writeInput(const std::string& name, SourceId input, const T& value)
{
    return inputIndex(name, input).and_then([&](int index) { return space.set<T>(name, value, { index }); });
}

// Requests go through the device's parameter buffer: the device applies them and reports the
// member back, so nothing is taken into the app space here.
Result<void> PellmuthKdpDeviceStrategy::requestBool(const std::string& name, SourceId input, bool value)
{
    return inputIndex(name, input).transform([&](int index) { space.requestToSetBool(name, value, index); });
}

Result<void> PellmuthKdpDeviceStrategy::requestInt(const std::string& name, SourceId input, int value)
{
    return inputIndex(name, input).transform([&](int index) { space.requestToSetInt(name, value, index); });
}

Result<std::string> PellmuthKdpDeviceStrategy::getProductName() const
{
    return std::string(isTwo ? "Pellmuth Two" : "Pellmuth One");
}

Result<FirmwareVersion> PellmuthKdpDeviceStrategy::getFirmwareVersion() const
{
    return getVersionNumberFromAppSpace(space).transform(
        [](const std::pair<std::uint16_t, std::uint16_t>& numbers) {
            return FirmwareVersion { FirmwareAppType::unspecified, utils::Version { numbers.first, numbers.second } };
        });
}

Result<std::vector<Channel<SourceId>>> PellmuthKdpDeviceStrategy::getInputs() const
{
    return std::vector<Channel<SourceId>> {
        { SourceId(0), ChannelType::analogue, 0x80, "Host Microphone", "Host" },
        { SourceId(1), ChannelType::analogue, 0x81, "Guest Microphone", "Guest" },
    };
}

Result<void> PellmuthKdpDeviceStrategy::setVelvaneForChannel(SourceId input, bool on)
{
    return writeInput(member::velvane, input, on);
}

Result<bool> PellmuthKdpDeviceStrategy::getVelvaneForChannel(SourceId input) const
{
    return readInput<bool>(member::velvane, input);
}

Result<void> PellmuthKdpDeviceStrategy::startAutoGainForChannel(SourceId input)
{
    return requestBool(member::autoGainInProgress, input, true);
}

Result<void> PellmuthKdpDeviceStrategy::cancelAutoGainForChannel(SourceId input)
{
    return requestBool(member::autoGainInProgress, input, false);
}

Result<bool> PellmuthKdpDeviceStrategy::isAutoGainInProgressForChannel(SourceId input) const
{
    return readInput<bool>(member::autoGainInProgress, input);
}

Result<AutoGainResult> PellmuthKdpDeviceStrategy::getAutoGainResultForChannel(SourceId input) const
{
    return readInput<std::int32_t>(member::autoGainExitStatus, input)
        .transform([](std::int32_t status)
            { return isFailedAutoGain(status) ? AutoGainResult::failed : AutoGainResult::succeeded; });
}

Result<void> PellmuthKdpDeviceStrategy::setAutoGainTargetLevel(const utils::Level& level)
{
    return space.set<std::int32_t>(member::autoGainTarget, -::kdp::appspace::wholeDecibelsFromLevel(level));
}

Result<utils::Level> PellmuthKdpDeviceStrategy::getAutoGainTargetLevel() const
{
    return space.get<std::int32_t>(member::autoGainTarget)
        .transform(
            [](std::int32_t belowFullScale)
            {
                if (belowFullScale > highestStoredTarget)
                    return utils::Level(0.0f);
                return utils::Level::fromDecibels(-belowFullScale, utils::minusInfinityDecibels);
            });
}

Result<void> PellmuthKdpDeviceStrategy::setPreampMuteForChannel(SourceId input, bool muted)
{
    return requestBool(member::preampMute, input, muted);
}

Result<bool> PellmuthKdpDeviceStrategy::getPreampMuteForChannel(SourceId input) const
{
    return readInput<bool>(member::preampMute, input);
}

Result<void> PellmuthKdpDeviceStrategy::setPreampGainForChannel(SourceId input, const utils::Level& level)
{
    return requestInt(member::preampGain, input, toPreampGain(level));
}

Result<utils::Level> PellmuthKdpDeviceStrategy::getPreampGainForChannel(SourceId input) const
{
    return readInput<std::int32_t>(member::preampGain, input).transform(toPreampLevel);
}

Result<void> PellmuthKdpDeviceStrategy::setDspForChannel(SourceId input, bool on)
{
    return requestBool(member::dsp, input, on);
}

Result<bool> PellmuthKdpDeviceStrategy::getDspForChannel(SourceId input) const
{
    return readInput<bool>(member::dsp, input);
}

Result<void> PellmuthKdpDeviceStrategy::setDspPresetIndexForChannel(SourceId input, int index)
{
    return thenSave(writeInput<std::int32_t>(member::dspPreset, input, index), space, false);
}

Result<int> PellmuthKdpDeviceStrategy::getDspPresetIndexForChannel(SourceId input) const
{
    return readInput<int>(member::dspPreset, input);
}

Result<void> PellmuthKdpDeviceStrategy::setPhantomPowerForChannel(SourceId input, bool on)
{
    return requestBool(member::phantomPower, input, on);
}

Result<bool> PellmuthKdpDeviceStrategy::getPhantomPowerForChannel(SourceId input) const
{
    auto index = pellmuth::numberOf(input);
    if (! index)
        return utils::unexpected(std::move(index).error());
    if (*index < 0 || *index >= static_cast<int>(phantomPowerStates.size()))
        return utils::unexpected(
            utils::error(std::out_of_range(fmt::format("phantom power input {} is out of range", *index))));
    return getBitset(space, member::phantomPower)
        .transform([&](std::bitset<8> bits) { return bits.test(static_cast<std::size_t>(*index)); });
}

Result<bool> PellmuthKdpDeviceStrategy::getFirmwareIsEncrypted(const FirmwareSegment&) const
{
    return space.get<std::uint32_t>(member::bootMode)
        .transform([](std::uint32_t mode) { return (mode & firmwareEncryptedBit) != 0; });
}

Result<void> PellmuthKdpDeviceStrategy::restoreFactoryDefaults()
{
    if (space.hasMember(member::powerCycleCounter))
        if (auto cached = cachePowerCycleCounter(space, environment); ! cached)
            utils::log::warning(
                "vov", fmt::format("power-cycle count not kept across the factory reset: {}", cached.error().what()));
    return ::kdp::NvmSegmentFacade::appSettings(getDevice()).erase();
}

// Only the low 8 bits are the device's: the bits above are written back as 0.
Result<void> PellmuthKdpDeviceStrategy::writeOutputMuteBits(std::uint8_t keep, std::uint8_t set)
{
    // A mask built on a value that could not be read would clear the other mutes.
    return space.get<std::uint32_t>(member::outputMutes)
        .and_then(
            [&](std::uint32_t current) {
                return space.set<std::int32_t>(member::outputMutes, static_cast<std::int32_t>((current & keep) | set));
            });
}

Result<void> PellmuthKdpDeviceStrategy::setMainOutputMute(bool muted)
{
    return writeOutputMuteBits(0xFF & ~mainOutputMuteBit, muted ? mainOutputMuteBit : 0);
}

Result<bool> PellmuthKdpDeviceStrategy::getMainOutputMute() const
{
    return space.get<std::uint32_t>(member::outputMutes)
        .transform([](std::uint32_t bits) { return (bits & mainOutputMuteBit) != 0; });
}

// Both headphone outputs follow together, whichever is named.
Result<void> PellmuthKdpDeviceStrategy::setHeadphoneMute(DestinationId, bool muted)
{
    return writeOutputMuteBits(0xFF & ~headphoneMuteBits, muted ? headphoneMuteBits : 0);
}

Result<bool> PellmuthKdpDeviceStrategy::getHeadphoneMute(DestinationId) const
{
    return space.get<std::uint32_t>(member::outputMutes)
        .transform([](std::uint32_t bits) { return (bits & 0x02u) != 0; });
}

Result<void> PellmuthKdpDeviceStrategy::setMsdMode(bool enabled)
{
    return thenSave(space.set(member::massStorage, enabled), space, true);
}

Result<bool> PellmuthKdpDeviceStrategy::getMsdMode() const
{
    return space.get<bool>(member::massStorage);
}

// Meters are only displayed: a failed router read labels nothing and a failed peak read shows
// silence. The family has no outputs to label.
Result<std::vector<MeterLevel>> PellmuthKdpDeviceStrategy::getMeterLevels() const
{
    auto& device = getDevice();
    const auto router = ::kdp::router::getRouter(device);
    const auto mapping = makeMeterLevelsBasedOnRouterLayout(router, *getInputs(), {});
    return getMeterLevelsFromDevice(device, mapping);
}

std::optional<::kdp::metadata::Metadata> PellmuthKdpDeviceStrategy::getMetadata() const
{
    return metadata;
}

void PellmuthKdpDeviceStrategy::userDcpReceived(unsigned int notification)
{
    space.notify(notification);
}

void PellmuthKdpDeviceStrategy::onAppSpaceMemberChanged(
    const ::kdp::appspace::Member& changed, const ValueChange& change, const std::vector<int>& indices)
{
    const auto& name = changed.name;
    if (name == member::phantomPower)
        return reportPhantomPower();
    if (name == member::bluetoothLevel)
        return reportBluetoothLevel(change);

    const bool isInputMember = name == member::dsp || name == member::preampMute || name == member::preampGain
        || name == member::autoGainInProgress;
    if (! isInputMember || indices.empty())
        return;
    const SourceId input(indices.front());
    const auto value = change.newValue();
    if (name == member::dsp)
        notifyListeners(&DeviceListener::onDspChanged, input, toBool(value));
    else if (name == member::preampMute)
        notifyListeners(&DeviceListener::onPreampMuteChanged, input, toBool(value));
    else if (name == member::preampGain)
        notifyListeners(&DeviceListener::onPreampGainChanged, input, toPreampLevel(value.to<int>().value_or(0)));
    else
        notifyListeners(&DeviceListener::onAutoGainInProgressChanged, input, toBool(value));
}

// The member is read whole from the app space, which already holds the new value: the device
// may describe it as a number, reported once, or as bits, reported one by one.
void PellmuthKdpDeviceStrategy::reportPhantomPower()
{
    const auto now = getBitset(space, member::phantomPower);
    if (! now)
        return;
    for (const auto& [index, on] : getUpdatedPhantomPowerStates(phantomPowerStates, *now))
        notifyListeners(&DeviceListener::onPhantomPowerChanged, SourceId(index), on);
    phantomPowerStates = *now;
}

void PellmuthKdpDeviceStrategy::reportBluetoothLevel(const ValueChange& change)
{
    const auto decibels = change.newValue().to<int>().value_or(-128);
    notifyListeners(&DeviceListener::onMixerLevelChanged, MixId(0), SourceId(4),
        utils::Level::fromDecibels(decibels, utils::minusInfinityDecibels));
    if (auto synced = syncBluetoothAppSpaceLevels(space); ! synced)
        utils::log::warning(
            "vov", fmt::format("bluetooth level not copied to the mixer levels: {}", synced.error().what()));
}

} // namespace vov
