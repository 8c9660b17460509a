#include "testsupport/BenchmarkFailure.h"

#include <map>
#include <mutex>

namespace testsupport
{
namespace
{

struct Failures
{
    std::mutex mutex;
    // The first message of each instance that failed.
    std::map<std::string, std::string> firstMessages;
};

Failures& failures()
{
    static Failures all;
    return all;
}

// The library checks that every repetition it aggregates ran as many iterations as the first,
// failed ones included, and aborts if not; a repetition that never started its loop ran none.
void runTheLoopEmpty(benchmark::State& state)
{
    for ([[maybe_unused]] auto _ : state)
    {
    }
}

} // namespace

bool failedInAnEarlierRepetition(benchmark::State& state, const std::string& instance)
{
    auto& all = failures();
    const std::lock_guard lock(all.mutex);
    const auto failed = all.firstMessages.find(instance);
    if (failed == all.firstMessages.end())
        return false;
    state.SkipWithError(("an earlier repetition failed: " + failed->second).c_str());
    runTheLoopEmpty(state);
    return true;
}

void failBenchmark(benchmark::State& state, const std::string& instance, const std::string& message)
{
    {
        auto& all = failures();
        const std::lock_guard lock(all.mutex);
        all.firstMessages.emplace(instance, message);
    }
    state.SkipWithError(message.c_str());
}

void failBeforeTheLoop(benchmark::State& state, const std::string& instance, const std::string& message)
{
    failBenchmark(state, instance, message);
    runTheLoopEmpty(state);
}

} // namespace testsupport
