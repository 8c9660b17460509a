#pragma once

// A benchmark's failed check, reported as the library's error. Debian's libbenchmark 1.7.1 leaves
// the statistics of a failed repetition unset, and follows them when it aggregates an instance
// whose first repetition failed while at least two others passed: the program crashes as that
// instance ends, and the benchmarks after it never run. Once a repetition of an instance has
// failed here, each later one fails at its start too, so such an instance is never aggregated.
//
//     void someBenchmark(benchmark::State& state)
//     {
//         const auto instance = "someBenchmark/" + std::to_string(state.range(0));
//         if (testsupport::failedInAnEarlierRepetition(state, instance))
//             return;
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

} // namespace testsupport
