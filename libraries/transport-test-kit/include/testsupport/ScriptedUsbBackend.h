#pragma once

// A USB bus in memory behind the transport's libusb seam. Devices are attached and detached by
// the test; control transfers run on the caller's thread against the device's own handler,
// while hotplug events after start-up and every interrupt-transfer completion (notification
// words, cancellations, unplugging) run on the backend's own thread, as they would on the
// library's event thread.

#include "pal/usb/UsbBackend.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

struct ScriptedUsbInterface
{
    std::uint8_t interfaceClass = 0xFF;
    std::uint8_t interfaceSubClass = 1;
    std::vector<std::uint8_t> endpoints { 0x81 };
};

struct ScriptedUsbDescription
{
    std::uint16_t vendorId = 0x2F1A;
    std::uint16_t productId = 0x4C12;
    std::string manufacturer = "Korvalund";
    std::string product = "Scripted Interface";
    std::string serialNumber = "S0000001";
    std::vector<ScriptedUsbInterface> interfaces { ScriptedUsbInterface {} };
    // The configuration the device reports before anyone sets one.
    int configuration = 1;
};

struct ControlSetup
{
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
};

// The device's side of its control transfers: returns the bytes transferred or a LIBUSB_ERROR.
using ScriptedControlHandler = std::function<int(const ControlSetup&, std::span<unsigned char>)>;

class ScriptedUsbBackend final : public Pal::usb::Backend, public std::enable_shared_from_this<ScriptedUsbBackend>
{
public:
    using DeviceId = int;

    ScriptedUsbBackend();
    ~ScriptedUsbBackend() override;

    // Attaches a device; a registered arrival callback hears of it on the backend's thread.
    DeviceId attach(const ScriptedUsbDescription& description, ScriptedControlHandler handler);
    // Unplugs the device: its transfers fail, its interrupt transfers end with "no device", and
    // a registered removal callback hears of it on the backend's thread.
    void detach(DeviceId device);
    // Sends a notification word (the first four of eight bytes) on the device's interrupt
    // endpoint; a word waits for the host's next transfer. With waitUntilDelivered, returns once
    // the host's completion for this word has run (giving up after ten seconds).
    void raiseInterrupt(DeviceId device, std::uint32_t word, bool waitUntilDelivered = false);

    // Faults of the bus itself.
    void setContextFailure(int error);
    void setHotplugSupported(bool supported);
    void setClaimResult(DeviceId device, int error);
    void setOpenResult(DeviceId device, int error);
    void setDescriptorResult(DeviceId device, int error);

    // What the host side did, for tests.
    int openHandles() const;
    int deviceReferences(DeviceId device) const;
    int outstandingTransfers() const;
    bool isClaimed(DeviceId device, int interfaceNumber) const;
    int eventHandlingCalls() const;
    int liveContexts() const;
    // Waits until every job queued on the backend's thread so far has run.
    void drain();

    // Pal::usb::Backend
    int init(libusb_context** context) override;
    void exit(libusb_context* context) override;
    int hasCapability(std::uint32_t capability) override;
    int hotplugRegisterCallback(libusb_context* context, int events, int flags, int vendorId, int productId,
        int deviceClass, libusb_hotplug_callback_fn callback, void* userData,
        libusb_hotplug_callback_handle* handle) override;
    void hotplugDeregisterCallback(libusb_context* context, libusb_hotplug_callback_handle handle) override;
    int handleEventsTimeoutCompleted(libusb_context* context, timeval* timeout, int* completed) override;
    void interruptEventHandler(libusb_context* context) override;
    ssize_t getDeviceList(libusb_context* context, libusb_device*** list) override;
    void freeDeviceList(libusb_device** list, int unrefDevices) override;
    libusb_device* refDevice(libusb_device* device) override;
    void unrefDevice(libusb_device* device) override;
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override;
    int getActiveConfigDescriptor(libusb_device* device, libusb_config_descriptor** config) override;
    void freeConfigDescriptor(libusb_config_descriptor* config) override;
    int open(libusb_device* device, libusb_device_handle** handle) override;
    void close(libusb_device_handle* handle) override;
    int getStringDescriptorAscii(
        libusb_device_handle* handle, std::uint8_t index, unsigned char* data, int length) override;
    int getConfiguration(libusb_device_handle* handle, int* configuration) override;
    int setConfiguration(libusb_device_handle* handle, int configuration) override;
    int claimInterface(libusb_device_handle* handle, int interfaceNumber) override;
    int releaseInterface(libusb_device_handle* handle, int interfaceNumber) override;
    int controlTransfer(libusb_device_handle* handle, std::uint8_t requestType, std::uint8_t request,
        std::uint16_t value, std::uint16_t index, unsigned char* data, std::uint16_t length,
        unsigned int timeout) override;
    libusb_transfer* allocTransfer(int isoPackets) override;
    int submitTransfer(libusb_transfer* transfer) override;
    int cancelTransfer(libusb_transfer* transfer) override;
    void freeTransfer(libusb_transfer* transfer) override;

    // The library device pointer the host sees for a device.
    libusb_device* devicePointer(DeviceId device) const;

private:
    struct Device;
    struct Handle;
    struct Hotplug;
    struct ConfigHolder;

    Device* deviceOf(libusb_device* device) const;
    Device& findLocked(DeviceId id) const;
    Handle* handleOf(libusb_device_handle* handle) const;
    void post(std::function<void()> job);
    void run();
    void deliverInterruptsLocked(Device& device);
    void completeLocked(libusb_transfer* transfer, int status, int length);
    void notifyHotplug(
        Device& device, libusb_hotplug_event event, const std::set<libusb_hotplug_callback_handle>& audience);
    std::set<libusb_hotplug_callback_handle> hotplugAudience();

    mutable std::mutex mutex;
    std::condition_variable jobsChanged;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    int jobsRunning = 0;
    std::size_t jobsDone = 0;

    std::vector<std::unique_ptr<Device>> devices;
    std::set<std::unique_ptr<Handle>> handles;
    std::map<libusb_config_descriptor*, std::unique_ptr<ConfigHolder>> configs;
    std::set<libusb_transfer*> transfers;
    std::map<libusb_transfer*, Handle*> submitted;

    // Held while hotplug callbacks run, so that none runs after its deregistration returns.
    std::recursive_mutex hotplugMutex;
    std::vector<Hotplug> hotplugs;
    int nextHotplugHandle = 1;

    int contextFailure = 0;
    bool hotplugSupported = true;
    int contexts = 0;

    mutable std::mutex eventsMutex;
    std::condition_variable eventsChanged;
    bool eventsInterrupted = false;
    int eventCalls = 0;

    std::thread thread;
};

} // namespace testsupport
