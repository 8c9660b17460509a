#include "testsupport/BenchmarkFailure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace benchmarkFailureTests
{

struct Reported
{
    std::string name;
    bool failed = false;
    std::string message;
    bool aggregate = false;
};

class RecordingReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            reported.push_back({ run.run_name.function_name, run.error_occurred, run.error_message,
                run.run_type == Run::RT_Aggregate });
    }

    std::vector<Reported> reported;
};

// Four repetitions of an instance that fails in one of them, after its loop or before it, or in
// none: a failure fails every repetition after it, and the library aggregates only the passes
// before it. Aggregating an instance whose first repetition failed followed that repetition's
// unset statistics; aggregating one with a repetition that never ran its loop aborted on the
// repetitions' different iteration counts.
TEST(BenchmarkFailure, EveryRepetitionAfterAFailureFailsAndOnlyTheRepetitionsBeforeItAreAggregated)
{
    struct Case
    {
        const char* name;
        int failingRepetition;
        bool beforeTheLoop;
        std::vector<std::string> messages;
        bool aggregated;
    };
    const std::string later = "an earlier repetition failed: over a limit";
    const Case cases[] = {
        { "failsFirst", 0, false, { "over a limit", later, later, later }, false },
        { "failsSecond", 1, false, { "", "over a limit", later, later }, false },
        { "failsThird", 2, false, { "", "", "over a limit", later }, true },
        { "failsThirdBeforeTheLoop", 2, true, { "", "", "over a limit", later }, true },
        { "neverFails", -1, false, { "", "", "", "" }, true },
    };
    std::vector<int> repetitions(std::size(cases), 0);
    for (std::size_t index = 0; index < std::size(cases); ++index)
        benchmark::RegisterBenchmark(cases[index].name,
            [&, index](benchmark::State& state)
            {
                const auto& c = cases[index];
                const std::string instance = c.name;
                if (testsupport::failedInAnEarlierRepetition(state, instance))
                    return;
                const bool failing = repetitions[index]++ == c.failingRepetition;
                if (failing && c.beforeTheLoop)
                {
                    testsupport::failBeforeTheLoop(state, instance, "over a limit");
                    return;
                }
                for (auto _ : state)
                    benchmark::DoNotOptimize(index);
                if (failing)
                    testsupport::failBenchmark(state, instance, "over a limit");
            })
            ->Iterations(2)
            ->Repetitions(4);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::string> messages;
        bool aggregated = false;
        for (const auto& run : reporter.reported)
        {
            if (run.name != c.name)
                continue;
            if (run.aggregate)
                aggregated = true;
            else
                messages.push_back(run.failed ? run.message : "");
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(aggregated, c.aggregated);
    }
}

} // namespace benchmarkFailureTests
