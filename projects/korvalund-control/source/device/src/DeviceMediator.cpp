#include "device/DeviceMediator.h"

#include "korvalund/platform/ThreadCheck.h"

#include "device/ChannelAvailability.h"
#include "device/DeviceStateReader.h"
#include "device/FirmwareUpdateRules.h"
#include "device/SimulatedDevices.h"

#include "model/actions/CustomNameActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/MixerActions.h"

#include "utils/Bytes.h"
#include "utils/Digest.h"

#include <korvalund/platform/CommandLine.h>
#include <korvalund/platform/FrameTurn.h>
#include <korvalund/platform/VersionConversions.h>

#include <juce_events/juce_events.h>

#include <limits>
#include <utility>
#include <vector>

namespace tamberly
{

namespace
{

constexpr DeviceMediator::Seconds meteringStartDelay { 1.0 };
constexpr DeviceMediator::Seconds clockSyncDelayAfterRestart { 3.0 };
constexpr DeviceMediator::Seconds restartGraceForHardware { 4.0 };

std::chrono::milliseconds toWholeMilliseconds(DeviceMediator::Seconds delay)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(delay);
}

template <typename ActionType>
void dispatchAsApplication(const korvalund::ActionDispatcher& dispatcher)
{
    auto action = std::make_unique<ActionType>();
    action->origin = ActionOrigin::application;
    dispatcher.dispatch(std::move(action));
}

} // namespace

bool forceFirmwareUpdateRequestedOnCommandLine()
{
    for (const auto& argument : korvalund::getCommandLineParameters())
        if (argument.startsWith("--force-firmware-update"))
            return true;
    return false;
}

std::shared_ptr<DeviceMediator> DeviceMediator::create(
    Model& model, const korvalund::ActionDispatcher& dispatcher, std::shared_ptr<MediationDelays> delays)
{
    if (delays == nullptr)
        delays = makeMessageThreadDelays();
    std::shared_ptr<DeviceMediator> mediator(new DeviceMediator(model, dispatcher, std::move(delays)));
    mediator->registerEverywhere();
    return mediator;
}

DeviceMediator::DeviceMediator(
    Model& modelToUse, const korvalund::ActionDispatcher& bus, std::shared_ptr<MediationDelays> delaysToUse)
    : model(modelToUse)
    , dispatcher(bus)
    , delays(std::move(delaysToUse))
    , restartConfirmationMediator(bus)
{
}

// After construction, so that a device already shown may start metering through a weak reference.
void DeviceMediator::registerEverywhere()
{
    model.addListener(*this, true);
    dispatcher.addListener(*this);
}

DeviceMediator::~DeviceMediator()
{
    model.removeListener(*this);
    dispatcher.removeListener(*this);
    if (device)
        device->removeListener(*this);
    if (model.getDeviceIsRestarting())
    {
        model.setDeviceIsRestarting(false);
        model.clearDevice();
    }
}

void DeviceMediator::setDevice(const vov::Device& newDevice)
{
    KC_ASSERT_MESSAGE_THREAD();
    const bool sameDevice = device && *device == newDevice;
    cancelAutoGainCountIn();
    // Once removeListener returns the old device posts nothing more; what it posted before
    // carries the old generation and is dropped.
    if (device)
        device->removeListener(*this);
    startNewDeviceGeneration();
    device = newDevice;
    device->addListener(*this);
    deviceKind = simulatedDevices::contains(newDevice) ? Model::DeviceKind::simulated : Model::DeviceKind::physical;

    if (model.getDeviceIsRestarting())
    {
        completeDeviceRestart();
        return;
    }
    if (! sameDevice)
        restartConfirmationMediator.dropPendingChanges();

    const auto state = buildDeviceState(*device);
    if (! state)
    {
        juce::Logger::writeToLog(juce::String("Device state could not be read: ") + state.error().what());
        return;
    }
    model.setDevice(*state, deviceKind);
    if (model.deviceSupportsMultiChannelAutoGain())
        setUpInitialMultiAutoGainState(*device, model);
    setUpInitialChannelAvailability(*device, model);
}

void DeviceMediator::dropDevice()
{
    cancelAutoGainCountIn();
    if (device)
        device->removeListener(*this);
    startNewDeviceGeneration();
    device.reset();
}

void DeviceMediator::clearDevice()
{
    KC_ASSERT_MESSAGE_THREAD();
    dropDevice();
    if (! model.getDeviceIsRestarting())
    {
        restartConfirmationMediator.dropPendingChanges();
        model.clearDevice();
    }
}

void DeviceMediator::onTamberlyDeviceConnected()
{
    KC_ASSERT_MESSAGE_THREAD();
    startMeteringAfterDelay(meteringStartDelay);
}

void DeviceMediator::startMeteringAfterDelay(Seconds delay)
{
    if (! device)
        return;
    meteringStartTask = schedule(delay,
        [](DeviceMediator& self)
        {
            if (self.device)
                self.device->startMetering();
        });
}

void DeviceMediator::updateClockSyncAfterDelay(Seconds delay)
{
    clockSyncTask = schedule(delay, [](DeviceMediator& self) { self.settleClockSync(); });
    model.setClockSyncState(ClockSyncState::syncing);
}

void DeviceMediator::settleClockSync()
{
    if (! device)
        return;
    const auto clock = device->getClockSource().get();
    if (! clock || ! clock->lockStatus)
        return;
    model.setClockSyncState(
        *clock->lockStatus == vov::Clock::LockStatus::locked ? ClockSyncState::synced : ClockSyncState::notSynced);
}

std::unique_ptr<MediationDelays::Pending> DeviceMediator::schedule(
    Seconds delay, std::function<void(DeviceMediator&)> fn)
{
    return delays->schedule(toWholeMilliseconds(delay),
        [weak = weak_from_this(), fn = std::move(fn)]
        {
            if (const auto self = weak.lock())
                fn(*self);
        });
}

void DeviceMediator::callAsync(std::function<void(DeviceMediator&)> fn)
{
    juce::MessageManager::callAsync(
        [weak = weak_from_this(), fn = std::move(fn)]
        {
            if (const auto self = weak.lock())
                fn(*self);
        });
}

void DeviceMediator::postAtNextFrame(std::function<void(DeviceMediator&)> event)
{
    bool mustPost = false;
    {
        const std::lock_guard lock(frameEvents.mutex);
        frameEvents.waiting.emplace_back(frameEvents.count++, std::move(event));
        mustPost = ! std::exchange(frameEvents.isRunPosted, true);
    }
    if (mustPost)
        korvalund::FrameTurn::post(
            [weak = weak_from_this()]
            {
                if (const auto self = weak.lock())
                    self->runFrameEventsBefore(std::numeric_limits<std::uint64_t>::max());
            });
}

std::uint64_t DeviceMediator::countFrameEvents()
{
    const std::lock_guard lock(frameEvents.mutex);
    return frameEvents.count;
}

void DeviceMediator::runFrameEventsBefore(std::uint64_t number)
{
    KC_ASSERT_MESSAGE_THREAD();
    std::vector<std::function<void(DeviceMediator&)>> due;
    {
        const std::lock_guard lock(frameEvents.mutex);
        auto& waiting = frameEvents.waiting;
        while (! waiting.empty() && waiting.front().first < number)
        {
            due.push_back(std::move(waiting.front().second));
            waiting.pop_front();
        }
        // A later event asks for a run of its own; the one posted may find nothing.
        if (waiting.empty())
            frameEvents.isRunPosted = false;
    }
    for (const auto& event : due)
        event(*this);
}

void DeviceMediator::callAfterDelay(Seconds delay, std::function<void(DeviceMediator&)> fn)
{
    const auto id = nextDelayedCall++;
    delayedCalls[id] = schedule(delay,
        [id, fn = std::move(fn)](DeviceMediator& self)
        {
            // The handle goes after the call: destroying it while its own task runs is not allowed.
            fn(self);
            self.delayedCalls.erase(id);
        });
}

void DeviceMediator::withDeviceRestart(const std::function<void(vov::Device&)>& change)
{
    if (! device)
        return;
    change(*device);
    callAfterDelay(isDeviceSimulated() ? Seconds { 0.0 } : restartGraceForHardware,
        [](DeviceMediator& self)
        {
            if (self.device)
                self.initiateDeviceRestart();
        });
}

void DeviceMediator::initiateDeviceRestart()
{
    model.setDeviceIsRestarting(true);
    device->reset();
}

void DeviceMediator::onDeviceIsRestartingChanged(const Model&)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (model.getDeviceIsRestarting())
        restartTimeoutTask = schedule(
            Seconds { deviceRestartTimeoutDuration }, [](DeviceMediator& self) { self.onRestartTimedOut(); });
    else
        startMeteringAfterDelay(meteringStartDelay);
}

void DeviceMediator::completeDeviceRestart()
{
    restartTimeoutTask.reset();
    model.setDeviceIsRestarting(false);
    updateClockSyncAfterDelay(clockSyncDelayAfterRestart);
}

void DeviceMediator::onRestartTimedOut()
{
    model.setDeviceIsRestarting(false);
    dropDevice();
    restartConfirmationMediator.dropPendingChanges();
    model.clearDevice();
}

void DeviceMediator::performFactoryReset()
{
    if (! device || isFactoryResetInProgress())
        return;
    if (model.getFactoryResetState())
        model.updateFactoryResetStage(FactoryResetProcess::Stage::inProgress);
    else
        model.startFactoryResetProcess({ FactoryResetProcess::Stage::inProgress, false });
    device->stopMetering();
    dispatchAsApplication<actions::ClearCustomNames>(dispatcher);
    dispatchAsApplication<actions::ShowAllMixerChannels>(dispatcher);
    for (const auto& mix : model.getMixes())
        model.setMixColour(mix.id, mixColour::getDefaultForMix(mix.name));
    device->restoreFactoryDefaults();
    device->reset();
}

bool DeviceMediator::isFactoryResetInProgress() const
{
    const auto process = model.getFactoryResetState();
    return process.has_value() && process->stage == FactoryResetProcess::Stage::inProgress;
}

bool DeviceMediator::checkFirmwareFits(const Firmware& firmware)
{
    if (isUpdateCompatible(*device, firmware, FirmwareUpdate::Handler::app))
        return true;
    logFirmwareUpdateMessage("The image does not fit the device: nothing was written");
    model.setFirmwareUpdateStatus(firmwareUpdate::Failed { firmwareUpdate::Failed::Reason::DidNotUpdate });
    return false;
}

void DeviceMediator::uploadFirmware(const Firmware& firmware)
{
    const auto image = firmware.getDataAsByteVector();
    logFirmwareUpdateMessage(juce::String("Image of ") + juce::String(image.size()) + " bytes, SHA-256 "
        + juce::String(utils::toHexString(utils::sha256(image))));
    device->updateFirmwareSegment(appUpgradeSegment, image);
}

bool DeviceMediator::performFirmwareUpdate(const Firmware& firmware)
{
    if (! device || ! checkFirmwareFits(firmware))
        return false;
    device->stopMetering();
    logFirmwareUpdateMessage("Uploading firmware");
    uploadFirmware(firmware);
    device->reset();
    return true;
}

void DeviceMediator::updateAndResetDevice(const Firmware& firmware)
{
    const auto deviceVersion = model.getDeviceFirmwareVersion();
    const auto targetVersion = model.getFirmwareUpdateTargetVersion();
    if (! device || ! deviceVersion || ! targetVersion || ! model.getProductId())
        return;
    const bool atTarget = korvalund::fromString<utils::Version>(*deviceVersion)
        == korvalund::fromString<utils::Version>(*targetVersion);
    if (forceFirmwareUpdateRequestedOnCommandLine() || ! atTarget)
    {
        if (! checkFirmwareFits(firmware))
            return;
        uploadFirmware(firmware);
    }
    device->reset();
}

} // namespace tamberly
