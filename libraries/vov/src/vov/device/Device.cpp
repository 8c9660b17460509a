#include "vov/Device.h"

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
{
}

Device::Device(const Device& other)
    : identity(other.identity)
    , implementation(other.implementation)
{
}

Device::Device(Device&& other) noexcept
    : identity(other.identity)
    , addedListeners(std::exchange(other.addedListeners, {}))
    , implementation(std::move(other.implementation))
{
}

Device& Device::operator=(const Device& other)
{
    if (this != &other)
    {
        leaveDevice();
        identity = other.identity;
        implementation = other.implementation;
    }
    return *this;
}

Device& Device::operator=(Device&& other) noexcept
{
    if (this != &other)
    {
        leaveDevice();
        identity = other.identity;
        addedListeners = std::exchange(other.addedListeners, {});
        implementation = std::move(other.implementation);
    }
    return *this;
}

void Device::leaveDevice() noexcept
{
    const auto listeners = std::exchange(addedListeners, {});
    if (const auto strong = implementation.lock())
        for (auto* listener : listeners)
            strong->removeListener(*listener);
}

Device::~Device()
{
    leaveDevice();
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
    if (const auto strong = implementation.lock())
        strong->removeListener(listener);
}

Device::Implementation::Notifier::Notifier(std::string sequencerName)
    : listeners(std::make_shared<utils::ListenerList<DeviceListener>>())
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

void Device::Implementation::addListener(DeviceListener& listener) const
{
    waitFor(getTaskSequencer().push([list = notifier->listeners, &listener] { list->add(listener); }));
}

void Device::Implementation::removeListener(DeviceListener& listener) const
{
    waitFor(getTaskSequencer().push([list = notifier->listeners, &listener] { list->remove(listener); }));
}

} // namespace vov
