#pragma once

// The registry of the devices that the application can use: the transport's system delegate,
// which builds a protocol-backed device for every interface that mounts, plus the simulated
// devices added by hand. Every change of its state and every call of its listeners runs on its
// own sequencer, "VOV Task Sequencer".

#include "vov/Device.h"
#include "vov/DeviceSupport.h"

#include "pal/Device.h"
#include "pal/System.h"
#include "pal/SystemDelegate.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace vov
{

// Operations that wait for the registry's sequencer must never be called from a registry
// listener's callback, which runs on that sequencer.
class Vov : public std::enable_shared_from_this<Vov>
{
public:
    class Implementation;
    class Listener;
    class Discovery;

    // How the registry reaches the transport, replaceable by tests: the system made with the
    // registry as its delegate, and the device built for a platform device once it has mounted.
    struct Transport
    {
        using SystemFactory = std::function<std::shared_ptr<Pal::System>(Pal::SystemDelegate&)>;
        using DeviceBuilder = std::function<std::shared_ptr<Device::Implementation>(std::shared_ptr<Pal::Device>)>;

        SystemFactory createSystem;
        DeviceBuilder buildDevice;
    };

    static std::shared_ptr<Vov> create(std::unique_ptr<DeviceSupport> support);

    explicit Vov(std::unique_ptr<DeviceSupport> support);
    Vov(std::unique_ptr<DeviceSupport> support, Transport transport);
    // Drops every device without telling the listeners, whose owners remove them first.
    ~Vov();

    Vov(const Vov&) = delete;
    Vov& operator=(const Vov&) = delete;

    // Returns once the listener has heard of every connected device, in connection order, and
    // of every refused product.
    void addListener(Listener& listener) const;
    // Removes every registration of the listener; it is never called after this returns.
    void removeListener(Listener& listener) const;
    std::unique_ptr<Discovery> createDiscovery(const std::function<void(const Device&)>& callback) const;

    // Returns at once; the device is announced once the registry's sequencer gets to it.
    void addVirtualDevice(std::unique_ptr<Device::Implementation> device);
    // Returns once every listed device equal to the handle has been removed and announced.
    void removeVirtualDevice(const Device& device);

    // The first connected device that satisfies the predicate, evaluated on the registry's thread.
    std::optional<Device> findMatchingDevice(const std::function<bool(const Device&)>& predicate) const;
    // The same, also waiting for devices that connect within the time-out.
    template <typename Rep, typename Period>
    std::optional<Device> waitForMatchingDevice(
        const std::function<bool(const Device&)>& predicate, const std::chrono::duration<Rep, Period>& timeout) const
    {
        return waitForMatchingDeviceFor(predicate, std::chrono::duration_cast<std::chrono::nanoseconds>(timeout));
    }

    std::vector<Device> getConnectedDevices() const;

    // Resets the device and waits until the registry announces that it has gone: the reset's
    // own error, or "timed out waiting for disconnect".
    utils::expected<void, utils::Error> resetDeviceAndWaitForDisconnect(
        Device& device, std::chrono::seconds timeout) const;

private:
    std::optional<Device> waitForMatchingDeviceFor(
        const std::function<bool(const Device&)>& predicate, std::chrono::nanoseconds timeout) const;

    std::shared_ptr<Implementation> implementation;
};

// Called on the registry's thread; callbacks return promptly and hand work to another thread.
class Vov::Listener
{
public:
    virtual ~Listener() = default;
    virtual void onVovDeviceConnected(const Device& device) = 0;
    virtual void onVovDeviceDisconnected(const Device&) { }
    virtual void onUnsupportedDeviceConnected(unsigned int /*productId*/) { }
};

// Hands every connected device to a callback while it lives: registered (waiting) when made,
// so the callback has seen the devices already connected, and removed (waiting) when destroyed.
class Vov::Discovery : public Vov::Listener
{
public:
    Discovery(const Vov& registry, const std::function<void(const Device&)>& callback);
    ~Discovery() override;

    void onVovDeviceConnected(const Device& device) override;

private:
    const Vov& registry;
    const std::function<void(const Device&)> callback;
};

// Becomes ready when the registry announces that the watched device has gone. Registered
// (waiting) when made, removed (waiting) before its promise goes.
class DisconnectFuture : public Vov::Listener
{
public:
    DisconnectFuture(const Vov& registry, const Device& device);
    ~DisconnectFuture() override;

    void onVovDeviceConnected(const Device&) override { }
    void onVovDeviceDisconnected(const Device& disconnected) override;

    // Whether the disconnection was announced before the deadline.
    bool waitUntil(std::chrono::steady_clock::time_point deadline) const;

private:
    const Vov& registry;
    const Device& device;
    std::promise<void> promise;
    std::future<void> future;
    // Registry thread only.
    bool fulfilled = false;
};

} // namespace vov
