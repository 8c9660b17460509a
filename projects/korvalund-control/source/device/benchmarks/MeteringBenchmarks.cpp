#include "device/VirtualProtocol.h"

#include "vov/Vov.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>

namespace
{

// The process's CPU time: every thread of the metering path (the tick and the two re-posts on
// the device's sequencer, the listener's delivery) counts, the waiting test thread does not.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}

class CountingListener : public vov::DeviceListener
{
public:
    void onMeterLevelsChanged(const std::vector<vov::MeterLevel>& levels) override
    {
        const std::lock_guard lock(mutex);
        readings += levels.empty() ? 0 : 1;
        changed.notify_all();
    }

    void waitForReadings(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return readings >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int readings = 0;
};

// One simulated device with `state.range(0)` inputs metering at 30 Hz in random mode, heard
// through a device handle as the application hears it. Reports the share of one core that one
// second of metering costs.
void simulatedMeteringAtThirtyHertz(benchmark::State& state)
{
    tamberly::VirtualDevice::Options options;
    options.meteringMode = 1;
    for (int i = 0; i < state.range(0); ++i)
        options.state.inputs.push_back(tamberly::DeviceInput {}.withSource(
            { vov::SourceId { 0x80 + i }, vov::ChannelType::analogue, std::uint16_t(0x80 + i), "In", "" }));
    // Every reading shows activity, the costlier case.
    const auto protocol
        = std::make_shared<tamberly::VirtualProtocol>(std::move(options), korvalund::ActionDispatcher {});
    protocol->getVirtualDevice()->setSecondOfMinute([] { return 0; });
    vov::Device device(protocol);

    constexpr int readingsPerRun = 60;
    double share = 0.0;
    for (auto _ : state)
    {
        CountingListener run;
        device.addListener(run);
        const auto cpuBefore = processCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        (void)device.startMetering().get();
        run.waitForReadings(readingsPerRun);
        (void)device.stopMetering().get();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        share = (processCpuSeconds() - cpuBefore) / wall.count();
        device.removeListener(run);
    }
    state.counters["percent of one core"] = share * 100.0;
}

BENCHMARK(simulatedMeteringAtThirtyHertz)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
