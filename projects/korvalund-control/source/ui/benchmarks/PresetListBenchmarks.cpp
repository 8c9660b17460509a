// The presets' list with 10,000 presets, as a user who kept every take has it. The list once
// built and laid out every row on every change, closed or not, the host measuring each row
// several times over: about four seconds of the message thread a change, and 7.9 s in the first
// ten seconds after a start.

#include "ui/look/LookAndFeel.h"
#include "ui/modal/MainModalHost.h"

#include "model/actions/PageActions.h"

#include "testsupport/BenchmarkFailure.h"
#include "testsupport/MessageLoop.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace tamberly;
using Clock = std::chrono::steady_clock;

constexpr int presetCount = 10000;
// What a change of the list may cost the message thread while the list shows, its opening
// included.
constexpr double changeBudgetMilliseconds = 500.0;
// What listing the presets and making one active costs while the list is closed, as at a start:
// the model's own work (about 110 ms here, sorting its presets), none of the list's.
constexpr double closedBudgetMilliseconds = 300.0;
// The rows that may exist at once: those in view and a screen's worth on either side, far below
// the presets' number.
constexpr std::size_t mostRowsBuilt = 200;

juce::String presetName(int number)
{
    return "Take " + juce::String(number).paddedLeft('0', 5);
}

std::vector<PresetMetadata> numberedPresets(int count)
{
    std::vector<PresetMetadata> presets;
    const auto now = juce::Time::getCurrentTime();
    for (int number = 1; number <= count; ++number)
        presets.push_back({ presetName(number), 1, now, now });
    return presets;
}

// The main dialog host over the application window's area, laid out as there; off the display,
// where the layout costs what it costs on it.
struct Window : juce::Component
{
    std::unique_ptr<LookAndFeel> theme = LookAndFeel::standard();
    Model model;
    korvalund::ActionDispatcher dispatcher;
    MainModalHost host { model, dispatcher };

    Window()
    {
        model.setActivePage(Page::inputsPage);
        setLookAndFeel(theme.get());
        setBounds(0, 0, 1000, 700);
        addChildComponent(host);
        host.setBounds(getLocalBounds());
        testsupport::drainMessageLoop();
    }

    ~Window() override
    {
        removeAllChildren();
        setLookAndFeel(nullptr);
    }
};

// The milliseconds from the change to the message loop's rest, the list laid out.
double millisecondsOf(const std::function<void()>& change)
{
    const auto start = Clock::now();
    change();
    testsupport::drainMessageLoop();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each repetition lists the presets with the list closed, as a start does, then opens the list and
// changes it while it shows: a preset added, as an import adds one, and another made active, as
// loading one from the list does. The slowest of the opening and the changes is judged.
void presetListOfTenThousand(benchmark::State& state)
{
    const std::string instance = "presetListOfTenThousand";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    Window window;
    auto& list = window.host.getLoadPresetDialog();
    const auto presets = numberedPresets(presetCount - 1);
    const auto closed = millisecondsOf(
        [&]
        {
            window.model.addPresets(presets);
            window.model.setActivePreset(presetName(1));
        });

    double opening = 0.0;
    double slowestChange = 0.0;
    for (auto _ : state)
    {
        opening = millisecondsOf(
            [&]
            {
                Modal modal;
                modal.dialog = Modal::Dialog::loadPreset;
                window.dispatcher.dispatch<actions::ShowModalDialog>(modal);
            });
        const auto now = juce::Time::getCurrentTime();
        const auto adding = millisecondsOf([&] { window.model.addPreset({ presetName(presetCount), 1, now, now }); });
        const auto activating = millisecondsOf([&] { window.model.setActivePreset(presetName(presetCount / 2)); });
        slowestChange = std::max(adding, activating);
        // A failed run prints its message only, so the message carries the figures.
        const auto figures = fmt::format(
            "closed listing {:.0f} ms, opening {:.0f} ms, slowest change {:.0f} ms", closed, opening, slowestChange);
        if (! list.isVisible() || list.getPresetNames().size() != static_cast<std::size_t>(presetCount)
            || list.findRow(presetName(1)) == nullptr || list.getHeight() != window.host.getHeight())
            testsupport::failBenchmark(
                state, instance, "the open list did not show its presets from the first; " + figures);
        else if (list.getItems().size() > mostRowsBuilt)
            testsupport::failBenchmark(state, instance,
                fmt::format("the list built {} rows, more than the {} around the view; {}", list.getItems().size(),
                    mostRowsBuilt, figures));
    }
    state.counters["closedListingMilliseconds"] = closed;
    state.counters["closedListingMillisecondsBudget"] = closedBudgetMilliseconds;
    state.counters["openingMilliseconds"] = opening;
    state.counters["slowestChangeMilliseconds"] = std::max(opening, slowestChange);
    state.counters["slowestChangeMillisecondsBudget"] = changeBudgetMilliseconds;
}
BENCHMARK(presetListOfTenThousand)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
