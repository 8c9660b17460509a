#include "device/DeviceMediator.h"
#include "device/VirtualProtocol.h"
#include "device/models/VirtualVesk4thGen.h"

#include "model/actions/InputActions.h"

#include "vov/Vov.h"

#include "testsupport/BenchmarkFailure.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// The process's CPU time by default: every thread of the metering path (the tick and the two
// re-posts on the device's sequencer, the listener's delivery) counts, the waiting test thread
// does not. CLOCK_THREAD_CPUTIME_ID counts the calling thread's alone.
double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec now {};
    clock_gettime(clock, &now);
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

// Counts the meter actions that reach the bus and ends the message loop at the target; message
// thread.
class MeterActionCounter : private korvalund::ActionDispatcher::Listener
{
public:
    MeterActionCounter(const korvalund::ActionDispatcher& bus, int target)
        : dispatcher(bus)
        , target(target)
    {
        dispatcher.addListenerFor<tamberly::actions::UpdateMeterLevels>(*this);
    }
    ~MeterActionCounter() override { dispatcher.removeListener(*this); }

private:
    void handleAction(const korvalund::Action& action) override
    {
        count += action.to<tamberly::actions::UpdateMeterLevels>() != nullptr ? 1 : 0;
        if (count == target)
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    int count = 0;
    int target;

    korvalund::ActionDispatcher dispatcher;
};

tamberly::VirtualDevice::Options meteringOptions(std::int64_t inputs)
{
    tamberly::VirtualDevice::Options options;
    options.meteringMode = 1;
    for (int i = 0; i < inputs; ++i)
        options.state.inputs.push_back(tamberly::DeviceInput {}.withSource(
            { vov::SourceId { 0x80 + i }, vov::ChannelType::analogue, std::uint16_t(0x80 + i), "In", "" }));
    return options;
}

// One simulated device with `state.range(0)` inputs metering at 30 Hz in random mode, heard
// through a device handle as the application hears it. Reports the share of one core that one
// second of metering costs.
void simulatedMeteringAtThirtyHertz(benchmark::State& state)
{
    // Every reading shows activity, the costlier case.
    const auto protocol
        = std::make_shared<tamberly::VirtualProtocol>(meteringOptions(state.range(0)), korvalund::ActionDispatcher {});
    protocol->getVirtualDevice()->setSecondOfMinute([] { return 0; });
    vov::Device device(protocol);

    constexpr int readingsPerRun = 60;
    double share = 0.0;
    for (auto _ : state)
    {
        CountingListener run;
        device.addListener(run);
        const auto cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        (void)device.startMetering().get();
        run.waitForReadings(readingsPerRun);
        (void)device.stopMetering().get();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        share = (cpuSeconds() - cpuBefore) / wall.count();
        device.removeListener(run);
    }
    state.counters["percent of one core"] = share * 100.0;
}

BENCHMARK(simulatedMeteringAtThirtyHertz)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole meter path as the application runs it: the simulated device's tick, the device
// mediator's post to the message thread, the action bus's delivery of UpdateMeterLevels to a
// listener. Reports the share of one core, the engine's share included.
void meterPathToTheActionBus(benchmark::State& state)
{
    const auto instance = "meterPathToTheActionBus/" + std::to_string(state.range(0));
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    tamberly::Model model;
    korvalund::ActionDispatcher dispatcher;
    const auto protocol = std::make_shared<tamberly::VirtualProtocol>(meteringOptions(state.range(0)), dispatcher);
    protocol->getVirtualDevice()->setSecondOfMinute([] { return 0; });
    vov::Device device(protocol);
    // The device stays unshown (its records are too bare for a snapshot), but the mediator hears it.
    const auto mediator = tamberly::DeviceMediator::create(model, dispatcher);
    mediator->setDevice(device);

    constexpr int readingsPerRun = 60;
    double share = 0.0;
    for (auto _ : state)
    {
        const MeterActionCounter counter(dispatcher, readingsPerRun);
        const auto cpuBefore = cpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        (void)device.startMetering().get();
        // The application's own loop, which sleeps until a message comes; the loop of the tests
        // wakes every millisecond and would be measured instead.
        juce::MessageManager::getInstance()->runDispatchLoop();
        (void)device.stopMetering().get();
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallBefore;
        share = (cpuSeconds() - cpuBefore) / wall.count();
    }
    mediator->clearDevice();
    state.counters["percent of one core"] = share * 100.0;
    if (share > 0.02)
        testsupport::failBenchmark(state, instance, "the meter path costs more than 2 % of one core");
}

BENCHMARK(meterPathToTheActionBus)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);

// One reading of the simulated Vesk 4th Gen, its 80 sources in random activity, with its six mixes
// as they start (nothing fed into them) or with every source of every mix at 0 dB, each mix's
// outputs then summing fifty inputs. Reports the processor time of one reading on its thread,
// which the other work of a busy machine does not add to. The third case is the first with cold
// caches: in the running application a reading comes every 33 ms, after the other threads of the
// process have had the processor and its caches, so each reading there starts with caches that
// hold none of the device's records; here other memory is walked before each reading, outside the
// time taken.
void simulatedVeskReading(benchmark::State& state)
{
    const auto instance = "simulatedVeskReading/" + std::to_string(state.range(0));
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const bool coldCaches = state.range(0) == 2;
    auto options = tamberly::getTamberlyVesk4thGenOptions(tamberly::VirtualDevice::InitialState::defaults);
    options.meteringMode = 1;
    if (state.range(0) == 1)
        for (auto& [id, mix] : options.state.mixer->mixes)
            for (auto& [source, channel] : mix.channels)
                channel.level = utils::Level { 1.0f };
    const utils::TaskSequencer sequencer { "Benchmark Device" };
    const auto simulated
        = std::make_shared<tamberly::VirtualDevice>(std::move(options), sequencer, korvalund::ActionDispatcher {});
    simulated->setSecondOfMinute([] { return 0; });

    constexpr int readingsPerRun = 3000;
    // More than the processor's caches hold, walked before each reading. The clock is read around
    // each reading alone, and what one more read of the clock costs is taken off.
    std::vector<std::uint64_t> otherWork(coldCaches ? (64u << 20) / sizeof(std::uint64_t) : 0);
    double microseconds = 0.0;
    for (auto _ : state)
    {
        if (! coldCaches)
        {
            const auto before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            for (int reading = 0; reading < readingsPerRun; ++reading)
                benchmark::DoNotOptimize(simulated->getMeterLevels());
            microseconds = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before) * 1.0e6 / readingsPerRun;
            continue;
        }
        double spent = 0.0;
        double clockReads = 0.0;
        for (int reading = 0; reading < readingsPerRun / 10; ++reading)
        {
            for (auto& word : otherWork)
                word += 1;
            benchmark::ClobberMemory();
            const auto before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            benchmark::DoNotOptimize(simulated->getMeterLevels());
            const auto after = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            spent += after - before;
            clockReads += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - after;
        }
        microseconds = (spent - clockReads) * 1.0e6 / (readingsPerRun / 10);
    }
    simulated->detach();
    state.counters["microseconds per reading"] = microseconds;
    // A reading at 30 Hz: 30 microseconds are a thousandth of a core.
    if (microseconds > 30.0)
        testsupport::failBenchmark(
            state, instance, "a simulated reading costs more than 30 microseconds: " + std::to_string(microseconds));
}

BENCHMARK(simulatedVeskReading)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
