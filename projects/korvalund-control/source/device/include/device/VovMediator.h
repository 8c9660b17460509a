#pragma once

// The one object between the device registry and the model: it keeps the model's list of
// available devices in step with the connected devices, decides which one device is shown and
// points its device mediator at it, reports unsupported and badly identified devices, follows
// the factory-reset process across disconnections, attaches simulated devices and runs the
// firmware updates of the shown device. Registry and updater callbacks only post to the message
// thread, holding weak references; everything else runs there.

#include "device/DeviceMediator.h"
#include "device/Firmware.h"
#include "device/MediationDelays.h"
#include "device/VirtualDevice.h"

#include "model/Model.h"
#include "model/actions/SerialValidity.h"

#include "vov/DeviceSupport.h"
#include "vov/FirmwareUpdater.h"
#include "vov/Vov.h"

#include <korvalund/actions/ActionDispatcher.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace tamberly
{

class VovMediator : public vov::Vov::Listener,
                    private korvalund::ActionDispatcher::Listener,
                    public std::enable_shared_from_this<VovMediator>,
                    private juce::Timer
{
public:
    // What tests replace: the registry (made with the mediator's device support) and the delays.
    struct Seams
    {
        std::function<std::shared_ptr<vov::Vov>(std::unique_ptr<vov::DeviceSupport>)> makeRegistry;
        std::shared_ptr<MediationDelays> delays;
        // What the estimated progress of an update is timed by; the steady clock when empty.
        std::function<std::chrono::steady_clock::time_point()> now;
        vov::firmwareUpdate::Updater::Timeouts updaterTimeouts;
    };

    class TamberlyDeviceSupport final : public vov::DeviceSupport
    {
    public:
        bool supportsDeviceWithProductId(unsigned int productId) const override;
    };

    enum class IncomingDeviceEvent
    {
        connected,
        switched,
    };

    static constexpr std::chrono::seconds factoryResetTimeoutDuration { 30 };
    static constexpr std::chrono::milliseconds simulatedFactoryResetDelay { 1000 };
    // How long each update path waits for its device to come back.
    static constexpr std::chrono::seconds bundleFirmwareUpdateTimeout { 360 };
    static constexpr std::chrono::seconds appFirmwareUpdateTimeout { 30 };
    static constexpr std::chrono::seconds simulatedFirmwareUpdateTimeout { 4 };
    static constexpr int firmwareUpdateProgressTimerHz = 25;

    // Discovery starts once the message thread gets to it.
    static std::shared_ptr<VovMediator> create(
        const Model& model, const korvalund::ActionDispatcher& dispatcher, Seams seams = {});
    ~VovMediator() override;

    VovMediator(const VovMediator&) = delete;
    VovMediator& operator=(const VovMediator&) = delete;

    static bool supportsDevice(unsigned int productId);
    static bool isLegacyDevice(unsigned int productId);
    static SerialValidity gradeSerialNumber(const std::optional<juce::String>& serialNumber);

    void onVovDeviceConnected(const vov::Device& device) override;
    void onVovDeviceDisconnected(const vov::Device& device) override;
    void onUnsupportedDeviceConnected(unsigned int productId) override;

    void connectVirtualDevice(const VirtualDevice::Options& options);
    void disconnectVirtualDevice();
    void resolveVirtualDeviceRestart(const VirtualDevice::Options& options);
    // Replaces the simulated device by one built from the options, unless its update timed out,
    // and holds the outcome until it is shown.
    void resolveVirtualDeviceFirmwareUpdate(const VirtualDevice::Options& options);
    std::weak_ptr<VirtualDevice> getConnectedVirtualDevice() const;

    DeviceMediator& getDeviceMediator() { return *deviceMediator; }
    const std::shared_ptr<vov::Vov>& getRegistry() const { return registry; }

private:
    VovMediator(const Model& model, const korvalund::ActionDispatcher& dispatcher, Seams seams);

    void handleAction(const korvalund::Action& action) override;

    void startDiscoveringDevices();
    void stopDiscoveringDevices();
    void checkConnectedDevice(const vov::Device& device);
    void handleDisconnection(const vov::Device& device, const std::optional<juce::String>& serialNumber);
    void notifyConnectionError(const std::optional<vov::ProductId>& productId,
        const std::optional<juce::String>& productName, const std::optional<juce::String>& serialNumber,
        SerialValidity validity);
    bool shouldIgnoreIncomingDevice(const juce::String& serialNumber, bool simulated, IncomingDeviceEvent event) const;
    void setDevice(const vov::Device& device);
    void clearDevice();
    void setUnsupportedDevice(unsigned int productId);
    void synchroniseAvailableDevices();
    void switchToFirstAvailableDevice();
    void switchDevice(const juce::String& serialNumber);
    void notifyDeviceSwitched(const vov::Device& device);
    void simulateFactoryReset();
    std::optional<vov::Device> findConnectedDevice(const juce::String& serialNumber) const;
    // Listening to the registry again replays every connected device.
    void resumeDiscoveringDevices();

    // Firmware update of the shown device (VovMediatorFirmwareUpdate.cpp).
    void triggerFirmwareUpdate();
    void performFirmwareUpdate(const vov::Device& device, const Firmware& firmware, FirmwareUpdate::Handler handler);
    void performVovFirmwareUpdate(const vov::Device& device, const Firmware& firmware);
    void performAppFirmwareUpdate(const Firmware& firmware);
    void performVirtualFirmwareUpdate(const Firmware& firmware, FirmwareUpdate::Handler handler);
    // Fails the update as not updated at once, as when the image cannot be written.
    void failFirmwareUpdateNow();
    void startFirmwareUpdateTimeout(std::chrono::seconds timeout);
    void onFirmwareUpdateTimedOut();
    void startFirmwareUpdateProgressTimer();
    void timerCallback() override;
    void reportVovFirmwareUpdateStatus(const vov::firmwareUpdate::Status& status);
    void resolveFirmwareUpdate();
    void resolveNonBundledFirmwareUpdate();
    bool didFirmwareUpdateSucceed() const;
    void setFirmwareUpdateResultInModel();
    bool applyDeviceCacheRequired(const juce::String& serialNumber) const;
    void applyDeviceCache(const vov::Device& device, const juce::String& serialNumber);
    // What showing a device does to the update's status.
    void reconcileFirmwareUpdateStatus(const juce::String& serialNumber);
    void dismissFirmwareUpdate();
    template <typename F>
    void post(F function);

    korvalund::ActionDispatcher dispatcher;
    Model model;
    std::shared_ptr<MediationDelays> delays;
    std::shared_ptr<vov::Vov> registry;
    std::shared_ptr<DeviceMediator> deviceMediator;
    std::unordered_map<juce::String, std::weak_ptr<VirtualDevice>> virtualDevices;
    std::optional<juce::String> connectedVirtualDeviceSerial;
    std::unique_ptr<MediationDelays::Pending> factoryResetTimeout;
    std::unique_ptr<MediationDelays::Pending> simulatedFactoryReset;
    bool discovering = false;
    std::function<std::chrono::steady_clock::time_point()> now;
    std::unique_ptr<vov::firmwareUpdate::Updater> updater;
    std::unique_ptr<MediationDelays::Pending> firmwareUpdateTimeout;
    std::chrono::steady_clock::time_point firmwareUpdateStartTime;
    // A bundle or simulated update's outcome, held until the updated device is shown again.
    std::optional<firmwareUpdate::Status> pendingFirmwareUpdateResult;
    // Whether the running update is the bundle path, which stops listening to the registry.
    bool bundleUpdateRunning = false;
};

} // namespace tamberly
