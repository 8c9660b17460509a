#include "ui/sliders/Knob.h"
#include "ui/look/LookAndFeel.h"

#include "testsupport/BenchmarkFailure.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <string>

namespace
{

using Clock = std::chrono::steady_clock;

// A 60 Hz frame lasts 16.7 ms; the dragged knob is the one control that repaints, and must leave
// most of the frame to the meters that run beside it.
// The slowest frame is reported, not judged: on a shared machine one frame may wait for the CPU.
constexpr double meanFrameBudgetMilliseconds = 4.0;

struct Page : juce::Component
{
    std::unique_ptr<tamberly::LookAndFeel> theme = tamberly::LookAndFeel::standard();
    tamberly::Knob knob { juce::NormalisableRange<double>(0.0, 69.0, 0.0) };

    Page()
    {
        setLookAndFeel(theme.get());
        setBounds(0, 0, 122, 122);
        addAndMakeVisible(knob);
        knob.setBounds(getLocalBounds());
    }
    ~Page() override
    {
        removeAllChildren();
        setLookAndFeel(nullptr);
    }
};

// One second of dragging a knob across its range: every frame a new value, so the ring rebuilds
// its glows and paints them, at the pixel scale given by the argument (1 or 2).
void oneSecondKnobDrag(benchmark::State& state)
{
    const auto instance = "oneSecondKnobDrag/" + std::to_string(state.range(0));
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    Page page;
    const auto scale = static_cast<float>(state.range(0));
    juce::Image frame(juce::Image::ARGB, static_cast<int>(122 * scale), static_cast<int>(122 * scale), true);
    double slowest = 0.0;
    double total = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        for (int step = 0; step < 60; ++step)
        {
            const auto start = Clock::now();
            page.knob.setValue(69.0 * step / 59.0, tamberly::Slider::CalloutBehaviour::noCallout);
            juce::Graphics g(frame);
            g.addTransform(juce::AffineTransform::scale(scale));
            page.paintEntireComponent(g, false);
            const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
            slowest = std::max(slowest, elapsed.count());
            total += elapsed.count();
            ++frames;
        }
    }
    const auto mean = frames > 0 ? total / frames : 0.0;
    state.counters["meanFrameMs"] = mean;
    state.counters["slowestFrameMs"] = slowest;
    // A failed run prints its message only, so the message carries the figures.
    if (mean > meanFrameBudgetMilliseconds)
        testsupport::failBenchmark(state, instance,
            fmt::format("a knob frame took more than its share of a 60 Hz frame: {:.2f} ms mean, {:.2f} ms slowest",
                mean, slowest));
}
// Ten seconds of dragging in every run, a fixed count: given a minimum time instead, the library
// first sizes the run with 1, 10, 100… iterations and each of them is judged by the check above,
// so a first second whose cold frames (the glows built the first time) lift its mean fails, and
// every later run with it.
BENCHMARK(oneSecondKnobDrag)->Arg(1)->Arg(2)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
