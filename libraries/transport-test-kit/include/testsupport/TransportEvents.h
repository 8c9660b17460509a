#pragma once

// The events that transports report, in the order they arrived and with the thread they came
// from, for tests that wait for them and check their order. The system delegate installs a
// device delegate on every device it is told of, so one log shows both.

#include "pal/DeviceDelegate.h"
#include "pal/SystemDelegate.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

// Any thread.
class TransportEvents
{
public:
    struct Event
    {
        std::string text;
        std::thread::id thread;
    };

    void add(std::string text);
    std::vector<std::string> texts() const;
    std::vector<Event> events() const;
    std::size_t count(const std::string& text) const;
    void clear();

    // Waits until the log holds the text (count times), for at most the time-out.
    bool waitFor(const std::string& text, std::size_t times = 1,
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Event> log;
};

// Logs "mount", "unmount", "sampleRateChanged", "clockSourceChanged", "clockLockChanged",
// "bufferSizeChanged", "userDcpReceived 0x…" and progress as "progress <operation> <percent>".
class RecordingDeviceDelegate : public Pal::DeviceDelegate
{
public:
    explicit RecordingDeviceDelegate(TransportEvents& events)
        : events(events)
    {
    }

    void mount() override { events.add("mount"); }
    void unmount() override { events.add("unmount"); }
    void firmwareProgress(std::uint32_t percent, FirmwareOperation operation) override;
    void sampleRateChanged() override { events.add("sampleRateChanged"); }
    void clockSourceChanged() override { events.add("clockSourceChanged"); }
    void clockLockChanged() override { events.add("clockLockChanged"); }
    void bufferSizeChanged() override { events.add("bufferSizeChanged"); }
    void userDcpReceived(std::uint32_t bits) override;

private:
    TransportEvents& events;
};

// Logs "added" and "removed", and installs a RecordingDeviceDelegate on every added device.
// Any thread.
class RecordingSystemDelegate : public Pal::SystemDelegate
{
public:
    explicit RecordingSystemDelegate(TransportEvents& events)
        : events(events)
    {
    }
    ~RecordingSystemDelegate() override;

    void deviceAdded(std::shared_ptr<Pal::Device> device) override;
    void deviceRemoved(std::shared_ptr<Pal::Device> device) override;
    bool supportsUsb() override { return usbSupported; }
    bool supportsUsbDevice(std::uint32_t productId) override;

    // The devices added and not removed, in order of addition.
    std::vector<std::shared_ptr<Pal::Device>> devices() const;

    bool usbSupported = true;
    // Replaces the built-in product filter when set.
    std::function<bool(std::uint32_t)> productFilter;
    // Runs at the end of deviceAdded (a test may throw from it).
    std::function<void()> onAdded;

private:
    TransportEvents& events;
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Pal::Device>> current;
    std::vector<std::unique_ptr<RecordingDeviceDelegate>> delegates;
};

} // namespace testsupport
