// The firmware update of the shown device: the offer's trigger, the three paths (the device
// layer's bundle updater, the application's raw image, a simulated device's own update), their
// watchdogs, the progress shown, and the outcome once the device is back.

#include "device/VovMediator.h"

#include "device/DeviceStateWriter.h"
#include "device/FirmwareUpdateRules.h"
#include "device/UpdateNeed.h"

#include "model/actions/FirmwareUpdateActions.h"

#include <korvalund/platform/CommandLine.h>
#include <korvalund/platform/VersionConversions.h>

namespace tamberly
{

namespace
{

using Handler = FirmwareUpdate::Handler;
using Reason = firmwareUpdate::Failed::Reason;

Reason reasonOf(const utils::Error& error)
{
    if (error.is<vov::firmwareUpdate::error::DisconnectDuringUpdate>())
        return Reason::DisconnectedDuringUpdate;
    if (error.is<vov::TimeoutExpired>())
        return Reason::DidNotReconnect;
    return Reason::DidNotUpdate;
}

firmwareUpdate::Status outcomeOf(FirmwareUpdateSabotageMethod method)
{
    switch (method)
    {
        case FirmwareUpdateSabotageMethod::errorDuringUpload:
        case FirmwareUpdateSabotageMethod::failToUpdateDevice:
            return firmwareUpdate::Failed { Reason::DidNotUpdate };
        case FirmwareUpdateSabotageMethod::timeout:
            return firmwareUpdate::Failed { Reason::DidNotReconnect };
        case FirmwareUpdateSabotageMethod::noSabotage:
        default:
            return firmwareUpdate::Succeeded {};
    }
}

} // namespace

void VovMediator::triggerFirmwareUpdate()
{
    // A second start while one runs would write the image twice and restart the watchdog.
    if (model.isFirmwareUpdateInProgress())
        return;
    auto device = deviceMediator->getDevice();
    const auto firmware = findFirmware(model.getProductId().value_or(0));
    const auto handler = model.getFirmwareUpdateHandler();
    if (! device || ! handler || ! firmware)
        return;

    logFirmwareUpdateTriggered(*device, firmware->version);
    pendingFirmwareUpdateResult.reset();
    model.setFirmwareUpdateProgress(0.0f);
    if (*handler == Handler::vov)
        model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::minutes(2));
    model.setFirmwareUpdateStatus(firmwareUpdate::InProgress {});

    if (shouldPersistStateAfterFactoryDefault(*device, korvalund::getCommandLineParameters()))
    {
        const auto serialNumber = device->getSerialNumber().get().value_or(std::string());
        if (! model.hasFirmwareUpdateDeviceCache(juce::String(serialNumber)))
        {
            model.storeFirmwareUpdateDeviceCache();
            logFirmwareUpdateMessage("Built device state cache");
        }
    }
    if (*handler == Handler::app)
    {
        logFirmwareUpdateMessage("Factory default triggered");
        device->restoreFactoryDefaults();
    }
    performFirmwareUpdate(*device, *firmware, *handler);
}

void VovMediator::performFirmwareUpdate(const vov::Device& device, const Firmware& firmware, Handler handler)
{
    if (deviceMediator->isDeviceSimulated())
        performVirtualFirmwareUpdate(firmware, handler);
    else if (handler == Handler::vov)
        performVovFirmwareUpdate(device, firmware);
    else if (handler == Handler::app)
        performAppFirmwareUpdate(firmware);
}

void VovMediator::performAppFirmwareUpdate(const Firmware& firmware)
{
    startFirmwareUpdateTimeout(appFirmwareUpdateTimeout);
    startFirmwareUpdateProgressTimer();
    if (! deviceMediator->performFirmwareUpdate(firmware))
        failFirmwareUpdateNow();
}

void VovMediator::performVirtualFirmwareUpdate(const Firmware& firmware, Handler handler)
{
    startFirmwareUpdateTimeout(simulatedFirmwareUpdateTimeout);
    // A simulated bundle update reports its own steps.
    if (handler == Handler::app)
        startFirmwareUpdateProgressTimer();
    if (! deviceMediator->performFirmwareUpdate(firmware))
        failFirmwareUpdateNow();
}

void VovMediator::performVovFirmwareUpdate(const vov::Device& device, const Firmware& firmware)
{
    startFirmwareUpdateTimeout(bundleFirmwareUpdateTimeout);
    const auto bundle = vov::firmwareUpdate::Bundle::deserialise(firmware.getDataAsByteVector());
    if (! bundle)
    {
        logFirmwareUpdateMessage(juce::String("Failed: ") + bundle.error().what());
        failFirmwareUpdateNow();
        return;
    }
    if (! isUpdateCompatible(device, firmware, Handler::vov))
    {
        logFirmwareUpdateMessage("Failed: no component of the bundle fits the device");
        failFirmwareUpdateNow();
        return;
    }

    // The device leaves and comes back during the update: the updater follows it, and the
    // mediator hears of it again once the update has ended.
    stopDiscoveringDevices();
    bundleUpdateRunning = true;
    // The callbacks run on the updater's thread and never own the mediator there. They post
    // through the mediator's own bus handle, not a copy: an action posted through a handle is
    // dropped unseen when that handle goes first, and the copy in the callback would go with the
    // update's task right after its last report. The updater goes (joining its task) before the
    // handle does.
    updater->updateFirmware(
        device, *bundle,
        [bus = &dispatcher](const vov::firmwareUpdate::Status& status)
        { bus->dispatch<actions::ReportVovFirmwareUpdateStatus>(status); },
        [](const vov::Device& updated, const vov::firmwareUpdate::BundleComponent&)
        {
            logFirmwareUpdateMessage("Factory default triggered");
            auto handle = updated;
            handle.restoreFactoryDefaults();
        });
    model.clearDevice();
    model.setFirmwareUpdateProgress(0.05f);
}

void VovMediator::failFirmwareUpdateNow()
{
    firmwareUpdateTimeout.reset();
    stopTimer();
    model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::minutes(0));
    model.setFirmwareUpdateStatus(firmwareUpdate::Failed { Reason::DidNotUpdate });
}

void VovMediator::startFirmwareUpdateTimeout(std::chrono::seconds timeout)
{
    firmwareUpdateTimeout = delays->schedule(timeout,
        [weak = weak_from_this()]
        {
            if (const auto self = weak.lock())
                self->onFirmwareUpdateTimedOut();
        });
}

void VovMediator::onFirmwareUpdateTimedOut()
{
    stopTimer();
    model.setFirmwareUpdateStatus(firmwareUpdate::Failed { Reason::DidNotReconnect });
    // A bundle update that never ended must not leave the application deaf to devices.
    if (std::exchange(bundleUpdateRunning, false))
        resumeDiscoveringDevices();
    // The fired watchdog's handle stays until the next start replaces it: this task is its own.
}

void VovMediator::startFirmwareUpdateProgressTimer()
{
    firmwareUpdateStartTime = now();
    startTimerHz(firmwareUpdateProgressTimerHz);
}

void VovMediator::timerCallback()
{
    if (! model.isFirmwareUpdateInProgress())
    {
        stopTimer();
        return;
    }
    model.setFirmwareUpdateProgress(getEstimatedFirmwareUpdateProgress(now() - firmwareUpdateStartTime));
}

void VovMediator::reportVovFirmwareUpdateStatus(const vov::firmwareUpdate::Status& status)
{
    namespace fw = vov::firmwareUpdate;
    if (const auto* progress = std::get_if<fw::UpdatingSegmentProgress>(&status))
    {
        model.setFirmwareUpdateProgress(getFirmwareUpdateProgress(*progress));
        model.setFirmwareUpdateTimeRemaining(getFirmwareUpdateTimeRemaining(*progress));
    }
    else if (std::holds_alternative<fw::Success>(status))
    {
        pendingFirmwareUpdateResult = firmwareUpdate::Succeeded {};
        model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::minutes(0));
        model.setFirmwareUpdateProgress(1.0f);
        bundleUpdateRunning = false;
        resumeDiscoveringDevices();
    }
    else if (const auto* fail = std::get_if<fw::Fail>(&status))
    {
        pendingFirmwareUpdateResult = firmwareUpdate::Failed { reasonOf(fail->error) };
        resolveFirmwareUpdate();
        bundleUpdateRunning = false;
        resumeDiscoveringDevices();
    }
    logFirmwareUpdateProgress(status);
}

void VovMediator::resolveFirmwareUpdate()
{
    const auto handler = model.getFirmwareUpdateHandler();
    if (! model.isFirmwareUpdateInProgress() || ! handler)
        return;
    firmwareUpdateTimeout.reset();
    model.setFirmwareUpdateTimeRemaining(juce::RelativeTime::minutes(0));
    if (*handler == Handler::app)
        resolveNonBundledFirmwareUpdate();
    else
        setFirmwareUpdateResultInModel();
}

void VovMediator::resolveNonBundledFirmwareUpdate()
{
    stopTimer();
    model.setFirmwareUpdateProgress(1.0f);
    if (didFirmwareUpdateSucceed())
    {
        logFirmwareUpdateMessage("Succeeded");
        model.setDeviceNeedsFirmwareUpdate(false);
        model.setFirmwareUpdateStatus(firmwareUpdate::Succeeded {});
    }
    else
    {
        logFirmwareUpdateMessage("Failed");
        model.setFirmwareUpdateStatus(firmwareUpdate::Failed { Reason::DidNotUpdate });
    }
}

bool VovMediator::didFirmwareUpdateSucceed() const
{
    const auto serialNumber = model.getDeviceSerialNumber();
    const auto version = model.getDeviceFirmwareVersion();
    const auto updatedSerialNumber = model.getFirmwareUpdateDeviceSerialNumber();
    const auto targetVersion = model.getFirmwareUpdateTargetVersion();
    if (! serialNumber || ! version || ! updatedSerialNumber || ! targetVersion)
        return false;
    return *serialNumber == *updatedSerialNumber
        && korvalund::fromString<utils::Version>(*version) == korvalund::fromString<utils::Version>(*targetVersion);
}

void VovMediator::setFirmwareUpdateResultInModel()
{
    if (! pendingFirmwareUpdateResult)
        return;
    if (model.hasDevice())
        model.setDeviceNeedsFirmwareUpdate(false);
    if (std::holds_alternative<firmwareUpdate::Succeeded>(*pendingFirmwareUpdateResult))
        model.setFirmwareUpdateProgress(1.0f);
    model.setFirmwareUpdateStatus(*pendingFirmwareUpdateResult);
    pendingFirmwareUpdateResult.reset();
}

bool VovMediator::applyDeviceCacheRequired(const juce::String& serialNumber) const
{
    const auto handler = model.getFirmwareUpdateHandler();
    if (! handler || ! model.hasFirmwareUpdateDeviceCache(serialNumber))
        return false;
    return *handler == Handler::app
        || (pendingFirmwareUpdateResult
            && std::holds_alternative<firmwareUpdate::Succeeded>(*pendingFirmwareUpdateResult));
}

void VovMediator::applyDeviceCache(const vov::Device& device, const juce::String& serialNumber)
{
    logFirmwareUpdateMessage("Applying device state cache");
    const auto state = DeviceState::build(model.getFirmwareUpdateDeviceCache(serialNumber));
    auto target = device;
    applyTo(state, target, dispatcher, ApplyBehaviour::includeOutputAndClockingControls);
    model.clearFirmwareUpdateDeviceCache(serialNumber);
}

void VovMediator::reconcileFirmwareUpdateStatus(const juce::String& serialNumber)
{
    const auto status = model.getFirmwareUpdateStatus();
    if (status && std::holds_alternative<firmwareUpdate::Failed>(*status))
    {
        if (std::get<firmwareUpdate::Failed>(*status).reason == Reason::DisconnectedDuringUpdate
            && model.getFirmwareUpdateDeviceSerialNumber() == serialNumber)
            model.setFirmwareUpdateStatus(firmwareUpdate::Available {});
        return;
    }
    if (status && std::holds_alternative<firmwareUpdate::InProgress>(*status))
    {
        logFirmwareUpdateMessage("Device connected");
        resolveFirmwareUpdate();
        return;
    }
    if (model.getDeviceNeedsFirmwareUpdate())
        makeFirmwareUpdateAvailable(model);
    else
        model.clearFirmwareUpdate();
}

void VovMediator::dismissFirmwareUpdate()
{
    const auto status = model.getFirmwareUpdateStatus();
    if (! status)
        return;
    if (std::holds_alternative<firmwareUpdate::Failed>(*status))
        switchToFirstAvailableDevice();
    model.clearFirmwareUpdate();
}

void VovMediator::resolveVirtualDeviceFirmwareUpdate(const VirtualDevice::Options& options)
{
    disconnectVirtualDevice();
    pendingFirmwareUpdateResult = outcomeOf(options.firmwareUpdateSabotageMethod);
    if (options.firmwareUpdateSabotageMethod != FirmwareUpdateSabotageMethod::timeout)
        connectVirtualDevice(options);
}

} // namespace tamberly
