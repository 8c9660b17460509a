#pragma once

// A benchmark's failed check, reported as the library's error. Debian's libbenchmark 1.7.1 leaves
// the statistics of a failed repetition unset, and follows them when it aggregates an instance
// whose first repetition failed while at least two others passed: the program crashes as that
// instance ends, and the benchmarks after it never run. Once a repetition of an instance has
// failed here, each later one fails at its start too: one whose first repetition failed is never
// aggregated.
// Every failed repetition runs its loop, empty if it failed before it: the library aborts when the
// repetitions it aggregates did not all run as many iterations.
//
//     void someBenchmark(benchmark::State& state)
//     {
//         const auto instance = "someBenchmark/" + std::to_string(state.range(0));
//         if (testsupport::failedInAnEarlierRepetition(state, instance))
//             return;
//         if (! setUp())
//             return testsupport::failBeforeTheLoop(state, instance, "not set up");
//         ...
//         testsupport::failBenchmark(state, instance, "over a limit: ...");
//     }

#include <benchmark/benchmark.h>

#include <string>

namespace testsupport
{

// True, with this repetition failed too, when an earlier repetition of `instance` failed.
bool failedInAnEarlierRepetition(benchmark::State& state, const std::string& instance);

// Fails this repetition of `instance`, and with it each later one.
void failBenchmark(benchmark::State& state, const std::string& instance, const std::string& message);

// The same, for a repetition that fails before its loop and returns: it runs the loop empty.
void failBeforeTheLoop(benchmark::State& state, const std::string& instance, const std::string& message);

} // namespace testsupport
