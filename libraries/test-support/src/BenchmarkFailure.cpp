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

} // namespace

bool failedInAnEarlierRepetition(benchmark::State& state, const std::string& instance)
{
    auto& all = failures();
    const std::lock_guard lock(all.mutex);
    const auto failed = all.firstMessages.find(instance);
    if (failed == all.firstMessages.end())
        return false;
    state.SkipWithError(("an earlier repetition failed: " + failed->second).c_str());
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

} // namespace testsupport
