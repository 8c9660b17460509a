// Reading and restoring the largest settings file the application reads (4 MiB, all of it saved
// per-device views), as every start does before the window shows. It once took minutes.

#include "app/SettingsFile.h"

#include "testsupport/Process.h"

#include <juce_events/juce_events.h>

#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace
{

// Builds the XML in memory and writes it in one go. Entries are added until the next one, plus the
// closing tags, would pass maximumFileSize, so the file ends less than one entry short of the
// limit and never above it.
juce::File writeLargestSettingsFile(const juce::File& folder)
{
    juce::MemoryOutputStream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings><View><SavedViewSettings>\n";
    const juce::String pages[] = { "inputsPage", "mixerPage", "routingPage" };
    const juce::String closing = "</SavedViewSettings></View></Settings>\n";
    for (int i = 0;; ++i)
    {
        // Serial numbers differ in every entry, while page and mix cycle: i = 5 gives KV00000005,
        // routingPage and mix 1.
        const auto entry = "<DeviceViewSettings serialNumber=\"KV" + juce::String(i).paddedLeft('0', 8)
            + "\" activePage=\"" + pages[i % 3] + "\" activeMix=\"" + juce::String(i % 4) + "\"/>\n";
        // The only way out of the loop; counting the closing tags here keeps room for them, so the
        // XML stays well formed.
        if (xml.getDataSize() + entry.getNumBytesAsUTF8() + closing.getNumBytesAsUTF8()
            > tamberly::SettingsFile::maximumFileSize)
            break;
        xml << entry;
    }
    xml << closing;
    const auto file = folder.getChildFile(tamberly::SettingsFile::fileName);
    file.replaceWithData(xml.getData(), xml.getDataSize());
    return file;
}

void restoreTheLargestSettingsFile(benchmark::State& state)
{
    const std::string instance = "restoreTheLargestSettingsFile";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    // The application restores on its message thread, which the model's writes check.
    const juce::ScopedJuceInitialiser_GUI juce;
    const testsupport::TemporaryDirectory folder;
    const auto file = writeLargestSettingsFile(juce::File(juce::String(folder.path().string())));
    std::chrono::duration<double> slowest {};
    for (auto _ : state)
    {
        const auto started = std::chrono::steady_clock::now();
        // A failed read becomes an invalid tree, so the iteration runs to its end and is reported
        // below, after its time is taken.
        const auto tree = tamberly::SettingsFile::parse(file).value_or(juce::ValueTree {});
        tamberly::Model model(tree);
        tamberly::SettingsFile::restore(tree, model);
        benchmark::DoNotOptimize(model.getViewSubtree().getNumChildren());
        // Keeps the worst iteration rather than the mean: 120, 130 and 600 ms average about 283
        // ms, yet fail the 500 ms limit below.
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - started));
        if (! tree.isValid())
            testsupport::failBenchmark(state, instance, "the 4 MiB settings file was not read");
    }
    state.counters["bytes"] = static_cast<double>(file.getSize());
    if (slowest > std::chrono::milliseconds(500))
        testsupport::failBenchmark(state, instance, "restoring a 4 MiB settings file took more than 0.5 s");
}
// Three iterations are fixed, so the library does not choose a count from the measured time.
BENCHMARK(restoreTheLargestSettingsFile)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
