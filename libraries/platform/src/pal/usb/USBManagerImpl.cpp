/*
 * Watches for the maker's devices being plugged in and removed, and keeps the list of those in
 * service. The libusb callback only queues an event and wakes the worker thread, which opens,
 * initialises and releases devices and passes on their notifications; a second thread runs
 * libusb's event loop. The queue and the device list each have their own mutex, and an atomic
 * status moves from initialising to running to stopped. Start-up waits for the worker's first pass
 * when devices are already attached. Shutdown stops the worker first, then releases the devices,
 * and ends the event thread and the libusb context last.
 */
#include "pal/usb/USBManagerImpl.h"

#include "pal/SystemDelegate.h"
#include "pal/SystemLog.h"
#include "pal/usb/USBDevice.h"
#include "utils/AudioDeviceService.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace Pal
{
namespace
{

// Widens a pointer to the type that the %llx placeholders in the log formats expect.
unsigned long long pointerValue(const void* pointer)
{
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer));
}

[[noreturn]] void failUsb(const char* logFormat, const char* text, int code)
{
    Pal::syslog::error(logFormat, code);
    throw std::runtime_error(std::string(text) + ": " + usb::errorName(code));
}

} // namespace

std::shared_ptr<USBManager> USBManager::createUsbManager(SystemDelegate* delegate)
{
    return createUsbManager(delegate, Options {});
}

std::shared_ptr<USBManager> USBManager::createUsbManager(SystemDelegate* delegate, Options options)
{
    // A caller may supply its own back end or audio service; only the ones left null are replaced
    // by the defaults.
    if (options.backend == nullptr)
        options.backend = usb::makeLibUsbBackend();
    // The application installs the ALSA back end (pal/AlsaAudioDeviceService.h) at start.
    if (options.audio == nullptr)
        options.audio = utils::getAudioDeviceService();
    return std::make_shared<USBManagerImpl>(delegate, std::move(options));
}

// Creates the thread objects but does not start them; that happens in initialise, once the libusb
// context exists.
USBManagerImpl::USBManagerImpl(SystemDelegate* delegate, Options options)
    : USBManager(delegate)
    , backend(std::move(options.backend))
    , audio(std::move(options.audio))
    , timeouts(options.timeouts)
    , eventThread(std::make_unique<utils::Thread>("Pal USB Events"))
    , workerThread(std::make_unique<utils::Thread>("Pal USB Worker"))
{
}

USBManagerImpl::~USBManagerImpl()
{
    shutdown();
}

void USBManagerImpl::initialise()
{
    const Pal::syslog::Trace trace("Pal::USBManagerImpl::initialise()");
    // Set before the worker starts, because its loop ends as soon as it reads stopped.
    status = initialising;

    if (const int result = backend->init(&context); result < 0)
    {
        // A null context tells shutdown that there is nothing to deregister, interrupt or exit.
        context = nullptr;
        failUsb("Failed to initialise USB context: %d", "Failed to initialise USB context", result);
    }
    if (backend->hasCapability(LIBUSB_CAP_HAS_HOTPLUG) == 0)
    {
        Pal::syslog::error("System doesn't support hot plugging: %d", 0);
        throw std::runtime_error(std::string("libusb doesn't support hot plugging: ") + usb::errorName(0));
    }

    workerThread->start([this] { workThreadMain(); });
    // Must be true before the event thread starts, or its loop would end before the first round.
    eventLoopRunning = true;
    eventThread->start([this] { eventThreadMain(); });

    // The devices already attached are reported during this call, on this thread.
    int result = backend->hotplugRegisterCallback(context, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED,
        LIBUSB_HOTPLUG_ENUMERATE, vendorId, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        &USBManagerImpl::hotplugCallback, this, &arrivalCallback);
    if (result != 0 || arrivalCallback == 0)
        failUsb("Failed to register device arrival callback: %d", "Failed to register device arrival callback", result);

    // No enumeration flag here: devices already present are of interest as arrivals only.
    result = backend->hotplugRegisterCallback(context, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, 0, vendorId,
        LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, &USBManagerImpl::hotplugCallback, this, &removalCallback);
    if (result != 0 || removalCallback == 0)
        failUsb("Failed to register device removal callback: %d", "Failed to register device removal callback", result);

    // Attached devices are counted by vendor alone, so one that the delegate later rejects still
    // causes the wait; the worker's pass ends it either way.
    if (areDevicesConnected())
    {
        Pal::syslog::verbose("Devices are connected. Waiting until they're all initialised");
        // One pass is guaranteed even if no arrival was queued for them; a pass that fails ends
        // the wait as well, so start-up never waits for ever.
        workerThread->notify();
        while (status.load() == initialising)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    else
    {
        // Changes the status only if it is still initialising. A plain store could overwrite a
        // stopped set by a concurrent shutdown.
        int expected = initialising;
        status.compare_exchange_strong(expected, running);
    }
}

bool USBManagerImpl::areDevicesConnected()
{
    libusb_device** list = nullptr;
    const auto count = backend->getDeviceList(context, &list);
    if (count < 0)
    {
        Pal::syslog::error("Error getting libusb device list: %ld", static_cast<long>(count));
        throw std::runtime_error(std::string("Error getting libusb device list: ") + usb::errorName(int(count)));
    }
    bool connected = false;
    for (ssize_t i = 0; i < count && ! connected; ++i)
    {
        libusb_device_descriptor descriptor {};
        // A device whose descriptor cannot be read is passed over rather than failing the whole
        // search.
        if (backend->getDeviceDescriptor(list[i], &descriptor) == 0 && descriptor.idVendor == vendorId)
            connected = true;
    }
    // The 1 also drops the reference the list holds on each device, which is fine because only the
    // yes or no answer is kept.
    backend->freeDeviceList(list, 1);
    return connected;
}

// Runs inside libusb, where blocking device calls are not allowed, so it does no more than take a
// reference, queue the event and wake the worker. Each queued event owns exactly one reference,
// which whoever takes the event off the queue must drop.
int LIBUSB_CALL USBManagerImpl::hotplugCallback(
    libusb_context*, libusb_device* device, libusb_hotplug_event event, void* userData)
{
    auto* self = static_cast<USBManagerImpl*>(userData);
    const bool arrived = event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED;
    Pal::syslog::info(arrived ? "Device arrived notification from libusb" : "Device removed notification from libusb");
    // The library may free a device once its callbacks have returned; the queue keeps it.
    self->backend->refDevice(device);
    {
        std::lock_guard lock(self->queueMutex);
        self->hotplugQueue.push_back({ arrived ? HotplugEvent::arrived : HotplugEvent::removed, device });
    }
    self->workerThread->notify();
    // Zero keeps the callback registered for further events.
    return 0;
}

// Arrives on the event thread; waking the worker moves the exchanges and delegate calls off the
// thread that has to keep delivering USB events.
void USBManagerImpl::onDeviceSignallingInterrupt()
{
    workerThread->notify();
}

void USBManagerImpl::eventThreadMain()
{
    const Pal::syslog::Trace trace("Pal::USBManagerImpl::eventThreadMain()");
    while (eventLoopRunning.load())
    {
        try
        {
            // Splits milliseconds into seconds and microseconds: 2500 ms becomes 2 s and 500000
            // us. The timeout also bounds how long the loop can go without looking at its flag.
            timeval timeout {};
            timeout.tv_sec = static_cast<time_t>(timeouts.eventHandling.count() / 1000);
            timeout.tv_usec = static_cast<suseconds_t>((timeouts.eventHandling.count() % 1000) * 1000);
            if (const int result = backend->handleEventsTimeoutCompleted(context, &timeout, nullptr); result != 0)
                Pal::syslog::error("Error handling libusb events: %d", result);
        }
        catch (...)
        {
            Pal::syslog::error("Unknown error while handling libusb events");
        }
    }
}

void USBManagerImpl::workThreadMain()
{
    const Pal::syslog::Trace trace("Pal::USBManagerImpl::workThreadMain()");
    while (status.load() != stopped)
    {
        workerThread->wait();
        // Checked again after waking, because shutdown sets stopped and then notifies precisely to
        // end this wait.
        if (status.load() == stopped)
            break;
        runWorkerPass();
    }
}

// One pass handles the queued hotplug events in order and then the pending notifications, so a
// device that has just arrived can have its bits delivered in the same pass.
void USBManagerImpl::runWorkerPass()
{
    try
    {
        std::deque<HotplugEvent> events;
        {
            std::lock_guard lock(queueMutex);
            // Takes the whole queue at once, so the slow work of opening devices happens without
            // queueMutex and hotplugCallback is not held up by it.
            events.swap(hotplugQueue);
        }
        while (! events.empty())
        {
            const auto event = events.front();
            events.pop_front();
            try
            {
                if (event.kind == HotplugEvent::arrived)
                    deviceArrived(event.device);
                else
                    deviceRemoved(event.device);
            }
            catch (...)
            {
                // This event has already been popped, so its reference is dropped separately from
                // those of the events still waiting. The rethrow then ends the pass.
                backend->unrefDevice(event.device);
                for (const auto& rest : events)
                    backend->unrefDevice(rest.device);
                throw;
            }
            backend->unrefDevice(event.device);
        }

        {
            // The list stays locked while the delegates are called, so no device can be removed in
            // the middle of its notifications; getDevices on another thread waits that long.
            std::lock_guard lock(deviceListMutex);
            for (const auto& device : devices)
                if (device->hasNotificationsPending())
                    device->sendDeviceNotifications();
        }

        // Ends the wait in initialise after the first pass. On later passes the status is no
        // longer initialising and the exchange does nothing.
        int expected = initialising;
        status.compare_exchange_strong(expected, running);
    }
    catch (const std::exception&)
    {
        Pal::syslog::error("Unknown error on worker thread");
        // This pass does not count, but start-up must not wait for a next one that may never come.
        int expected = initialising;
        status.compare_exchange_strong(expected, running);
    }
}

// Puts a new device into service or leaves everything as it was. Failures to read the descriptor,
// open the device or initialise it are logged and not passed on, so one bad device does not stop
// the events queued behind it.
void USBManagerImpl::deviceArrived(libusb_device* libusbDevice)
{
    const Pal::syslog::Trace trace(
        Pal::syslog::format("Pal::USBManagerImpl::deviceArrived(0x%llx)", pointerValue(libusbDevice)));
    auto* delegate = getDelegate();

    libusb_device_descriptor descriptor {};
    if (const int result = backend->getDeviceDescriptor(libusbDevice, &descriptor); result < 0)
    {
        Pal::syslog::error("Error getting device descriptor: %d", result);
    }
    else if (isListed(libusbDevice))
    {
        // Reported both by the start-up enumeration and by an arrival event.
    }
    else if (delegate != nullptr && ! delegate->supportsUsbDevice(descriptor.idProduct))
    {
        Pal::syslog::verbose("0x%llx: Not supported device", pointerValue(libusbDevice));
    }
    else
    {
        libusb_device_handle* handle = nullptr;
        if (const int result = backend->open(libusbDevice, &handle); result < 0)
        {
            Pal::syslog::error("Error opening libusb device handle: %d", result);
        }
        else
        {
            // A second reference, held for as long as the device object is in service. The queue's
            // own reference is dropped by runWorkerPass when this method returns.
            backend->refDevice(libusbDevice);
            auto device = std::make_shared<USBDevice>(backend, handle, libusbDevice, this, audio, timeouts);
            try
            {
                // Held through initialisation, so getDevices cannot return in between. Leaving the
                // try block releases it, so the handler below runs without the lock.
                std::lock_guard lock(deviceListMutex);
                if (delegate != nullptr)
                    delegate->deviceAdded(device);
                // Comes after deviceAdded, so the delegate already knows the device when
                // initialisation starts, and before the list entry, so getDevices never returns a
                // device that failed to initialise.
                device->initialise();
                devices.push_back(device);
            }
            catch (const std::exception&)
            {
                // Shut down before the delegate hears of the removal, as on unplugging: once
                // told, the delegate may let go of the device delegate it installed.
                releaseDevice(device);
                if (delegate != nullptr)
                    delegate->deviceRemoved(device);
                Pal::syslog::error("Error creating device");
            }
        }
    }
}

// Takes deviceListMutex itself; deviceArrived calls it before locking the list. Devices are
// compared by libusb pointer, which stays unique because each listed device holds a reference.
bool USBManagerImpl::isListed(libusb_device* libusbDevice) const
{
    std::lock_guard lock(deviceListMutex);
    for (const auto& device : devices)
        if (device->getLibusbDevice() == libusbDevice)
            return true;
    return false;
}

// The order is fixed: shutdown still uses the open handle to release the interface, and the handle
// is closed before the device reference is given up. The list is left untouched, so the caller
// removes any entry itself.
void USBManagerImpl::releaseDevice(const std::shared_ptr<USBDevice>& device)
{
    device->shutdown();
    backend->close(device->getHandle());
    backend->unrefDevice(device->getLibusbDevice());
}

// A device that was never listed, for instance because the delegate did not support it, matches
// nothing and the call has no effect.
void USBManagerImpl::deviceRemoved(libusb_device* libusbDevice)
{
    const Pal::syslog::Trace trace(
        Pal::syslog::format("Pal::USBManagerImpl::deviceRemoved(0x%llx)", pointerValue(libusbDevice)));
    std::lock_guard lock(deviceListMutex);
    for (auto it = devices.begin(); it != devices.end();)
    {
        if ((*it)->getLibusbDevice() != libusbDevice)
        {
            ++it;
            continue;
        }
        // A copy of the shared pointer keeps the object alive after its list entry is erased.
        auto device = *it;
        // Shut down before the delegate is told, and the handle is closed only after both, so the
        // handle is still open while either of them runs.
        device->shutdown();
        if (auto* delegate = getDelegate())
            delegate->deviceRemoved(device);
        backend->close(device->getHandle());
        backend->unrefDevice(device->getLibusbDevice());
        it = devices.erase(it);
    }
}

// Takes things down in reverse order of dependence. A later call, such as the one from the
// destructor, returns at once because the status is already stopped.
void USBManagerImpl::shutdown()
{
    if (status.load() == stopped)
        return;
    const Pal::syslog::Trace trace("Pal::USBManagerImpl::shutdown()");

    // Set before the notification, so the worker finds it when it wakes and leaves its loop
    // instead of starting another pass.
    status = stopped;
    workerThread->notify();
    workerThread->stop();

    {
        std::lock_guard lock(deviceListMutex);
        // The worker has ended, so no device is being added meanwhile. The event thread still
        // runs, which lets libusb deliver the completion of transfers that are ended here. The
        // delegate gets no deviceRemoved call on this path.
        for (const auto& device : devices)
            releaseDevice(device);
        devices.clear();
    }
    if (context != nullptr)
    {
        // A handle of 0 means that registration never happened, as when initialise threw part way.
        if (arrivalCallback != 0)
            backend->hotplugDeregisterCallback(context, arrivalCallback);
        if (removalCallback != 0)
            backend->hotplugDeregisterCallback(context, removalCallback);
        arrivalCallback = removalCallback = 0;
    }

    // Woken at once rather than at the end of its current event wait.
    eventLoopRunning = false;
    if (context != nullptr)
        backend->interruptEventHandler(context);
    eventThread->stop();

    // Arrivals and removals that no worker will handle any more.
    {
        // Both callbacks are gone and the event thread has been stopped, so nothing adds to the
        // queue now; each leftover event still owns the reference taken in hotplugCallback.
        std::lock_guard lock(queueMutex);
        for (const auto& event : hotplugQueue)
            backend->unrefDevice(event.device);
        hotplugQueue.clear();
    }

    if (context != nullptr)
    {
        // Comes last, because handles must be closed and device references dropped before libusb
        // gives up its context.
        backend->exit(context);
        context = nullptr;
    }
}

// Returns a copy made under the lock, so the caller can walk it freely. Its pointers keep the
// objects alive, but a device in it may be shut down by the worker at any time.
std::vector<std::shared_ptr<USBDevice>> USBManagerImpl::getDevices() const
{
    std::lock_guard lock(deviceListMutex);
    return devices;
}

} // namespace Pal
