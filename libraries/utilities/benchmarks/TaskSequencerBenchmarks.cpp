/*
 * Measures a task sequencer in two ways: the throughput of many small tasks pushed by one or
 * several threads, and the delay before an idle worker starts a single task. The first counts the
 * tasks that ran and fails the benchmark on a mismatch; the second times each push itself and
 * reports percentiles.
 */
#include "utils/TaskSequencer.h"

#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// Tasks pushed from the given number of producer threads until the last one has run.
void pushToRun(benchmark::State& state)
{
    const auto instance = "pushToRun/" + std::to_string(state.range(0));
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const int producers = static_cast<int>(state.range(0));
    constexpr int tasksPerBatch = 40000;
    // Integer division may drop a remainder, so the expected total is built from this value: 3
    // producers would push 39999 tasks, not 40000.
    const int tasksPerProducer = tasksPerBatch / producers;
    utils::TaskSequencer sequencer("Benchmark");
    std::atomic<int> ran { 0 };
    for (auto _ : state)
    {
        // A single producer pushes from the benchmark thread itself. With several, starting and
        // joining the threads is part of the measured time.
        if (producers == 1)
        {
            for (int i = 0; i < tasksPerBatch; ++i)
                sequencer.push([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        }
        else
        {
            std::vector<std::thread> threads;
            for (int p = 0; p < producers; ++p)
                threads.emplace_back(
                    [&]
                    {
                        for (int i = 0; i < tasksPerProducer; ++i)
                            sequencer.push([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
                    });
            for (auto& t : threads)
                t.join();
        }
        // An empty task pushed last marks the end of the batch; this relies on the sequencer
        // running tasks in push order.
        sequencer.push([] {}).wait();
    }
    // A sequencer that dropped tasks would look faster, not slower.
    const auto pushed = state.iterations() * tasksPerProducer * producers;
    if (ran.load() != pushed)
        testsupport::failBenchmark(state, instance, "not every pushed task ran");
    state.SetItemsProcessed(pushed);
}
BENCHMARK(pushToRun)->Arg(1)->Arg(4)->ArgName("producers")->UseRealTime()->Unit(benchmark::kMillisecond);

// From a push to an idle worker until the task starts running.
void idleWakeUp(benchmark::State& state)
{
    utils::TaskSequencer sequencer("Benchmark");
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state)
    {
        // Long enough for the worker to be asleep in its wait again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Clock::time_point started;
        const auto pushed = Clock::now();
        // Waiting ensures that started has been written before it is read, and that the task is
        // done with the local variable before it goes out of scope.
        sequencer.push([&started] { started = Clock::now(); }).wait();
        const std::chrono::duration<double> latency = started - pushed;
        // Reports only the measured delay, in seconds, which keeps the sleep above out of the
        // result.
        state.SetIterationTime(latency.count());
        latencies.push_back(latency.count() * 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    // The samples are sorted, so an index picks a percentile: with 2000 iterations, 1000 for the
    // median and 1980 for the 99th. Both need at least one sample.
    state.counters["median_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
}
BENCHMARK(idleWakeUp)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
