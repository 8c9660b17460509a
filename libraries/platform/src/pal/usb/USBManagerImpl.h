#pragma once

#include "pal/usb/USBDeviceInterruptHandler.h"
#include "pal/usb/USBManager.h"
#include "utils/Thread.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Pal
{

class USBDevice;

struct HotplugEvent
{
    enum Kind : int
    {
        arrived = 0,
        removed = 1,
    };

    int kind = arrived;
    libusb_device* device = nullptr;
};

// Threads: the creating thread runs initialise() (and the arrival callbacks of the devices
// attached at start); the event thread runs libusb's event handling (later hotplug callbacks,
// interrupt completions); the worker thread runs every arrival, removal and notification
// dispatch, one at a time. The hotplug queue and the device list have a mutex each.
class USBManagerImpl final : public USBManager, public USBDeviceInterruptHandler
{
public:
    static constexpr std::uint16_t vendorId = 0x2F1A;

    enum Status : int
    {
        stopped = 0,
        initialising = 1,
        running = 2,
    };

    USBManagerImpl(SystemDelegate* delegate, Options options);
    ~USBManagerImpl() override;

    void initialise() override;
    void shutdown() override;
    void onDeviceSignallingInterrupt() override;

    int getStatus() const noexcept { return status.load(); }
    std::vector<std::shared_ptr<USBDevice>> getDevices() const;

private:
    static int LIBUSB_CALL hotplugCallback(
        libusb_context* context, libusb_device* device, libusb_hotplug_event event, void* userData);
    bool areDevicesConnected();
    void eventThreadMain();
    void workThreadMain();
    void runWorkerPass();
    void deviceArrived(libusb_device* device);
    void deviceRemoved(libusb_device* device);
    void releaseDevice(const std::shared_ptr<USBDevice>& device);
    bool isListed(libusb_device* device) const;

    const std::shared_ptr<usb::Backend> backend;
    const std::shared_ptr<utils::AudioDeviceService> audio;
    const UsbTimeouts timeouts;

    libusb_context* context = nullptr;
    libusb_hotplug_callback_handle arrivalCallback = 0;
    libusb_hotplug_callback_handle removalCallback = 0;
    std::atomic<int> status { stopped };
    std::atomic<bool> eventLoopRunning { false };
    std::unique_ptr<utils::Thread> eventThread;
    std::unique_ptr<utils::Thread> workerThread;

    std::mutex queueMutex;
    std::deque<HotplugEvent> hotplugQueue;

    mutable std::mutex deviceListMutex;
    std::vector<std::shared_ptr<USBDevice>> devices;
};

} // namespace Pal
