#include "look/InstalledTypeface.h"
#include "ui/look/LookAndFeel.h"

#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1.0e6;
}

// What the main window pays at start-up in an English run: the first font lookups (JUCE's font
// list and the typeface tables) and the three themes. Runs once per process: only the first
// time is the first.
void firstThemesInAnEnglishRun(benchmark::State& state)
{
    const std::string instance = "firstThemesInAnEnglishRun";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    setenv("LANGUAGE", "en_GB", 1);
    for (auto _ : state)
    {
        const auto residentBefore = residentMegabytes();
        const auto start = Clock::now();
        auto standard = tamberly::LookAndFeel::standard();
        auto specialEdition = tamberly::LookAndFeel::specialEdition();
        auto zeq = tamberly::LookAndFeel::zeq();
        const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
        state.counters["milliseconds"] = elapsed.count();
        state.counters["addedResidentMB"] = residentMegabytes() - residentBefore;
        state.counters["residentMB"] = residentMegabytes();
        benchmark::DoNotOptimize(zeq.get());
    }

    using tamberly::FontFamily;
    std::vector<juce::Typeface::Ptr> cjkTypefaces;
    for (const auto family : { FontFamily::notoSansJP, FontFamily::notoSansKR, FontFamily::notoSansSC })
    {
        for (const auto style : { tamberly::FontStyle::regular, tamberly::FontStyle::demiBold })
            cjkTypefaces.push_back(tamberly::getFont(family, style).getTypefacePtr());
    }
    for (const auto& typeface : cjkTypefaces)
    {
        if (tamberly::installedFonts::isOpened(*typeface))
            testsupport::failBenchmark(state, instance, "an English run read a CJK font file");
    }

    // What reading them would have cost.
    const auto residentBefore = residentMegabytes();
    for (const auto& typeface : cjkTypefaces)
        benchmark::DoNotOptimize(typeface->getAscent());
    state.counters["cjkFacesWouldAddMB"] = residentMegabytes() - residentBefore;
}
BENCHMARK(firstThemesInAnEnglishRun)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// A theme switch's cost once the fonts are known: building the three look and feels again.
void buildThreeThemes(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto standard = tamberly::LookAndFeel::standard();
        auto specialEdition = tamberly::LookAndFeel::specialEdition();
        auto zeq = tamberly::LookAndFeel::zeq();
        benchmark::DoNotOptimize(zeq.get());
    }
}
BENCHMARK(buildThreeThemes)->Unit(benchmark::kMicrosecond);

} // namespace
