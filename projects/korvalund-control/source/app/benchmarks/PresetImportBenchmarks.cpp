// Importing a preset named "Live" when "Live" and every numbered name up to "Live 9999" are the
// user's, as the presets dialog imports it: the import is refused, for want of a free name. Each
// candidate name was once looked for on the disk and then in every listed preset, and the refusal
// held the window for seconds. Argument 1: the listed presets' files are in the folder; 0: they
// have gone from it since the list was read (another program removed them), so that every
// candidate is looked for in the list too.

#include "app/PresetFile.h"
#include "app/PresetsMediator.h"

#include "model/actions/PresetActions.h"

#include "korvalund/platform/CommandLine.h"

#include "testsupport/MessageLoop.h"
#include "testsupport/Process.h"

#include <juce_events/juce_events.h>

#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace
{

// Well under the 100 ms a refusal may hold the window, with room for a busy machine: each name
// tested against the folder and the list on its own took 75 ms in this build.
constexpr auto refusalBudget = std::chrono::milliseconds(50);
constexpr std::uint32_t productId = 0x4E19;

juce::String presetText(const juce::String& name)
{
    return "<Preset name=\"" + name + "\" version=\"1\"><Device productId=\"" + juce::String(productId)
        + "\"/></Preset>";
}

struct Refusals : korvalund::ActionDispatcher::Listener
{
    void handleAction(const korvalund::Action& action) override
    {
        if (const auto* failed = action.to<tamberly::actions::NotifyPresetImportFailed>())
            last = failed->details;
    }
    juce::String last;
};

void importWithEveryNumberedNameTaken(benchmark::State& state)
{
    const std::string instance = "importWithEveryNumberedNameTaken/" + std::to_string(state.range(0));
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    const testsupport::TemporaryDirectory folder;
    const korvalund::ScopedCommandLine commandLine { juce::StringArray {
        "--custom-user-preferences-location=" + juce::String(folder.path().string()) } };
    tamberly::DeviceState device;
    device.productId = productId;
    device.productName = "Tamberly Duon 4th Gen";
    // The files as plain writes: the presets' own atomic writes would wait for the disk 10,000 times.
    const auto presets = *tamberly::presetFile::getFolder(tamberly::ProductName(*device.productName));
    presets.createDirectory();
    for (int number = 1; number <= 9999; ++number)
    {
        const auto name = number == 1 ? juce::String("Live") : "Live " + juce::String(number);
        presets.getChildFile(name + tamberly::presetFile::fileExtension).replaceWithText(presetText(name));
    }
    const auto incoming = juce::File(juce::String(folder.path().string())).getChildFile("Downloaded.kd2");
    incoming.replaceWithText(presetText("Live"));

    korvalund::ActionDispatcher bus;
    Refusals refusals;
    bus.addListener(refusals);
    tamberly::Model model;
    tamberly::PresetsMediator mediator(model, bus);
    // Lists the product's 9,999 presets, as a device's connection does.
    model.setDevice(device);
    if (model.getPresets().size() != 9999)
        testsupport::failBenchmark(state, instance, "the 9,999 presets were not listed");
    if (state.range(0) == 0)
        for (const auto& file : presets.findChildFiles(juce::File::findFiles, false, "*.kd2"))
            file.deleteFile();

    std::chrono::duration<double> slowest {};
    for (auto _ : state)
    {
        refusals.last.clear();
        const auto started = std::chrono::steady_clock::now();
        bus.dispatch<tamberly::actions::ImportPresets>(
            std::vector<juce::File> { incoming }, tamberly::actions::ImportPresets::Method::loadPresetDialog);
        const auto refused
            = testsupport::runMessageLoopUntil([&] { return refusals.last.isNotEmpty(); }, std::chrono::seconds(60));
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - started));
        if (! refused || ! refusals.last.contains("no free name is left"))
            testsupport::failBenchmark(
                state, instance, ("the import was not refused for want of a name: " + refusals.last).toStdString());
    }
    bus.removeListener(refusals);
    state.counters["slowest_ms"] = slowest.count() * 1000.0;
    if (slowest > refusalBudget)
        testsupport::failBenchmark(state, instance, "refusing the import took more than 50 ms");
}
BENCHMARK(importWithEveryNumberedNameTaken)->Arg(1)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
