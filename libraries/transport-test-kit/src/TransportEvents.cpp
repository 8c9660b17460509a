/*
 * Keeps a running log of the callbacks a test receives, as short texts stamped with the calling
 * thread, so that the test can read, count or wait for them. The delegates turn device and system
 * callbacks into such texts, and adding one wakes the waiting threads. The system delegate also
 * owns a device delegate per arrival and tracks the devices now present, under a mutex of its own.
 */
#include "testsupport/TransportEvents.h"

#include "pal/Device.h"

#include <algorithm>
#include <cstdio>

namespace testsupport
{

void TransportEvents::add(std::string text)
{
    std::lock_guard lock(mutex);
    log.push_back({ std::move(text), std::this_thread::get_id() });
    changed.notify_all();
}

std::vector<std::string> TransportEvents::texts() const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> result;
    for (const auto& e : log)
        result.push_back(e.text);
    return result;
}

std::vector<TransportEvents::Event> TransportEvents::events() const
{
    std::lock_guard lock(mutex);
    return log;
}

std::size_t TransportEvents::count(const std::string& text) const
{
    std::lock_guard lock(mutex);
    return std::size_t(std::count_if(log.begin(), log.end(), [&](const Event& e) { return e.text == text; }));
}

void TransportEvents::clear()
{
    std::lock_guard lock(mutex);
    log.clear();
}

bool TransportEvents::waitFor(const std::string& text, std::size_t times, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex);
    // Entries logged before the call count too, so a test may trigger the event first and wait
    // afterwards. Waiting releases the mutex, which lets add() in; the result is false if the
    // timeout passes with too few matches.
    return changed.wait_for(lock, timeout,
        [&]
        {
            return std::size_t(std::count_if(log.begin(), log.end(), [&](const Event& e) { return e.text == text; }))
                >= times;
        });
}

void RecordingDeviceDelegate::firmwareProgress(std::uint32_t percent, FirmwareOperation operation)
{
    // The operation's number comes before the percentage: operation 1 at 40 percent logs "progress
    // 1 40".
    events.add("progress " + std::to_string(std::uint32_t(operation)) + " " + std::to_string(percent));
}

void RecordingDeviceDelegate::userDcpReceived(std::uint32_t bits)
{
    char text[32];
    std::snprintf(text, sizeof(text), "userDcpReceived 0x%08x", bits);
    events.add(text);
}

RecordingSystemDelegate::~RecordingSystemDelegate()
{
    // Devices may outlive this delegate in a test that keeps them; they must not call back.
    std::lock_guard lock(mutex);
    for (const auto& device : current)
        device->setDelegate(nullptr);
}

void RecordingSystemDelegate::deviceAdded(std::shared_ptr<Pal::Device> device)
{
    {
        std::lock_guard lock(mutex);
        // The device is handed a raw pointer, so each delegate sits in its own allocation, whose
        // address survives growth of the vector.
        delegates.push_back(std::make_unique<RecordingDeviceDelegate>(events));
        device->setDelegate(delegates.back().get());
        current.push_back(device);
    }
    // Logged after the list is updated, so a test woken by "added" finds the device in devices().
    // The lock is already released, so onAdded may call devices() without deadlocking.
    events.add("added");
    if (onAdded)
        onAdded();
}

void RecordingSystemDelegate::deviceRemoved(std::shared_ptr<Pal::Device> device)
{
    {
        std::lock_guard lock(mutex);
        std::erase(current, device);
    }
    events.add("removed");
}

bool RecordingSystemDelegate::supportsUsbDevice(std::uint32_t productId)
{
    return productFilter ? productFilter(productId) : Pal::SystemDelegate::supportsUsbDevice(productId);
}

std::vector<std::shared_ptr<Pal::Device>> RecordingSystemDelegate::devices() const
{
    std::lock_guard lock(mutex);
    return current;
}

} // namespace testsupport
