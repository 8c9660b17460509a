#include "vov/Device.h"

#include "utils/Debug.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace vov
{

template class DeviceInterface<AsyncResult>;

namespace
{

// Identity comes from a counter rather than the implementation's address: a device built where
// a destroyed one lived must not be taken for it.
std::uint64_t takeNextIdentity() noexcept
{
    static std::atomic<std::uint64_t> next { 1 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::size_t identityOf(const std::weak_ptr<Device::Implementation>& implementation) noexcept
{
    const auto strong = implementation.lock();
    return strong != nullptr ? static_cast<std::size_t>(strong->getIdentity()) : 0;
}

std::weak_ptr<DeviceListeners> listenersOf(const std::weak_ptr<Device::Implementation>& implementation) noexcept
{
    const auto strong = implementation.lock();
    return strong != nullptr ? strong->getListeners() : std::weak_ptr<DeviceListeners> {};
}

// Waits for a registration task. A sequencer that stops first discards the task, which
// releases the wait with a broken promise: the registration then simply did not happen.
void waitFor(std::future<void> registration)
{
    registration.wait();
}

} // namespace

Device::Device(std::weak_ptr<Implementation> implementation)
    : identity(identityOf(implementation))
    , implementation(std::move(implementation))
    , listeners(listenersOf(this->implementation))
{
}

Device::Device(const Device& other)
    : identity(other.identity)
    , implementation(other.implementation)
    , listeners(other.listeners)
{
}

Device::Device(Device&& other) noexcept
    : identity(other.identity)
    , addedListeners(std::exchange(other.addedListeners, {}))
    , implementation(std::move(other.implementation))
    , listeners(std::move(other.listeners))
{
}

Device& Device::operator=(const Device& other)
{
    if (this == &other)
        return *this;
    // Leaving and rejoining the same device would drop the listeners registered through this
    // handle while it keeps them in its own list: later reports would reach nobody.
    if (identity != other.identity)
        leaveDevice();
    identity = other.identity;
    implementation = other.implementation;
    listeners = other.listeners;
    return *this;
}

Device& Device::operator=(Device&& other) noexcept
{
    if (this == &other)
        return *this;
    if (identity != other.identity)
        leaveDevice();
    identity = other.identity;
    auto brought = std::exchange(other.addedListeners, {});
    addedListeners.insert(addedListeners.end(), brought.begin(), brought.end());
    implementation = std::move(other.implementation);
    listeners = std::move(other.listeners);
    return *this;
}

void Device::leaveDevice() noexcept
{
    const auto added = std::exchange(addedListeners, {});
    // Not through the implementation: it cannot be locked once its teardown has begun, while its
    // sequencer may still deliver what was queued before.
    if (const auto strong = listeners.lock())
        for (auto* listener : added)
            strong->remove(*listener);
}

Device::~Device()
{
    leaveDevice();
}

bool Device::isCallerOnDeviceSequencer() const noexcept
{
    const auto strong = implementation.lock();
    return strong != nullptr && strong->getTaskSequencer().isCurrentThread();
}

void Device::addListener(DeviceListener& listener) const
{
    addedListeners.push_back(&listener);
    if (const auto strong = implementation.lock())
        strong->addListener(listener);
}

void Device::removeListener(DeviceListener& listener) const
{
    std::erase(addedListeners, &listener);
    if (const auto strong = listeners.lock())
        strong->remove(listener);
}

void DeviceListeners::add(DeviceListener& listener)
{
    const std::lock_guard lock(mutex);
    list.add(listener);
}

void DeviceListeners::remove(const DeviceListener& listener)
{
    const std::lock_guard lock(mutex);
    list.remove(listener);
}

// The edge of one listener's call: the listeners after it must still hear the report.
void DeviceListeners::callLogged(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        utils::log::error("Device", fmt::format("A device listener threw: {}", e.what()));
    }
    catch (...)
    {
        utils::log::error("Device", "A device listener threw a non-standard exception");
    }
}

Device::Implementation::Notifier::Notifier(std::string sequencerName)
    : listeners(std::make_shared<DeviceListeners>())
    , sequencer(std::move(sequencerName))
{
}

Device::Implementation::Implementation(std::string sequencerName)
    : identity(takeNextIdentity())
    , notifier(std::make_shared<Notifier>(std::move(sequencerName)))
{
}

Device::Implementation::~Implementation() = default;

const utils::TaskSequencer& Device::Implementation::getTaskSequencer() const noexcept
{
    return notifier->sequencer;
}

void Device::Implementation::assertOnOwnSequencer([[maybe_unused]] utils::source_location location) const noexcept
{
#ifndef NDEBUG
    utils::assertTrue(getTaskSequencer().isCurrentThread(), location);
#endif
}

std::weak_ptr<DeviceListeners> Device::Implementation::getListeners() const noexcept
{
    return notifier->listeners;
}

void Device::Implementation::addListener(DeviceListener& listener) const
{
    // Waiting for a task of its own sequencer would wait forever.
    if (getTaskSequencer().isCurrentThread())
        notifier->listeners->add(listener);
    else
        waitFor(getTaskSequencer().push([list = notifier->listeners, &listener] { list->add(listener); }));
}

void Device::Implementation::removeListener(DeviceListener& listener) const
{
    notifier->listeners->remove(listener);
}

} // namespace vov
