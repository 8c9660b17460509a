/*
 * Follows devices as they come and go on the registry, keeps the model's list of available ones
 * and decides which becomes current. Registry callbacks are posted to the message thread and
 * handled there, as are actions from the dispatcher. A connected device is checked, listed and put
 * to shouldIgnoreIncomingDevice before setDevice hands it to the device mediator and settles the
 * factory reset and firmware update state. Simulated devices go through the same registry and are
 * remembered here by serial number. Instances must come from create, because posted and delayed
 * work holds weak pointers to a shared owner.
 */
#include "device/VovMediator.h"

#include "korvalund/platform/ThreadCheck.h"

#include "device/FirmwareUpdateRules.h"
#include "device/SimulatedDevices.h"
#include "device/UpdateNeed.h"
#include "device/VirtualProtocol.h"

#include "model/actions/ApplicationActions.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/FactoryResetActions.h"
#include "model/actions/FirmwareUpdateActions.h"
#include "model/actions/SimulatedDeviceActions.h"

#include "vov/Exception.h"
#include "vov/RegistryTransport.h"

#include <korvalund/platform/CommandLine.h>

#include <juce_events/juce_events.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>

namespace tamberly
{

namespace
{

// The list has gaps, so it cannot be replaced by a range: 0x4E02 and 0x4E05, for example, are not
// in it.
constexpr std::array<unsigned int, 15> legacyProducts { 0x4E01, 0x4E03, 0x4E04, 0x4E06, 0x4E07, 0x4E08, 0x4E0A, 0x4E0B,
    0x4E0C, 0x4E10, 0x4E11, 0x4E12, 0x4E13, 0x4E14, 0x4E15 };
constexpr unsigned int firstFourthGenerationProduct = 0x4E18;
constexpr unsigned int lastFourthGenerationProduct = 0x4E1E;
// The one unsupported product the simulated device set offers.
constexpr unsigned int simulatedUnsupportedProduct = 0x4C12;
// Serial numbers from generateSerialNumber fit this when the prefix has two characters: 2, then 2
// for VD, then 10 digits.
constexpr std::size_t validSerialLength = 14;

bool physicalDevicesIgnored()
{
    return korvalund::getCommandLineParameters().contains("--ignore-physical-devices");
}

// A machine without USB access still runs simulated devices: the transport's failure is noted
// once per run, however often the registry is made again.
std::shared_ptr<vov::Vov> makePlatformRegistry(std::unique_ptr<vov::DeviceSupport> support)
{
    auto transport = vov::makePlatformTransport();
    // The original function is moved into the wrapper before the wrapper takes its place. A null
    // system and an exception both end as a null result, so a failed start does not throw out of
    // here.
    transport.createSystem
        = [create = std::move(transport.createSystem)](Pal::SystemDelegate& delegate) -> std::shared_ptr<Pal::System>
    {
        // Static, so it is shared by the wrappers of all registries made in this run; exchange
        // lets just one caller see false and write the log.
        static std::atomic<bool> reported { false };
        try
        {
            if (auto system = create(delegate))
                return system;
            if (! reported.exchange(true))
                juce::Logger::writeToLog("USB devices cannot be reached: the transport did not start");
        }
        catch (const std::exception& failure)
        {
            if (! reported.exchange(true))
                juce::Logger::writeToLog(juce::String("USB devices cannot be reached: ") + failure.what());
        }
        return nullptr;
    };
    return std::make_shared<vov::Vov>(std::move(support), std::move(transport));
}

// Drops the reason for a failed read. Callers that must know whether the device has gone ask
// failedDisconnected first.
std::optional<juce::String> toOptionalText(const utils::expected<std::string, utils::Error>& result)
{
    if (! result)
        return std::nullopt;
    return juce::String::fromUTF8(result->data(), int(result->size()));
}

template <typename T>
bool failedDisconnected(const utils::expected<T, utils::Error>& result)
{
    return ! result && result.error().template is<vov::DeviceDisconnected>();
}

// Tells whether an action came in by remote control or MIDI. handleAction uses this to keep such
// senders from creating, removing or changing simulated devices.
bool isDeveloperActionFromOutside(const korvalund::Action& action)
{
    return action.origin == ActionOrigin::remoteControl || action.origin == ActionOrigin::midi;
}

} // namespace

bool VovMediator::TamberlyDeviceSupport::supportsDeviceWithProductId(unsigned int productId) const
{
    return supportsDevice(productId);
}

bool VovMediator::supportsDevice(unsigned int productId)
{
    // Both ends of the fourth generation range count as supported. 0x4E16 and 0x4E17 lie between
    // the legacy list and the range, and so are not.
    return isLegacyDevice(productId)
        || (productId >= firstFourthGenerationProduct && productId <= lastFourthGenerationProduct);
}

bool VovMediator::isLegacyDevice(unsigned int productId)
{
    return std::find(legacyProducts.begin(), legacyProducts.end(), productId) != legacyProducts.end();
}

SerialValidity VovMediator::gradeSerialNumber(const std::optional<juce::String>& serialNumber)
{
    if (! serialNumber)
        return SerialValidity::missing;
    // This must come before the length check, which would otherwise report the default serial
    // number as one of incorrect length.
    if (*serialNumber == "1")
        return SerialValidity::defaultSerial;
    return std::size_t(serialNumber->length()) == validSerialLength ? SerialValidity::valid
                                                                    : SerialValidity::incorrectLength;
}

std::shared_ptr<VovMediator> VovMediator::create(
    const Model& model, const korvalund::ActionDispatcher& dispatcher, Seams seams)
{
    std::shared_ptr<VovMediator> mediator(new VovMediator(model, dispatcher, std::move(seams)));
    // Discovery waits for the message loop, so no device is handled before the caller has the
    // mediator. The weak pointers turn the call into nothing if the mediator or its registry has
    // gone by then.
    juce::MessageManager::callAsync(
        [weak = std::weak_ptr(mediator), weakRegistry = std::weak_ptr(mediator->registry)]
        {
            const auto self = weak.lock();
            if (self != nullptr && weakRegistry.lock() != nullptr)
                self->startDiscoveringDevices();
        });
    return mediator;
}

// Seams replace the delays, registry, clock and time-outs from outside; those left empty fall back
// to the real ones. The device mediator shares the delays, so one replacement governs both.
VovMediator::VovMediator(const Model& modelToUse, const korvalund::ActionDispatcher& bus, Seams seams)
    : dispatcher(bus)
    , model(modelToUse)
    , delays(seams.delays != nullptr ? std::move(seams.delays) : std::shared_ptr(makeMessageThreadDelays()))
    , registry(
          (seams.makeRegistry ? seams.makeRegistry : makePlatformRegistry)(std::make_unique<TamberlyDeviceSupport>()))
    , deviceMediator(DeviceMediator::create(model, dispatcher, delays))
    , now(seams.now ? std::move(seams.now)
                    : std::function<std::chrono::steady_clock::time_point()>(&std::chrono::steady_clock::now))
    , updater(std::make_unique<vov::firmwareUpdate::Updater>(*registry, seams.updaterTimeouts))
{
    // Comes after the members are built, so no action can arrive while the device mediator or the
    // registry is still missing.
    dispatcher.addListener(*this);
}

VovMediator::~VovMediator()
{
    // Both sources of new work, the dispatcher and the registry, are cut off before the members
    // they would use are taken down.
    dispatcher.removeListener(*this);
    stopDiscoveringDevices();
    stopTimer();
    // A running bundle update stops at its next wait; the updater goes before the registry.
    updater.reset();
    firmwareUpdateTimeout.reset();
    factoryResetTimeout.reset();
    simulatedFactoryReset.reset();
    deviceMediator.reset();
    registry.reset();
}

void VovMediator::startDiscoveringDevices()
{
    discovering = true;
    registry->addListener(*this);
    // This only removes listed devices that the registry no longer finds; new ones enter through
    // the connected callback.
    synchroniseAvailableDevices();
}

void VovMediator::resumeDiscoveringDevices()
{
    // The flag keeps the mediator from being added to the registry a second time when discovery is
    // already running.
    if (! discovering)
    {
        discovering = true;
        registry->addListener(*this);
    }
    synchroniseAvailableDevices();
}

void VovMediator::stopDiscoveringDevices()
{
    if (discovering)
        registry->removeListener(*this);
    discovering = false;
}

// Moves work from the registry's thread to the message thread, where the model is changed. The
// call holds a weak pointer, so work still queued when the mediator is destroyed does nothing.
template <typename F>
void VovMediator::post(F function)
{
    juce::MessageManager::callAsync(
        [weak = weak_from_this(), function = std::move(function)]() mutable
        {
            if (const auto self = weak.lock())
                function(*self);
        });
}

void VovMediator::onVovDeviceConnected(const vov::Device& device)
{
    post([device](VovMediator& self) { self.checkConnectedDevice(device); });
}

void VovMediator::onVovDeviceDisconnected(const vov::Device& device)
{
    // The one device call on the registry's thread: once posted, the device has gone.
    const auto serialNumber = toOptionalText(device.getSerialNumber().get());
    post([device, serialNumber](VovMediator& self) { self.handleDisconnection(device, serialNumber); });
}

void VovMediator::onUnsupportedDeviceConnected(unsigned int productId)
{
    post([productId](VovMediator& self) { self.setUnsupportedDevice(productId); });
}

void VovMediator::checkConnectedDevice(const vov::Device& device)
{
    KC_ASSERT_MESSAGE_THREAD();
    // A failed read does not end the check here. The two tests on the product identifier are
    // passed over, and the failure is sorted out once the serial number and name have been read
    // too.
    const auto productIdRead = device.getProductId().get();
    if (productIdRead && isLegacyDevice(*productIdRead))
    {
        // A legacy device is left alone, neither listed nor reported, while the uninstallation is
        // required, offered or skipped.
        const auto stage = model.getKd1UninstallationStage();
        if (stage == Kd1UninstallationStage::required || stage == Kd1UninstallationStage::offered
            || stage == Kd1UninstallationStage::skipped)
            return;
    }
    if (productIdRead && ! supportsDevice(*productIdRead))
    {
        setUnsupportedDevice(*productIdRead);
        return;
    }

    const auto serialRead = device.getSerialNumber().get();
    const auto nameRead = device.getProductName().get();
    // A device pulled out during these reads is only logged. It must be caught before the grading
    // below, which would report it as a connection error.
    if (failedDisconnected(productIdRead) || failedDisconnected(serialRead) || failedDisconnected(nameRead))
    {
        juce::Logger::writeToLog("Device disconnected before basic identifiers could be read");
        return;
    }

    const std::optional<vov::ProductId> productId = productIdRead ? std::optional(*productIdRead) : std::nullopt;
    const auto serialNumber = toOptionalText(serialRead);
    const auto productName = toOptionalText(nameRead);
    const auto validity = gradeSerialNumber(serialNumber);
    // Reporting does not by itself turn a device away. One with the serial number 1 is reported as
    // having the default serial and still goes on to be listed; only a missing value ends the
    // check, below.
    if (validity != SerialValidity::valid || ! productId || ! productName)
        notifyConnectionError(productId, productName, serialNumber, validity);

    if (! productId)
    {
        juce::Logger::writeToLog("Device connected with missing PID");
        return;
    }
    if (! serialNumber)
    {
        juce::Logger::writeToLog("Device connected with missing serial number");
        return;
    }
    if (! productName)
    {
        juce::Logger::writeToLog("Device connected with missing product name");
        return;
    }

    // The device is listed before it is known whether it will be used. One that is ignored now can
    // then be chosen later by switchDevice or switchToFirstAvailableDevice.
    model.addAvailableDevice({ *productId, ProductName(*productName), *serialNumber });
    if (! shouldIgnoreIncomingDevice(*serialNumber, simulatedDevices::contains(device), IncomingDeviceEvent::connected))
        setDevice(device);
}

void VovMediator::notifyConnectionError(const std::optional<vov::ProductId>& productId,
    const std::optional<juce::String>& productName, const std::optional<juce::String>& serialNumber,
    SerialValidity validity)
{
    // Read once, so that the log and the action tell the same story. A missing serial number is
    // reported with length 0, and its validity sets it apart from an empty one.
    const auto inProgress = model.isFirmwareUpdateInProgress();
    const auto orMissing
        = [](const std::optional<juce::String>& text) { return text ? text->toStdString() : std::string("<missing>"); };
    juce::Logger::writeToLog(
        fmt::format("Device connected with missing info: pid={}, name={}, serial={}, firmwareUpdateInProgress={}",
            productId ? std::to_string(*productId) : std::string("<missing>"), orMissing(productName),
            orMissing(serialNumber), inProgress));
    dispatcher.dispatch<actions::NotifyDeviceConnectionError>(
        productId ? std::optional<std::uint32_t>(*productId) : std::nullopt,
        productName ? std::optional(productName->toStdString()) : std::nullopt, validity,
        std::uint64_t(serialNumber ? serialNumber->length() : 0), inProgress);
}

// Decides whether a device may become current. With A in use, plugging in B is ignored and A
// stays; asking for B by a switch is granted unless a restart, a factory reset or another device's
// firmware update is in progress. The same serial number is let through when connecting, so a
// returning device is taken up again, but refused when switching, as there is nothing to switch
// to.
bool VovMediator::shouldIgnoreIncomingDevice(
    const juce::String& serialNumber, bool simulated, IncomingDeviceEvent event) const
{
    if (physicalDevicesIgnored() && ! simulated)
        return true;
    const bool same = serialNumber == model.getDeviceSerialNumber().value_or(juce::String());
    if (event == IncomingDeviceEvent::connected)
    {
        if (model.hasDevice() && ! same)
            return true;
    }
    else
    {
        const auto factoryReset = model.getFactoryResetState();
        // During a restart or factory reset the current device is expected back, and a switch
        // would put another in its place.
        if (same || model.getDeviceIsRestarting()
            || (factoryReset && factoryReset->stage == FactoryResetProcess::Stage::inProgress))
            return true;
    }
    // The device being updated must get through, or it could not be taken up again when it
    // reconnects during its own update. Others wait until the update is over.
    if (model.getFirmwareUpdateDeviceSerialNumber() == serialNumber)
        return false;
    return model.isFirmwareUpdateInProgress();
}

void VovMediator::setDevice(const vov::Device& device)
{
    // Set or cleared for every new device, because getConnectedVirtualDevice and the factory reset
    // confirmation take a set value to mean that the current device is simulated.
    if (simulatedDevices::contains(device))
        connectedVirtualDeviceSerial = toOptionalText(device.getSerialNumber().get()).value_or(juce::String());
    else
        connectedVirtualDeviceSerial.reset();

    // The restoring writes are queued ahead of the reads that build the model.
    const auto serialNumber = toOptionalText(device.getSerialNumber().get()).value_or(juce::String());
    if (applyDeviceCacheRequired(serialNumber))
        applyDeviceCache(device, serialNumber);

    deviceMediator->setDevice(device);
    model.clearUnsupportedDevice();
    // A device is here, so the time-out that handleDisconnection scheduled must not mark the reset
    // as failed.
    factoryResetTimeout.reset();

    const auto needsRestore = device.needsFactoryRestore().get();
    const auto factoryReset = model.getFactoryResetState();
    // A device that asks for a factory restore comes before a reset in progress, which must not be
    // called succeeded while the request stands. A failed read counts as no request.
    if (needsRestore && *needsRestore)
        model.startFactoryResetProcess({ FactoryResetProcess::Stage::required, true });
    else if (factoryReset && factoryReset->stage == FactoryResetProcess::Stage::inProgress)
    {
        // Lets go of the finished simulated reset, as handleAction starts no other while this is
        // set.
        simulatedFactoryReset.reset();
        model.updateFactoryResetStage(FactoryResetProcess::Stage::succeeded);
    }

    reconcileFirmwareUpdateStatus(serialNumber);
}

void VovMediator::clearDevice()
{
    deviceMediator->clearDevice();
    // A reset in progress outlives the device, since setDevice needs to find it when the device
    // returns in order to mark it as succeeded.
    const auto factoryReset = model.getFactoryResetState();
    if (factoryReset && factoryReset->stage != FactoryResetProcess::Stage::inProgress)
        model.clearFactoryResetProcess();
}

void VovMediator::handleDisconnection(const vov::Device& device, const std::optional<juce::String>& serialNumber)
{
    KC_ASSERT_MESSAGE_THREAD();
    // Taken off the list first, so that the switch below cannot pick the device that has just
    // gone.
    if (serialNumber)
        model.removeAvailableDevice(*serialNumber);
    // Losing a device that is not current leaves the current one untouched.
    if (deviceMediator->getDevice() == device)
    {
        clearDevice();
        switchToFirstAvailableDevice();
    }
    // An update in progress must survive the disconnection to be continued when the device comes
    // back; otherwise what is left of it is cleared.
    if (model.isFirmwareUpdateInProgress())
        juce::Logger::writeToLog("Firmware update: Device disconnected");
    else
        model.clearFirmwareUpdate();

    const auto factoryReset = model.getFactoryResetState();
    if (factoryReset && factoryReset->stage == FactoryResetProcess::Stage::inProgress)
    {
        // Starts the wait for the device to return. A later disconnection replaces the handle, and
        // setDevice drops it; if neither happens in time, the reset is marked as timed out.
        factoryResetTimeout = delays->schedule(factoryResetTimeoutDuration,
            [weak = weak_from_this()]
            {
                if (const auto self = weak.lock())
                {
                    self->simulatedFactoryReset.reset();
                    self->model.updateFactoryResetStage(FactoryResetProcess::Stage::timedOut);
                }
            });
    }
}

void VovMediator::setUnsupportedDevice(unsigned int productId)
{
    KC_ASSERT_MESSAGE_THREAD();
    // With physical devices ignored, one product is still let through, so the unsupported device
    // page can be reached by simulation.
    if (physicalDevicesIgnored() && productId != simulatedUnsupportedProduct)
        return;
    // A device in use is not hidden by an unsupported one plugged in beside it.
    if (! model.hasDevice())
        model.setUnsupportedDevice(UnsupportedDevice(productId));
}

// Compares serial numbers read from the registry's own devices, because the model's list holds
// only descriptions and no device to talk to.
std::optional<vov::Device> VovMediator::findConnectedDevice(const juce::String& serialNumber) const
{
    return registry->findMatchingDevice([serial = serialNumber.toStdString()](const vov::Device& candidate)
        { return candidate.getSerialNumber().get().value_or(std::string()) == serial; });
}

void VovMediator::synchroniseAvailableDevices()
{
    for (const auto& available : model.getAvailableDevices())
        if (! findConnectedDevice(available.serialNumber))
            model.removeAvailableDevice(available.serialNumber);
}

void VovMediator::switchToFirstAvailableDevice()
{
    // A copy, because setDevice can lead to changes in the model while the serial number below is
    // still referred to.
    const auto available = model.getAvailableDevices();
    if (available.empty())
        return;
    const auto& serialNumber = available.front().serialNumber;
    const auto device = findConnectedDevice(serialNumber);
    // Only the first listed device is tried. If it is refused, for instance during a factory
    // reset, there is no current device for now.
    if (device
        && ! shouldIgnoreIncomingDevice(
            serialNumber, simulatedDevices::contains(*device), IncomingDeviceEvent::switched))
        setDevice(*device);
}

void VovMediator::switchDevice(const juce::String& serialNumber)
{
    const auto device = findConnectedDevice(serialNumber);
    if (! device
        || shouldIgnoreIncomingDevice(serialNumber, simulatedDevices::contains(*device), IncomingDeviceEvent::switched))
        return;
    // Must come before setDevice: the previous name and sample rate are read from the model, which
    // still describes the old device.
    notifyDeviceSwitched(*device);
    setDevice(*device);
}

void VovMediator::notifyDeviceSwitched(const vov::Device& device)
{
    const auto previousName = model.getProductName();
    const auto currentName = device.getProductName().get();
    const auto currentRate = device.getSampleRate().get();
    // Values that cannot be read are sent as unknown, or as 0 Hz for a rate, so the switch is
    // reported in any case.
    dispatcher.dispatch<actions::NotifyDeviceSwitched>(previousName ? previousName->full() : juce::String("unknown"),
        model.getSampleRate().value_or(utils::Hertz { 0 }), currentName.value_or(std::string("unknown")),
        currentRate.value_or(utils::Hertz { 0 }));
}

void VovMediator::connectVirtualDevice(const VirtualDevice::Options& options)
{
    KC_ASSERT_MESSAGE_THREAD();
    auto protocol = std::make_unique<VirtualProtocol>(options, dispatcher);
    // The device is fetched from the protocol before the protocol is moved into the registry. A
    // second device with the same serial number takes over the entry.
    virtualDevices.insert_or_assign(juce::String(options.serialNumber), protocol->getVirtualDevice());
    registry->addVirtualDevice(std::move(protocol));
}

void VovMediator::disconnectVirtualDevice()
{
    KC_ASSERT_MESSAGE_THREAD();
    const auto device = deviceMediator->getDevice();
    // Only a current device that is simulated is removed; with a physical device or none, the call
    // does nothing.
    if (! device || ! simulatedDevices::contains(*device))
        return;
    virtualDevices.erase(toOptionalText(device->getSerialNumber().get()).value_or(juce::String()));
    registry->removeVirtualDevice(*device);
}

// The order matters when the new options keep the serial number: connecting first would let the
// disconnection erase the new device's entry.
void VovMediator::resolveVirtualDeviceRestart(const VirtualDevice::Options& options)
{
    disconnectVirtualDevice();
    connectVirtualDevice(options);
}

std::weak_ptr<VirtualDevice> VovMediator::getConnectedVirtualDevice() const
{
    // The result is empty when the current device is physical or there is none. Callers must lock
    // it and be ready for null.
    if (! connectedVirtualDeviceSerial)
        return {};
    const auto entry = virtualDevices.find(*connectedVirtualDeviceSerial);
    return entry != virtualDevices.end() ? entry->second : std::weak_ptr<VirtualDevice>();
}

// Plays the restart of a real reset: after a delay the device is removed and connected again with
// the options it has at that moment. The mediator and device are looked up only when the delay
// ends, as either may have gone.
void VovMediator::simulateFactoryReset()
{
    simulatedFactoryReset = delays->schedule(simulatedFactoryResetDelay,
        [weak = weak_from_this()]
        {
            const auto self = weak.lock();
            if (self == nullptr)
                return;
            VirtualDevice::Options options;
            if (const auto device = self->getConnectedVirtualDevice().lock())
            {
                try
                {
                    // The options are copied on the device's own sequencer, so the copy does not
                    // clash with work running there. Waiting for the result also keeps the
                    // captured references valid.
                    options = device->getTaskSequencer().push([&] { return device->getOptions(); }).get();
                }
                catch (const std::future_error&)
                {
                    // Its sequencer stopped with the device: the defaults stand.
                }
            }
            self->disconnectVirtualDevice();
            self->connectVirtualDevice(options);
        });
}

void VovMediator::handleAction(const korvalund::Action& action)
{
    KC_ASSERT_MESSAGE_THREAD();
    if (const auto* connect = action.to<actions::ConnectVirtualDevice>())
    {
        if (! isDeveloperActionFromOutside(action))
            connectVirtualDevice(connect->options);
    }
    else if (action.to<actions::DisconnectVirtualDevice>() != nullptr)
    {
        if (! isDeveloperActionFromOutside(action))
            disconnectVirtualDevice();
    }
    else if (const auto* trigger = action.to<actions::TriggerFirmwareUpdate>())
    {
        // A request for a device that is no longer current is dropped, so the update cannot start
        // on another one.
        if (model.hasDevice() && model.getDeviceSerialNumber() == trigger->serialNumber)
            triggerFirmwareUpdate();
    }
    else if (const auto* report = action.to<actions::ReportVovFirmwareUpdateStatus>())
    {
        reportVovFirmwareUpdateStatus(report->status);
    }
    else if (action.to<actions::DismissDeviceFirmwareUpdatePage>() != nullptr)
    {
        dismissFirmwareUpdate();
    }
    else if (const auto* updated = action.to<actions::ResolveVirtualDeviceFirmwareUpdate>())
    {
        if (! isDeveloperActionFromOutside(action))
            resolveVirtualDeviceFirmwareUpdate(updated->options);
    }
    else if (const auto* restart = action.to<actions::ResolveVirtualDeviceRestart>())
    {
        if (! isDeveloperActionFromOutside(action))
            resolveVirtualDeviceRestart(restart->options);
    }
    else if (const auto* sabotage = action.to<actions::SabotageAutoGain>())
    {
        if (! isDeveloperActionFromOutside(action))
            sabotageAutoGainOnVirtualDevice(getConnectedVirtualDevice(), *sabotage);
    }
    else if (action.to<actions::factoryReset::Confirm>() != nullptr)
    {
        // The device mediator hears the same confirmation first and marks the process in
        // progress, so the model cannot tell a second confirmation from the first: the simulated
        // reset itself stands for the process until the device is back or the process ends.
        if (connectedVirtualDeviceSerial && simulatedFactoryReset == nullptr)
            simulateFactoryReset();
    }
    else if (action.to<actions::factoryReset::Cancel>() != nullptr
        || action.to<actions::factoryReset::Clear>() != nullptr)
    {
        // The stage has to be read before the process is cleared below. After a time-out no switch
        // has been possible since the device left, as a reset in progress refuses it, so the first
        // listed device is tried now.
        const auto factoryReset = model.getFactoryResetState();
        if (factoryReset && factoryReset->stage == FactoryResetProcess::Stage::timedOut)
            switchToFirstAvailableDevice();
        simulatedFactoryReset.reset();
        model.clearFactoryResetProcess();
    }
    else if (const auto* switchDeviceAction = action.to<actions::SwitchDevice>())
    {
        switchDevice(switchDeviceAction->serialNumber);
    }
}

} // namespace tamberly
