#include "testsupport/ScriptedUsbBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testsupport
{

struct ScriptedUsbBackend::Device
{
    DeviceId id = 0;
    ScriptedUsbDescription description;
    ScriptedControlHandler handler;
    bool detached = false;
    int references = 0;
    int claimResult = 0;
    int openResult = 0;
    int descriptorResult = 0;
    int configuration = 1;
    std::map<int, const Handle*> claims;
    std::deque<std::uint32_t> words;
    std::uint64_t wordsRaised = 0;
    std::uint64_t wordsCompleted = 0;
};

struct ScriptedUsbBackend::Handle
{
    Device* device = nullptr;
};

struct ScriptedUsbBackend::Hotplug
{
    libusb_hotplug_callback_handle handle = 0;
    int events = 0;
    int vendorId = LIBUSB_HOTPLUG_MATCH_ANY;
    libusb_context* context = nullptr;
    libusb_hotplug_callback_fn callback = nullptr;
    void* userData = nullptr;
};

struct ScriptedUsbBackend::ConfigHolder
{
    libusb_config_descriptor config {};
    std::vector<libusb_interface> interfaces;
    std::vector<libusb_interface_descriptor> settings;
    std::vector<std::vector<libusb_endpoint_descriptor>> endpoints;
};

namespace
{

enum StringIndex : std::uint8_t
{
    manufacturerString = 1,
    productString = 2,
    serialString = 3,
};

} // namespace

ScriptedUsbBackend::ScriptedUsbBackend()
    : thread([this] { run(); })
{
}

ScriptedUsbBackend::~ScriptedUsbBackend()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    jobsChanged.notify_all();
    thread.join();
    for (auto* transfer : transfers)
        std::free(transfer);
}

// ---- the backend's own thread --------------------------------------------------------------

void ScriptedUsbBackend::post(std::function<void()> job)
{
    jobs.push_back(std::move(job));
    jobsChanged.notify_all();
}

void ScriptedUsbBackend::run()
{
    std::unique_lock lock(mutex);
    for (;;)
    {
        jobsChanged.wait(lock, [&] { return stopping || ! jobs.empty(); });
        if (jobs.empty())
            return;
        auto job = std::move(jobs.front());
        jobs.pop_front();
        ++jobsRunning;
        lock.unlock();
        job();
        lock.lock();
        --jobsRunning;
        ++jobsDone;
        jobsChanged.notify_all();
    }
}

void ScriptedUsbBackend::drain()
{
    std::unique_lock lock(mutex);
    jobsChanged.wait(lock, [&] { return jobs.empty() && jobsRunning == 0; });
}

void ScriptedUsbBackend::completeLocked(libusb_transfer* transfer, int status, int length)
{
    post(
        [transfer, status, length]
        {
            transfer->status = static_cast<libusb_transfer_status>(status);
            transfer->actual_length = length;
            transfer->callback(transfer);
        });
}

void ScriptedUsbBackend::deliverInterruptsLocked(Device& device)
{
    while (! device.words.empty())
    {
        auto it = std::find_if(
            submitted.begin(), submitted.end(), [&](const auto& entry) { return entry.second->device == &device; });
        if (it == submitted.end())
            return;
        auto* transfer = it->first;
        submitted.erase(it);
        const auto word = device.words.front();
        device.words.pop_front();
        const int length = std::min(transfer->length, 8);
        std::memset(transfer->buffer, 0, std::size_t(transfer->length));
        for (int i = 0; i < std::min(length, 4); ++i)
            transfer->buffer[i] = static_cast<unsigned char>(word >> (8 * i));
        post(
            [this, transfer, length, d = &device]
            {
                transfer->status = LIBUSB_TRANSFER_COMPLETED;
                transfer->actual_length = length;
                transfer->callback(transfer);
                std::lock_guard lock(mutex);
                ++d->wordsCompleted;
            });
    }
}

void ScriptedUsbBackend::notifyHotplug(
    Device& device, libusb_hotplug_event event, const std::set<libusb_hotplug_callback_handle>& audience)
{
    std::lock_guard hotplugLock(hotplugMutex);
    auto registered = hotplugs;
    for (const auto& h : registered)
    {
        // Like the library, an event reaches the callbacks registered when it happened.
        if (! audience.contains(h.handle))
            continue;
        if ((h.events & event) == 0)
            continue;
        if (h.vendorId != LIBUSB_HOTPLUG_MATCH_ANY && h.vendorId != device.description.vendorId)
            continue;
        if (h.callback(h.context, reinterpret_cast<libusb_device*>(&device), event, h.userData) != 0)
            std::erase_if(hotplugs, [&](const Hotplug& other) { return other.handle == h.handle; });
    }
}

std::set<libusb_hotplug_callback_handle> ScriptedUsbBackend::hotplugAudience()
{
    std::lock_guard hotplugLock(hotplugMutex);
    std::set<libusb_hotplug_callback_handle> audience;
    for (const auto& h : hotplugs)
        audience.insert(h.handle);
    return audience;
}

// ---- test controls -------------------------------------------------------------------------

ScriptedUsbBackend::Device& ScriptedUsbBackend::findLocked(DeviceId id) const
{
    for (const auto& d : devices)
        if (d->id == id)
            return *d;
    throw std::logic_error("unknown scripted USB device id");
}

libusb_device* ScriptedUsbBackend::devicePointer(DeviceId id) const
{
    std::lock_guard lock(mutex);
    return reinterpret_cast<libusb_device*>(&findLocked(id));
}

ScriptedUsbBackend::Device* ScriptedUsbBackend::deviceOf(libusb_device* device) const
{
    auto* d = reinterpret_cast<Device*>(device);
    for (const auto& known : devices)
        if (known.get() == d)
            return d;
    throw std::logic_error("unknown scripted USB device");
}

ScriptedUsbBackend::Handle* ScriptedUsbBackend::handleOf(libusb_device_handle* handle) const
{
    auto* h = reinterpret_cast<Handle*>(handle);
    for (const auto& known : handles)
        if (known.get() == h)
            return h;
    throw std::logic_error("unknown or closed scripted USB handle");
}

ScriptedUsbBackend::DeviceId ScriptedUsbBackend::attach(
    const ScriptedUsbDescription& description, ScriptedControlHandler handler)
{
    // Read before the bus lock: registration takes the two locks the other way round.
    auto audience = hotplugAudience();
    std::lock_guard lock(mutex);
    auto d = std::make_unique<Device>();
    d->id = int(devices.size()) + 1;
    d->description = description;
    d->handler = std::move(handler);
    d->configuration = description.configuration;
    auto* device = d.get();
    devices.push_back(std::move(d));
    post([this, device, audience = std::move(audience)]
        { notifyHotplug(*device, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, audience); });
    return device->id;
}

void ScriptedUsbBackend::detach(DeviceId id)
{
    auto audience = hotplugAudience();
    std::lock_guard lock(mutex);
    auto& device = findLocked(id);
    device.detached = true;
    for (auto it = submitted.begin(); it != submitted.end();)
    {
        if (it->second->device == &device)
        {
            completeLocked(it->first, LIBUSB_TRANSFER_NO_DEVICE, 0);
            it = submitted.erase(it);
        }
        else
        {
            ++it;
        }
    }
    post([this, d = &device, audience = std::move(audience)]
        { notifyHotplug(*d, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, audience); });
}

void ScriptedUsbBackend::raiseInterrupt(DeviceId id, std::uint32_t word, bool waitUntilDelivered)
{
    std::unique_lock lock(mutex);
    auto& device = findLocked(id);
    if (device.detached)
        return;
    device.words.push_back(word);
    const auto number = ++device.wordsRaised;
    deliverInterruptsLocked(device);
    if (waitUntilDelivered)
        jobsChanged.wait_for(lock, std::chrono::seconds(10), [&] { return device.wordsCompleted >= number; });
}

void ScriptedUsbBackend::setContextFailure(int error)
{
    std::lock_guard lock(mutex);
    contextFailure = error;
}

void ScriptedUsbBackend::setHotplugSupported(bool supported)
{
    std::lock_guard lock(mutex);
    hotplugSupported = supported;
}

void ScriptedUsbBackend::setClaimResult(DeviceId id, int error)
{
    std::lock_guard lock(mutex);
    findLocked(id).claimResult = error;
}

void ScriptedUsbBackend::setOpenResult(DeviceId id, int error)
{
    std::lock_guard lock(mutex);
    findLocked(id).openResult = error;
}

void ScriptedUsbBackend::setDescriptorResult(DeviceId id, int error)
{
    std::lock_guard lock(mutex);
    findLocked(id).descriptorResult = error;
}

int ScriptedUsbBackend::openHandles() const
{
    std::lock_guard lock(mutex);
    return int(handles.size());
}

int ScriptedUsbBackend::deviceReferences(DeviceId id) const
{
    std::lock_guard lock(mutex);
    return findLocked(id).references;
}

int ScriptedUsbBackend::outstandingTransfers() const
{
    std::lock_guard lock(mutex);
    return int(transfers.size());
}

bool ScriptedUsbBackend::isClaimed(DeviceId id, int interfaceNumber) const
{
    std::lock_guard lock(mutex);
    return findLocked(id).claims.contains(interfaceNumber);
}

int ScriptedUsbBackend::eventHandlingCalls() const
{
    std::lock_guard lock(eventsMutex);
    return eventCalls;
}

int ScriptedUsbBackend::liveContexts() const
{
    std::lock_guard lock(mutex);
    return contexts;
}

// ---- Pal::usb::Backend ---------------------------------------------------------------------

int ScriptedUsbBackend::init(libusb_context** context)
{
    std::lock_guard lock(mutex);
    if (contextFailure != 0)
        return contextFailure;
    ++contexts;
    *context = reinterpret_cast<libusb_context*>(this);
    return 0;
}

void ScriptedUsbBackend::exit(libusb_context*)
{
    std::lock_guard lock(mutex);
    --contexts;
}

int ScriptedUsbBackend::hasCapability(std::uint32_t capability)
{
    std::lock_guard lock(mutex);
    return capability == LIBUSB_CAP_HAS_HOTPLUG ? int(hotplugSupported) : 0;
}

int ScriptedUsbBackend::hotplugRegisterCallback(libusb_context* context, int events, int flags, int vendorId, int, int,
    libusb_hotplug_callback_fn callback, void* userData, libusb_hotplug_callback_handle* handle)
{
    std::lock_guard hotplugLock(hotplugMutex);
    Hotplug h;
    h.handle = nextHotplugHandle++;
    h.events = events;
    h.vendorId = vendorId;
    h.context = context;
    h.callback = callback;
    h.userData = userData;
    hotplugs.push_back(h);
    if (handle != nullptr)
        *handle = h.handle;

    if ((flags & LIBUSB_HOTPLUG_ENUMERATE) != 0 && (events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED) != 0)
    {
        // Like the library: devices already attached are reported on the registering thread.
        std::vector<Device*> present;
        {
            std::lock_guard lock(mutex);
            for (const auto& d : devices)
                if (! d->detached && (vendorId == LIBUSB_HOTPLUG_MATCH_ANY || vendorId == d->description.vendorId))
                    present.push_back(d.get());
        }
        for (auto* d : present)
            if (callback(context, reinterpret_cast<libusb_device*>(d), LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, userData)
                != 0)
            {
                std::erase_if(hotplugs, [&](const Hotplug& other) { return other.handle == h.handle; });
                break;
            }
    }
    return 0;
}

void ScriptedUsbBackend::hotplugDeregisterCallback(libusb_context*, libusb_hotplug_callback_handle handle)
{
    {
        std::lock_guard hotplugLock(hotplugMutex);
        std::erase_if(hotplugs, [&](const Hotplug& h) { return h.handle == handle; });
    }
    // The library wakes its event handler when a callback goes.
    interruptEventHandler(nullptr);
}

int ScriptedUsbBackend::handleEventsTimeoutCompleted(libusb_context*, timeval* timeout, int*)
{
    std::unique_lock lock(eventsMutex);
    ++eventCalls;
    const auto wait = std::chrono::seconds(timeout != nullptr ? timeout->tv_sec : 60)
        + std::chrono::microseconds(timeout != nullptr ? timeout->tv_usec : 0);
    eventsChanged.wait_for(lock, wait, [&] { return eventsInterrupted; });
    eventsInterrupted = false;
    return 0;
}

void ScriptedUsbBackend::interruptEventHandler(libusb_context*)
{
    std::lock_guard lock(eventsMutex);
    eventsInterrupted = true;
    eventsChanged.notify_all();
}

ssize_t ScriptedUsbBackend::getDeviceList(libusb_context*, libusb_device*** list)
{
    std::lock_guard lock(mutex);
    std::vector<Device*> present;
    for (const auto& d : devices)
        if (! d->detached)
            present.push_back(d.get());
    auto** result = static_cast<libusb_device**>(std::calloc(present.size() + 1, sizeof(libusb_device*)));
    for (std::size_t i = 0; i < present.size(); ++i)
    {
        ++present[i]->references;
        result[i] = reinterpret_cast<libusb_device*>(present[i]);
    }
    *list = result;
    return ssize_t(present.size());
}

void ScriptedUsbBackend::freeDeviceList(libusb_device** list, int unrefDevices)
{
    if (list == nullptr)
        return;
    if (unrefDevices != 0)
        for (auto** d = list; *d != nullptr; ++d)
            unrefDevice(*d);
    std::free(list);
}

libusb_device* ScriptedUsbBackend::refDevice(libusb_device* device)
{
    std::lock_guard lock(mutex);
    ++deviceOf(device)->references;
    return device;
}

void ScriptedUsbBackend::unrefDevice(libusb_device* device)
{
    std::lock_guard lock(mutex);
    auto* d = deviceOf(device);
    if (d->references <= 0)
        throw std::logic_error("scripted USB device released more often than referenced");
    --d->references;
}

int ScriptedUsbBackend::getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor)
{
    std::lock_guard lock(mutex);
    auto* d = deviceOf(device);
    if (d->descriptorResult != 0)
        return d->descriptorResult;
    *descriptor = {};
    descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor->bcdUSB = 0x0200;
    descriptor->idVendor = d->description.vendorId;
    descriptor->idProduct = d->description.productId;
    descriptor->iManufacturer = d->description.manufacturer.empty() ? 0 : manufacturerString;
    descriptor->iProduct = d->description.product.empty() ? 0 : productString;
    descriptor->iSerialNumber = d->description.serialNumber.empty() ? 0 : serialString;
    descriptor->bNumConfigurations = 1;
    return 0;
}

int ScriptedUsbBackend::getActiveConfigDescriptor(libusb_device* device, libusb_config_descriptor** config)
{
    std::lock_guard lock(mutex);
    auto* d = deviceOf(device);
    if (d->detached)
        return LIBUSB_ERROR_NO_DEVICE;
    if (d->configuration == 0)
        return LIBUSB_ERROR_NOT_FOUND;

    auto holder = std::make_unique<ConfigHolder>();
    const auto& interfaces = d->description.interfaces;
    holder->settings.resize(interfaces.size());
    holder->interfaces.resize(interfaces.size());
    holder->endpoints.resize(interfaces.size());
    for (std::size_t i = 0; i < interfaces.size(); ++i)
    {
        for (auto address : interfaces[i].endpoints)
        {
            libusb_endpoint_descriptor endpoint {};
            endpoint.bLength = LIBUSB_DT_ENDPOINT_SIZE;
            endpoint.bDescriptorType = LIBUSB_DT_ENDPOINT;
            endpoint.bEndpointAddress = address;
            endpoint.bmAttributes = LIBUSB_TRANSFER_TYPE_INTERRUPT;
            endpoint.wMaxPacketSize = 8;
            holder->endpoints[i].push_back(endpoint);
        }
        auto& setting = holder->settings[i];
        setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
        setting.bDescriptorType = LIBUSB_DT_INTERFACE;
        setting.bInterfaceNumber = std::uint8_t(i);
        setting.bNumEndpoints = std::uint8_t(interfaces[i].endpoints.size());
        setting.bInterfaceClass = interfaces[i].interfaceClass;
        setting.bInterfaceSubClass = interfaces[i].interfaceSubClass;
        setting.endpoint = holder->endpoints[i].data();
        holder->interfaces[i].altsetting = &setting;
        holder->interfaces[i].num_altsetting = 1;
    }
    holder->config.bLength = LIBUSB_DT_CONFIG_SIZE;
    holder->config.bDescriptorType = LIBUSB_DT_CONFIG;
    holder->config.bNumInterfaces = std::uint8_t(interfaces.size());
    holder->config.bConfigurationValue = std::uint8_t(d->configuration);
    holder->config.interface = holder->interfaces.data();
    *config = &holder->config;
    configs.emplace(&holder->config, std::move(holder));
    return 0;
}

void ScriptedUsbBackend::freeConfigDescriptor(libusb_config_descriptor* config)
{
    std::lock_guard lock(mutex);
    configs.erase(config);
}

int ScriptedUsbBackend::open(libusb_device* device, libusb_device_handle** handle)
{
    std::lock_guard lock(mutex);
    auto* d = deviceOf(device);
    if (d->detached)
        return LIBUSB_ERROR_NO_DEVICE;
    if (d->openResult != 0)
        return d->openResult;
    auto h = std::make_unique<Handle>();
    h->device = d;
    ++d->references; // an open handle keeps its device, as in the library
    *handle = reinterpret_cast<libusb_device_handle*>(h.get());
    handles.insert(std::move(h));
    return 0;
}

void ScriptedUsbBackend::close(libusb_device_handle* handle)
{
    std::lock_guard lock(mutex);
    auto* h = handleOf(handle);
    for (auto it = h->device->claims.begin(); it != h->device->claims.end();)
        it = it->second == h ? h->device->claims.erase(it) : std::next(it);
    --h->device->references;
    std::erase_if(handles, [&](const auto& known) { return known.get() == h; });
}

int ScriptedUsbBackend::getStringDescriptorAscii(
    libusb_device_handle* handle, std::uint8_t index, unsigned char* data, int length)
{
    std::lock_guard lock(mutex);
    auto* h = handleOf(handle);
    if (h->device->detached)
        return LIBUSB_ERROR_NO_DEVICE;
    const auto& description = h->device->description;
    const std::string* text = nullptr;
    switch (index)
    {
        case manufacturerString:
            text = &description.manufacturer;
            break;
        case productString:
            text = &description.product;
            break;
        case serialString:
            text = &description.serialNumber;
            break;
        default:
            return LIBUSB_ERROR_INVALID_PARAM;
    }
    if (length <= 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    const int n = std::min(int(text->size()), length - 1);
    std::memcpy(data, text->data(), std::size_t(n));
    data[n] = 0;
    return n;
}

int ScriptedUsbBackend::getConfiguration(libusb_device_handle* handle, int* configuration)
{
    std::lock_guard lock(mutex);
    auto* h = handleOf(handle);
    if (h->device->detached)
        return LIBUSB_ERROR_NO_DEVICE;
    *configuration = h->device->configuration;
    return 0;
}

int ScriptedUsbBackend::setConfiguration(libusb_device_handle* handle, int configuration)
{
    std::lock_guard lock(mutex);
    auto* h = handleOf(handle);
    if (h->device->detached)
        return LIBUSB_ERROR_NO_DEVICE;
    h->device->configuration = configuration;
    return 0;
}

int ScriptedUsbBackend::claimInterface(libusb_device_handle* handle, int interfaceNumber)
{
    std::lock_guard lock(mutex);
    auto* h = handleOf(handle);
    if (h->device->detached)
        return LIBUSB_ERROR_NO_DEVICE;
    if (h->device->claimResult != 0)
        return h->device->claimResult;
    const auto it = h->device->claims.find(interfaceNumber);
    if (it != h->device->claims.end() && it->second != h)
        return LIBUSB_ERROR_BUSY;
    h->device->claims[interfaceNumber] = h;
    return 0;
}

int ScriptedUsbBackend::releaseInterface(libusb_device_handle* handle, int interfaceNumber)
{
    std::lock_guard lock(mutex);
    auto* h = handleOf(handle);
    const auto it = h->device->claims.find(interfaceNumber);
    if (it == h->device->claims.end() || it->second != h)
        return LIBUSB_ERROR_NOT_FOUND;
    h->device->claims.erase(it);
    return h->device->detached ? LIBUSB_ERROR_NO_DEVICE : 0;
}

int ScriptedUsbBackend::controlTransfer(libusb_device_handle* handle, std::uint8_t requestType, std::uint8_t request,
    std::uint16_t value, std::uint16_t index, unsigned char* data, std::uint16_t length, unsigned int)
{
    ScriptedControlHandler handler;
    {
        std::lock_guard lock(mutex);
        auto* h = handleOf(handle);
        if (h->device->detached)
            return LIBUSB_ERROR_NO_DEVICE;
        handler = h->device->handler;
    }
    if (! handler)
        return LIBUSB_ERROR_PIPE;
    const ControlSetup setup { requestType, request, value, index };
    return handler(setup, std::span<unsigned char>(data, data != nullptr ? length : 0));
}

libusb_transfer* ScriptedUsbBackend::allocTransfer(int)
{
    auto* transfer = static_cast<libusb_transfer*>(std::calloc(1, sizeof(libusb_transfer)));
    std::lock_guard lock(mutex);
    transfers.insert(transfer);
    return transfer;
}

int ScriptedUsbBackend::submitTransfer(libusb_transfer* transfer)
{
    std::lock_guard lock(mutex);
    if (! transfers.contains(transfer))
        throw std::logic_error("submit of an unknown scripted USB transfer");
    if (submitted.contains(transfer))
        return LIBUSB_ERROR_BUSY;
    auto* h = handleOf(transfer->dev_handle);
    if (h->device->detached)
        return LIBUSB_ERROR_NO_DEVICE;
    if (transfer->type != LIBUSB_TRANSFER_TYPE_INTERRUPT || (transfer->endpoint & LIBUSB_ENDPOINT_IN) == 0)
        return LIBUSB_ERROR_NOT_SUPPORTED;
    submitted.emplace(transfer, h);
    deliverInterruptsLocked(*h->device);
    return 0;
}

int ScriptedUsbBackend::cancelTransfer(libusb_transfer* transfer)
{
    std::lock_guard lock(mutex);
    const auto it = submitted.find(transfer);
    if (it == submitted.end())
        return LIBUSB_ERROR_NOT_FOUND;
    submitted.erase(it);
    completeLocked(transfer, LIBUSB_TRANSFER_CANCELLED, 0);
    return 0;
}

void ScriptedUsbBackend::freeTransfer(libusb_transfer* transfer)
{
    if (transfer == nullptr)
        return;
    {
        std::lock_guard lock(mutex);
        if (submitted.contains(transfer))
            throw std::logic_error("free of a scripted USB transfer that is still outstanding");
        if (transfers.erase(transfer) == 0)
            throw std::logic_error("free of an unknown scripted USB transfer");
    }
    std::free(transfer);
}

} // namespace testsupport
