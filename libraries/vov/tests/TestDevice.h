#pragma once

// A small device implementation for tests of the handle and the notification path, with a
// listener that records what reaches it and a gate that holds the device's sequencer.

#include "vov/Device.h"

#include <fmt/format.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testdevice
{

class TestDevice : public vov::Device::Implementation
{
public:
    ~TestDevice() override
    {
        if (onDestroy)
            onDestroy();
    }

    vov::Result<std::uint32_t> getProductId() const override { return 0x4E10u; }

    // Transport failures leave some operations as exceptions.
    vov::Result<std::string> getProductName() const override { throw std::runtime_error("transport failed"); }

    // Notifies from inside the operation, as a strategy does.
    vov::Result<void> setSampleRate(utils::Hertz rate) override
    {
        calls.push_back(fmt::format("setSampleRate({})", rate.value));
        callThreads.push_back(std::this_thread::get_id());
        notifyListeners(&vov::DeviceListener::onSampleRateChanged, rate);
        return {};
    }

    vov::Result<void> setRoutings(const vov::Routings& routings) override
    {
        receivedRoutings = routings;
        return {};
    }

    vov::Result<void> setEnvironmentVariable(const std::string& key, const std::string& value) override
    {
        calls.push_back(key + "=" + value);
        return {};
    }

    vov::Result<void> reset() override
    {
        // May destroy this object: touches nothing of it afterwards.
        auto action = onReset;
        if (action)
            action();
        return {};
    }

    // Touched only on the sequencer's thread, read by tests after waiting for a later result.
    std::vector<std::string> calls;
    std::vector<std::thread::id> callThreads;
    vov::Routings receivedRoutings;

    std::function<void()> onReset;
    std::function<void()> onDestroy;
};

// Records the callbacks it hears as text, in order. Written on the device's thread; tests read it
// after waiting for a result queued behind the notifications.
class RecordingListener : public vov::DeviceListener
{
public:
    explicit RecordingListener(std::string name = "listener")
        : name(std::move(name))
    {
    }

    void onSampleRateChanged(utils::Hertz rate) override
    {
        heard.push_back(fmt::format("{}: rate {}", name, rate.value));
        if (onRate)
            onRate(rate);
    }

    void onMeterLevelsChanged(const std::vector<vov::MeterLevel>& levels) override
    {
        heard.push_back(fmt::format("{}: {} levels", name, levels.size()));
        meterLevels.push_back(levels);
    }

    void onHardwareUserInterfaceEvent(const vov::HardwareUserInterfaceEvent& event) override
    {
        events.push_back(event);
    }

    void onFirmwareUpdateProgressChanged(vov::FirmwareSegment segment, vov::FirmwareUpdateProgress progress) override
    {
        heard.push_back(fmt::format("{} progress {}", segment.name, progress.percent()));
    }

    void onFirmwareUpdateSucceeded(vov::FirmwareSegment segment) override
    {
        heard.push_back(fmt::format("{} succeeded", segment.name));
    }

    void onFirmwareUpdateFailed(vov::FirmwareSegment segment, utils::Error error) override
    {
        heard.push_back(fmt::format("{} failed: {}", segment.name, error.what()));
    }

    std::string name;
    std::vector<std::string> heard;
    std::vector<std::vector<vov::MeterLevel>> meterLevels;
    std::vector<vov::HardwareUserInterfaceEvent> events;
    std::function<void(utils::Hertz)> onRate;
};

// Holds the sequencer inside a task until opened (at the latest when the gate goes).
class Gate
{
public:
    explicit Gate(const utils::TaskSequencer& sequencer)
    {
        sequencer.push([opened = opening.get_future().share()] { opened.wait(); });
    }
    ~Gate() { open(); }

    void open()
    {
        if (! isOpen)
            opening.set_value();
        isOpen = true;
    }

private:
    std::promise<void> opening;
    bool isOpen = false;
};

// Waits until every task queued on the sequencer so far has run.
inline void drain(const utils::TaskSequencer& sequencer)
{
    sequencer.push([] {}).wait();
}

} // namespace testdevice
