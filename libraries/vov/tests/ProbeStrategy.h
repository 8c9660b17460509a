#pragma once

// A strategy that records what the protocol-backed device asks of it, with a meter rate and
// meter failures set by the test, and a listener that tests can wait on from their own thread.

#include "vov/DeviceListener.h"
#include "vov/strategy/KdpDeviceStrategy.h"
#include "vov/strategy/KdpDeviceStrategyFactory.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace probe
{

// Text lines that any thread adds and tests wait for.
class Journal
{
public:
    void add(std::string line)
    {
        {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
        }
        changed.notify_all();
    }

    std::vector<std::string> get() const
    {
        std::lock_guard lock(mutex);
        return lines;
    }

    std::size_t count(const std::string& line) const
    {
        std::lock_guard lock(mutex);
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    bool waitFor(const std::string& line, std::size_t times = 1,
        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout,
            [&] { return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line)) >= times; });
    }

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> lines;
};

// What the test sets and sees; shared, so that it outlives the device that owns the strategy.
struct ProbeState
{
    std::optional<double> meterRate;
    std::optional<kdp::metadata::Metadata> metadata;
    // Meter reads that fail before reads succeed again.
    std::atomic<int> failingMeterReads { 0 };
    std::atomic<int> meterReads { 0 };
    // Meter reads that throw, as a strategy whose device fails while it is built.
    std::atomic<int> throwingMeterReads { 0 };
    Journal journal;
};

class ProbeStrategy : public vov::KdpDeviceStrategy
{
public:
    ProbeStrategy(vov::KdpDevice::ChangeBroadcaster owner, std::shared_ptr<ProbeState> state)
        : KdpDeviceStrategy(owner)
        , state(std::move(state))
    {
    }

    std::optional<kdp::metadata::Metadata> getMetadata() const override { return state->metadata; }
    std::optional<double> getMeterReadFrequency() const override { return state->meterRate; }

    void userDcpReceived(unsigned int word) override { state->journal.add(fmt::format("userDcpReceived {:#x}", word)); }
    void sampleRateChanged() override { state->journal.add("sampleRateChanged"); }
    void onClockSourceChanged() override { state->journal.add("onClockSourceChanged"); }

    vov::Result<std::vector<vov::MeterLevel>> getMeterLevels() const override
    {
        ++state->meterReads;
        if (state->throwingMeterReads > 0)
        {
            --state->throwingMeterReads;
            throw std::runtime_error("meters unreadable");
        }
        if (state->failingMeterReads > 0)
        {
            --state->failingMeterReads;
            return vov::result::error("meter read failed");
        }
        return std::vector<vov::MeterLevel> { { vov::SourceId { 1 }, utils::Level { 0.5f } } };
    }

    vov::Result<vov::Clock> getClockSource() const override
    {
        return vov::Clock { vov::Clock::Id { 2 }, "ADAT", vov::Clock::LockStatus::locked };
    }

    vov::Result<std::string> getProductName() const override { return std::string("Probe"); }

private:
    std::shared_ptr<ProbeState> state;
};

class ProbeFactory : public vov::KdpDeviceStrategyFactory
{
public:
    explicit ProbeFactory(std::shared_ptr<ProbeState> state)
        : state(std::move(state))
    {
    }

    std::unique_ptr<vov::KdpDeviceStrategy> makeDeviceStrategy(
        Pal::Device&, vov::KdpDevice::ChangeBroadcaster owner, const utils::TaskSequencer&) override
    {
        return std::make_unique<ProbeStrategy>(owner, state);
    }

private:
    std::shared_ptr<ProbeState> state;
};

// Records the callbacks that the tests look at, with the thread they came on.
class WaitingListener : public vov::DeviceListener
{
public:
    void onSampleRateChanged(utils::Hertz rate) override { journal.add(fmt::format("rate {}", rate.value)); }

    void onClockSourceChanged(vov::Clock clock) override
    {
        journal.add(fmt::format("clock {} {}", clock.id.value(), clock.name));
    }

    void onMeterLevelsChanged(const std::vector<vov::MeterLevel>& levels) override
    {
        meterThread = std::this_thread::get_id();
        journal.add(fmt::format("meters {}", levels.size()));
    }

    Journal journal;
    std::atomic<std::thread::id> meterThread;
};

} // namespace probe
