#include "vov/Vov.h"

#include "vov/device/KdpDevice.h"

#include "pal/DeviceDelegate.h"
#include "utils/Log.h"
#include "utils/TaskSequencer.h"
#include "utils/Vector.h"

#include <fmt/format.h>

#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace vov
{

// The registry's state. The tables are read and changed on the registry's sequencer alone;
// the pending mounts are changed on transport threads, under their own mutex.
class Vov::Implementation : public Pal::SystemDelegate, public std::enable_shared_from_this<Vov::Implementation>
{
public:
    // The delegate of a platform device until it mounts: it hands the device to the registry
    // and ignores every other report.
    class DevicePendingMount : public Pal::DeviceDelegate
    {
    public:
        DevicePendingMount(Implementation& registry, std::shared_ptr<Pal::Device> device)
            : registry(registry)
            , device(std::move(device))
        {
            this->device->setDelegate(this);
        }

        // A device that never mounted is detached, so a mount it reports later reaches no one.
        // Destroyed outside the registry's mutex: the detach waits for a mount running on another
        // thread, and that mount waits for the mutex.
        ~DevicePendingMount() override
        {
            std::shared_ptr<Pal::Device> unmounted;
            {
                std::lock_guard lock(registry.pendingMountsMutex);
                unmounted = std::move(device);
            }
            if (unmounted != nullptr)
                unmounted->setDelegate(nullptr);
        }

        // Under the registry's mutex, so a device is handed on once, either here or never.
        void mount() override
        {
            std::lock_guard lock(registry.pendingMountsMutex);
            if (auto mounted = std::move(device))
                registry.deviceMounted(std::move(mounted));
        }

    private:
        Implementation& registry;
        std::shared_ptr<Pal::Device> device;
    };

    Implementation(std::unique_ptr<DeviceSupport> support, Transport::DeviceBuilder builder)
        : deviceSupport(std::move(support))
        , buildDevice(std::move(builder))
        , registryThread(taskSequencer.push([] { return std::this_thread::get_id(); }).get())
    {
    }

    ~Implementation() override
    {
        // The last reference can go inside one of the registry's own tasks; waiting for a task
        // there would never end, so the list is cleared right here.
        if (std::this_thread::get_id() == registryThread)
            releaseDevices();
        else
            taskSequencer.push([this] { releaseDevices(); }).wait();
    }

    void deviceAdded(std::shared_ptr<Pal::Device> device) override
    {
        utils::log::info("vov", fmt::format("Device added ({})", fmt::ptr(device.get())));
        std::lock_guard lock(pendingMountsMutex);
        // A second report of the same device keeps the first pending mount: replacing it would
        // detach the device, and neither would hear its mount.
        if (pendingMounts.contains(device.get()))
            return;
        auto* const address = device.get();
        pendingMounts.emplace(address, std::make_unique<DevicePendingMount>(*this, std::move(device)));
    }

    void deviceRemoved(std::shared_ptr<Pal::Device> device) override
    {
        utils::log::info("vov", fmt::format("Device removed ({})", fmt::ptr(device.get())));
        std::unique_ptr<DevicePendingMount> pending;
        {
            std::lock_guard lock(pendingMountsMutex);
            if (auto entry = pendingMounts.extract(device.get()))
                pending = std::move(entry.mapped());
        }
        pending.reset();
        (void)taskSequencer.push(
            [this, address = device.get()]
            {
                const auto found = devicesByPlatformDevice.find(address);
                if (found == devicesByPlatformDevice.end())
                    return;
                const auto handle = found->second;
                devicesByPlatformDevice.erase(found);
                removeMatchingDevices(handle)();
            });
    }

    bool supportsUsb() override { return true; }

    bool supportsUsbDevice(std::uint32_t productId) override
    {
        if (deviceSupport->supportsUsbDeviceWithProductId(productId))
            return true;
        (void)taskSequencer.push(
            [weak = weak_from_this(), productId]
            {
                if (const auto self = weak.lock())
                {
                    self->unsupportedProductIds.insert(productId);
                    self->callListeners([&](Listener& l) { l.onUnsupportedDeviceConnected(productId); });
                }
            });
        return false;
    }

    void deviceMounted(std::shared_ptr<Pal::Device> device)
    {
        utils::log::info("vov", fmt::format("Device mounted ({})", fmt::ptr(device.get())));
        // A device whose build throws is neither listed nor announced; the exception goes with
        // the task's dropped result.
        (void)taskSequencer.push(
            [this, device = std::move(device)]
            {
                auto implementation = buildDevice(device);
                devicesByPlatformDevice.try_emplace(device.get(), Device(implementation));
                addDevice(std::move(implementation));
            });
    }

    void addDevice(std::shared_ptr<Device::Implementation> implementation)
    {
        devices.push_back(implementation);
        const Device handle(implementation);
        callListeners([&](Listener& l) { l.onVovDeviceConnected(handle); });
    }

    std::function<void()> removeMatchingDevices(Device handle)
    {
        return [weak = weak_from_this(), handle = std::move(handle)]
        {
            const auto self = weak.lock();
            if (self == nullptr)
                return;
            auto taken = utils::vector::take(self->devices,
                [&](const std::shared_ptr<Device::Implementation>& device) { return Device(device) == handle; });
            for (const auto& device : taken)
            {
                const Device gone(device);
                self->callListeners([&](Listener& l) { l.onVovDeviceDisconnected(gone); });
            }
            while (! taken.empty())
                taken.pop_back();
        };
    }

    std::vector<Device> getDevices() const
    {
        std::vector<Device> handles;
        handles.reserve(devices.size());
        for (const auto& device : devices)
            handles.emplace_back(device);
        return handles;
    }

    // Registry thread: every listener in registration order.
    template <typename Call>
    void callListeners(const Call& call)
    {
        for (std::size_t i = 0; i < listeners.size(); ++i)
            call(*listeners[i]);
    }

    void releaseDevices()
    {
        while (! devices.empty())
            devices.pop_back();
    }

    // Destroyed in reverse order: the transport goes first (its last removals are queued as
    // usual), then the policy, then the sequencer with the tasks that have not run, and only
    // then the pending mounts and the tables that those tasks use.
    std::vector<Listener*> listeners;
    std::vector<std::shared_ptr<Device::Implementation>> devices;
    std::unordered_set<unsigned int> unsupportedProductIds;
    std::unordered_map<Pal::Device*, Device> devicesByPlatformDevice;
    std::mutex pendingMountsMutex;
    std::unordered_map<Pal::Device*, std::unique_ptr<DevicePendingMount>> pendingMounts;
    utils::TaskSequencer taskSequencer { "VOV Task Sequencer" };
    std::unique_ptr<DeviceSupport> deviceSupport;
    Transport::DeviceBuilder buildDevice;
    const std::thread::id registryThread;
    std::shared_ptr<Pal::System> system;
};

namespace
{

Vov::Transport defaultTransport()
{
    return { [](Pal::SystemDelegate& delegate) { return Pal::System::createSystem(&delegate); },
        [](std::shared_ptr<Pal::Device> device) -> std::shared_ptr<Device::Implementation>
        { return std::make_shared<KdpDevice>(std::move(device)); } };
}

// Waits for a task of the registry. A sequencer that stopped first dropped the task: the
// registry is going, and the task would have found it gone.
template <typename T>
T waitFor(std::future<T> task, T whenDropped = {})
{
    try
    {
        return task.get();
    }
    catch (const std::future_error&)
    {
        return whenDropped;
    }
}

} // namespace

std::shared_ptr<Vov> Vov::create(std::unique_ptr<DeviceSupport> support)
{
    return std::make_shared<Vov>(std::move(support));
}

Vov::Vov(std::unique_ptr<DeviceSupport> support)
    : Vov(std::move(support), defaultTransport())
{
}

Vov::Vov(std::unique_ptr<DeviceSupport> support, Transport transport)
    : implementation(std::make_shared<Implementation>(std::move(support), std::move(transport.buildDevice)))
{
    implementation->system = transport.createSystem(*implementation);
}

Vov::~Vov() = default;

void Vov::addListener(Listener& listener) const
{
    implementation->taskSequencer
        .push(
            [weak = std::weak_ptr(implementation), &listener]
            {
                const auto self = weak.lock();
                if (self == nullptr)
                    return;
                self->listeners.push_back(&listener);
                for (const auto& handle : self->getDevices())
                    listener.onVovDeviceConnected(handle);
                for (const auto productId : self->unsupportedProductIds)
                    listener.onUnsupportedDeviceConnected(productId);
            })
        .wait();
}

void Vov::removeListener(Listener& listener) const
{
    implementation->taskSequencer
        .push(
            [weak = std::weak_ptr(implementation), &listener]
            {
                if (const auto self = weak.lock())
                    std::erase(self->listeners, &listener);
            })
        .wait();
}

std::unique_ptr<Vov::Discovery> Vov::createDiscovery(const std::function<void(const Device&)>& callback) const
{
    return std::make_unique<Discovery>(*this, callback);
}

void Vov::addVirtualDevice(std::unique_ptr<Device::Implementation> device)
{
    (void)implementation->taskSequencer.push(
        [self = implementation.get(), device = std::shared_ptr<Device::Implementation>(std::move(device))]
        { self->addDevice(device); });
}

void Vov::removeVirtualDevice(const Device& device)
{
    implementation->taskSequencer.push(implementation->removeMatchingDevices(device)).wait();
}

std::optional<Device> Vov::findMatchingDevice(const std::function<bool(const Device&)>& predicate) const
{
    return waitForMatchingDevice(predicate, std::chrono::seconds(0));
}

std::optional<Device> Vov::waitForMatchingDeviceFor(
    const std::function<bool(const Device&)>& predicate, std::chrono::nanoseconds timeout) const
{
    std::promise<std::optional<Device>> match;
    auto found = match.get_future();
    auto discovery = createDiscovery(
        [&](const Device& device)
        {
            if (! predicate(device))
                return;
            try
            {
                match.set_value(device);
            }
            catch (const std::future_error&)
            {
                // A later match: the first one stands.
            }
        });
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::optional<Device> result;
    if (found.wait_until(deadline) == std::future_status::ready)
        result = found.get();
    // Unregistered before the promise and the predicate go.
    discovery.reset();
    return result;
}

std::vector<Device> Vov::getConnectedDevices() const
{
    return waitFor(implementation->taskSequencer.push(
        [weak = std::weak_ptr(implementation)]
        {
            const auto self = weak.lock();
            return self != nullptr ? self->getDevices() : std::vector<Device> {};
        }));
}

utils::expected<void, utils::Error> Vov::resetDeviceAndWaitForDisconnect(
    Device& device, std::chrono::seconds timeout) const
{
    // Registered before anything is sent, so a disconnection during the reset is not missed.
    const DisconnectFuture disconnection(*this, device);
    const auto reset = device.reset().get();
    if (! reset)
        return reset;
    if (disconnection.waitUntil(std::chrono::steady_clock::now() + timeout))
        return {};
    return result::error("timed out waiting for disconnect");
}

Vov::Discovery::Discovery(const Vov& registry, const std::function<void(const Device&)>& callback)
    : registry(registry)
    , callback(callback)
{
    registry.addListener(*this);
}

Vov::Discovery::~Discovery()
{
    registry.removeListener(*this);
}

void Vov::Discovery::onVovDeviceConnected(const Device& device)
{
    callback(device);
}

DisconnectFuture::DisconnectFuture(const Vov& registry, const Device& device)
    : registry(registry)
    , device(device)
    , future(promise.get_future())
{
    registry.addListener(*this);
}

DisconnectFuture::~DisconnectFuture()
{
    registry.removeListener(*this);
}

void DisconnectFuture::onVovDeviceDisconnected(const Device& disconnected)
{
    if (fulfilled || ! (disconnected == device))
        return;
    promise.set_value();
    fulfilled = true;
}

bool DisconnectFuture::waitUntil(std::chrono::steady_clock::time_point deadline) const
{
    return future.wait_until(deadline) == std::future_status::ready;
}

} // namespace vov
