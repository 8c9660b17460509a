// The application's MIDI input under a controller stream: messages arrive on a thread of their own,
// as the framework's MIDI input thread delivers them, while the application's own message loop
// runs, with the simulated Duon shown through the real device mediation.

#include "app/midi/MidiInputChain.h"

#include "device/VirtualDevice.h"
#include "device/VovMediator.h"
#include "device/models/VirtualDuon4thGen.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/SimulatedDeviceActions.h"

#include "testsupport/BenchmarkFailure.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int midiMessagesPerSecond = 1000;
constexpr auto midiStreamLength = 10s;
constexpr double midiBudgetShareOfOneCore = 0.025;
constexpr auto midiMapperPeriod = 50ms;
// Two controls of the default control map: the first preamp's gain and its level in the first mix.
constexpr int midiControllers[] = { 12, 20 };

double messageThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}

// The steps of a run, each taken on the message thread once the one before has ended, inside one
// run of the application's own dispatch loop (it sleeps until a message comes, and a loop once
// stopped cannot run again). A step is checked every 50 ms, or, when it waits for a wake, only when
// woken: while the stream runs, the message thread does nothing but handle it.
class StepsOnTheMessageThread : private juce::Timer
{
public:
    struct Step
    {
        std::function<bool()> isDone;
        std::function<void()> then;
        bool waitsForWake = false;
    };

    // Any thread: the steps are checked again at once.
    void wake()
    {
        juce::MessageManager::callAsync([this] { timerCallback(); });
    }

    // True when every step ended within the time.
    bool run(std::vector<Step> stepsToTake, std::chrono::milliseconds timeout)
    {
        steps = std::move(stepsToTake);
        deadline = Clock::now() + timeout;
        startTimer(50);
        juce::MessageManager::getInstance()->runDispatchLoop();
        return next == steps.size();
    }

private:
    void timerCallback() override
    {
        while (next < steps.size() && steps[next].isDone())
            if (const auto then = steps[next++].then)
                then();
        if (next == steps.size() || Clock::now() > deadline)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
        else if (steps[next].waitsForWake)
            stopTimer();
        else if (! isTimerRunning())
            startTimer(50);
    }

    std::vector<Step> steps;
    std::size_t next = 0;
    Clock::time_point deadline;
};

// The times at which each control's value reached the bus from MIDI; message thread.
class MidiLevelRecorder : private korvalund::ActionDispatcher::Listener
{
public:
    explicit MidiLevelRecorder(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        dispatcher.addListener(*this);
    }
    ~MidiLevelRecorder() override { dispatcher.removeListener(*this); }

    const std::map<std::string, std::vector<Clock::time_point>>& getTimes() const { return times; }

private:
    void handleAction(const korvalund::Action& action) override
    {
        if (action.origin != tamberly::ActionOrigin::midi)
            return;
        if (action.to<tamberly::actions::SetPreampGain>() != nullptr)
            times["gain"].push_back(Clock::now());
        else if (action.to<tamberly::actions::SetMixerLevel>() != nullptr)
            times["mixer level"].push_back(Clock::now());
    }

    korvalund::ActionDispatcher dispatcher;
    std::map<std::string, std::vector<Clock::time_point>> times;
};

// 1,000 controller messages a second for 10 s, spread over two controls: the message thread's share
// of one core, and how often each control reaches the mapper (the buffer thins a stream out to its
// latest value every 50 ms).
void midiControllerStreamOnTheMessageThread(benchmark::State& state)
{
    const std::string instance = "midiControllerStreamOnTheMessageThread";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    tamberly::Model model;
    korvalund::ActionDispatcher bus;
    auto mediator = tamberly::VovMediator::create(model, bus);
    bus.dispatch<tamberly::actions::ConnectVirtualDevice>(
        tamberly::getTamberlyDuon4thGenOptions(tamberly::VirtualDevice::InitialState::defaults));
    // Without pickup every value counts, wherever the level stands.
    model.setMidiPickupEnabled(false);

    double share = 0.0;
    double shortestGapMs = 0.0;
    std::size_t mostReaches = 0;
    for (auto _ : state)
    {
        tamberly::MidiInputChain chain(model, bus);
        const MidiLevelRecorder recorder(bus);
        auto input = chain.makeInputFunction();
        std::atomic<bool> fed { false };
        double cpuBefore = 0.0;
        Clock::time_point wallBefore;
        Clock::time_point fedAt;
        std::thread midiThread;
        const auto feed = [&]
        {
            const auto count = midiMessagesPerSecond * midiStreamLength.count();
            const auto start = Clock::now();
            for (long long index = 0; index < count; ++index)
            {
                std::this_thread::sleep_until(start + index * 1000000us / midiMessagesPerSecond);
                const auto controller = midiControllers[index % std::size(midiControllers)];
                input(juce::MidiMessage::controllerEvent(1, controller, int((index / 2) % 128)));
            }
            fed = true;
        };
        StepsOnTheMessageThread steps;
        const auto ran = steps.run(
            { { [&] { return model.getActiveMix().has_value(); },
                  [&]
                  {
                      cpuBefore = messageThreadCpuSeconds();
                      wallBefore = Clock::now();
                      midiThread = std::thread(
                          [&]
                          {
                              feed();
                              steps.wake();
                          });
                  } },
                { [&] { return fed.load(); }, [&] { fedAt = Clock::now(); }, true },
                // The last buffered values are flushed a period after the stream ends.
                { [&] { return Clock::now() > fedAt + 3 * midiMapperPeriod; },
                    [&]
                    {
                        const std::chrono::duration<double> wall = Clock::now() - wallBefore;
                        share = (messageThreadCpuSeconds() - cpuBefore) / wall.count();
                    } } },
            midiStreamLength + 40s);
        if (midiThread.joinable())
            midiThread.join();
        if (! ran)
        {
            testsupport::failBenchmark(
                state, instance, "the simulated Duon was not shown, or the stream not handled, in time");
            break;
        }

        shortestGapMs = 1.0e9;
        mostReaches = 0;
        for (const auto& [control, times] : recorder.getTimes())
        {
            mostReaches = std::max(mostReaches, times.size());
            for (std::size_t index = 1; index < times.size(); ++index)
                shortestGapMs = std::min(
                    shortestGapMs, std::chrono::duration<double, std::milli>(times[index] - times[index - 1]).count());
        }
        if (recorder.getTimes().size() != std::size(midiControllers))
        {
            testsupport::failBenchmark(state, instance, "not every control reached the mapper");
            break;
        }
    }
    mediator.reset();

    state.counters["percent of one core"] = share * 100.0;
    state.counters["most reaches of one control"] = double(mostReaches);
    state.counters["shortest gap ms"] = shortestGapMs;
    // A flush forwards a control's latest value and empties the buffer, so the control's next value
    // goes through at once: two values per period at the most in a continuous stream, and one more
    // at the stream's start.
    const auto allowedReaches = 2 * std::size_t(midiStreamLength / midiMapperPeriod) + 1;
    // The figures are in the message: a benchmark with an error shows no counters.
    const auto figures = fmt::format("{:.1f} % of one core (limit {:.1f} %), a control reached the mapper {} times in "
                                     "10 s (limit {}), shortest gap {:.1f} ms",
        share * 100.0, midiBudgetShareOfOneCore * 100.0, mostReaches, allowedReaches, shortestGapMs);
    if (share > midiBudgetShareOfOneCore || mostReaches > allowedReaches)
        testsupport::failBenchmark(state, instance, "over a limit: " + figures);
}

BENCHMARK(midiControllerStreamOnTheMessageThread)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
