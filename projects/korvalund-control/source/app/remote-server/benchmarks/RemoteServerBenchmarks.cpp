// What keeping four phones in step costs: a burst of model changes, and the meters at the
// device's rate. The phones are paired secure clients on loopback, subscribed as a phone
// subscribes; a simulated interface is shown through the real device mediation. And how long a
// stock controller's discovery of the largest tree takes.

#include "app/remote/Aes70Server.h"

#include "NodePhone.h"
#include "NotificationReader.h"
#include "PhonesAndServer.h"
#include "SecurePhone.h"
#include "ServerTestSupport.h"

#include "device/models/VirtualBrask4thGen.h"
#include "device/models/VirtualHexor4thGen.h"
#include "device/models/VirtualVesk4thGen.h"
#include "model/Model.h"
#include "model/actions/InputActions.h"

#include "testsupport/BenchmarkFailure.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

using remoteServerTestSupport::NodePhone;
using remoteServerTestSupport::NotificationReader;
using remoteServerTestSupport::PhonesAndServer;
using remoteServerTestSupport::SecurePhone;
using Clock = std::chrono::steady_clock;

constexpr std::size_t phoneCount = 4;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1.0e-9;
}

// The CPU time of this process's thread of that (kernel, 15-byte) name, from the scheduler's
// own count; 0 when there is none.
double namedThreadCpuSeconds(const std::string& name)
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string found;
        std::getline(comm, found);
        if (found != name)
            continue;
        std::ifstream schedstat(task.path() / "schedstat");
        double nanoseconds = 0.0;
        schedstat >> nanoseconds;
        return nanoseconds * 1.0e-9;
    }
    return 0.0;
}

const std::string networkThread = "OCA Network Com";

// A simulated Hexor, four phones subscribed to every input gain, and a burst of 200 gain
// changes in the model. Reports the message thread's time to queue the burst and the writes
// that each connection received for it.
void modelBurstToFourPhones(benchmark::State& state)
{
    const std::string instance = "modelBurstToFourPhones";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    auto options = tamberly::getTamberlyHexor4thGenOptions(tamberly::VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000288";
    PhonesAndServer setup;
    setup.shown.connect(std::move(options));
    if (! setup.startServer(phoneCount))
    {
        testsupport::failBeforeTheLoop(state, instance, "a paired phone was not taken");
        return;
    }
    const auto gains = setup.findObjects({ "Gain" });
    setup.subscribeEveryPhone(gains);

    std::vector<tamberly::InputChannel> inputs;
    for (const auto& input : setup.model.getInputChannels())
        if (input.controls.preampGain && input.controls.preampGainRange)
            inputs.push_back(input);
    if (inputs.empty())
    {
        testsupport::failBeforeTheLoop(state, instance, "the Hexor shows no input with a gain");
        return;
    }

    constexpr int changes = 200;
    double longestQueueing = 0.0;
    std::size_t mostWrites = 0;
    std::size_t fewestEvents = std::numeric_limits<std::size_t>::max();
    int round = 0;
    for (auto _ : state)
    {
        std::vector<std::size_t> writesBefore;
        for (auto& phone : setup.phones)
            writesBefore.push_back(phone->eventRecords);
        const auto before = Clock::now();
        for (int i = 0; i < changes; ++i)
        {
            const auto& input = inputs[static_cast<std::size_t>(i) % inputs.size()];
            const auto& range = *input.controls.preampGainRange;
            const auto low = utils::Decibels(range.minimum).value;
            const auto high = utils::Decibels(range.maximum).value;
            // Every change is a new value for its input: a step through the range per round.
            const auto step = (i / static_cast<int>(inputs.size()) + round * 7) % 23;
            setup.model.setPreampGain(input.id, utils::Decibels(low + (high - low) * step / 23.0).toLevel());
        }
        const std::chrono::duration<double> queueing = Clock::now() - before;
        state.SetIterationTime(queueing.count());
        longestQueueing = std::max(longestQueueing, queueing.count());
        remoteServerTestSupport::settle(*setup.server);
        for (std::size_t p = 0; p < setup.phones.size(); ++p)
        {
            auto& phone = *setup.phones[p];
            phone.roleOf(aes70::object_numbers::root_block);
            mostWrites = std::max(mostWrites, phone.eventRecords - writesBefore[p]);
            fewestEvents = std::min(fewestEvents, phone.events.size());
            phone.events.clear();
        }
        ++round;
    }
    state.counters["message thread ms per burst (longest)"] = longestQueueing * 1000.0;
    state.counters["writes per connection per burst (most)"] = double(mostWrites);
    state.counters["events per connection per burst (fewest)"] = double(fewestEvents);
    if (longestQueueing > 0.005)
        testsupport::failBenchmark(
            state, instance, "queuing a burst of 200 changes took the message thread 5 ms or more");
    else if (mostWrites > 1)
        testsupport::failBenchmark(state, instance, "a connection received a burst in more than one write");
}

BENCHMARK(modelBurstToFourPhones)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs the message loop for that long; the shares of one core that the message thread and the
// network thread used meanwhile.
std::pair<double, double> runMessageLoopFor(std::chrono::milliseconds window)
{
    const auto messageBefore = threadCpuSeconds();
    const auto networkBefore = namedThreadCpuSeconds(networkThread);
    const auto wallBefore = Clock::now();
    testsupport::runMessageLoopUntil([] { return false; }, window);
    const std::chrono::duration<double> wall = Clock::now() - wallBefore;
    return { (threadCpuSeconds() - messageBefore) / wall.count(),
        (namedThreadCpuSeconds(networkThread) - networkBefore) / wall.count() };
}

// A simulated Brask metering at 30 Hz through the device mediation, four phones subscribed to
// every meter of its tree. Reports the network thread's share of one core, and the message
// thread's share that the meter batches add to the same metering without the server.
void meterBatchesAtThirtyHertzToFourPhones(benchmark::State& state)
{
    const std::string instance = "meterBatchesAtThirtyHertzToFourPhones";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    auto options = tamberly::getTamberlyBrask4thGenOptions(tamberly::VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000289";
    PhonesAndServer setup;
    setup.shown.connect(std::move(options));
    if (setup.shown.fireDelays(std::chrono::seconds(1)) != 1)
    {
        testsupport::failBeforeTheLoop(state, instance, "the meters did not start");
        return;
    }
    constexpr std::chrono::milliseconds window { 3000 };
    const auto withoutServer = runMessageLoopFor(window).first;

    if (! setup.startServer(phoneCount))
    {
        testsupport::failBeforeTheLoop(state, instance, "a paired phone was not taken");
        return;
    }
    const auto meters = setup.findObjects({ "Level", "LeftMeter", "RightMeter" });
    setup.subscribeEveryPhone(meters);
    int batches = 0;
    struct BatchCounter : korvalund::ActionDispatcher::Listener
    {
        explicit BatchCounter(korvalund::ActionDispatcher bus, int& count)
            : bus(std::move(bus))
            , count(count)
        {
            this->bus.addListenerFor<tamberly::actions::UpdateMeterLevels>(*this);
        }
        ~BatchCounter() override { bus.removeListener(*this); }
        void handleAction(const korvalund::Action& action) override
        {
            count += action.to<tamberly::actions::UpdateMeterLevels>() != nullptr ? 1 : 0;
        }
        korvalund::ActionDispatcher bus;
        int& count;
    };

    double messageShare = 0.0, networkShare = 0.0, writesPerBatch = 0.0;
    for (auto _ : state)
    {
        // Counted from before the phones have read what came so far: at most the batch in
        // flight then is a write without its count.
        const BatchCounter counter(setup.bus, batches);
        for (auto& phone : setup.phones)
            phone->roleOf(aes70::object_numbers::root_block);
        std::vector<std::unique_ptr<NotificationReader>> readers;
        for (auto& phone : setup.phones)
            readers.push_back(std::make_unique<NotificationReader>(*phone));
        const auto [message, network] = runMessageLoopFor(window);
        remoteServerTestSupport::settle(*setup.server);
        messageShare = message - withoutServer;
        networkShare = network;
        std::size_t mostRecords = 0;
        for (const auto& reader : readers)
        {
            reader->stop();
            mostRecords = std::max(mostRecords, reader->notificationRecords());
        }
        writesPerBatch = batches > 0 ? double(mostRecords) / batches : 0.0;
    }
    state.counters["meters per phone"] = double(meters.size());
    state.counters["batches"] = batches;
    state.counters["network thread percent of one core"] = networkShare * 100.0;
    state.counters["message thread percent of one core for the batches"] = messageShare * 100.0;
    state.counters["writes per connection per batch (most)"] = writesPerBatch;
    if (batches < 60)
        testsupport::failBenchmark(state, instance, "the meters did not reach the server at their rate");
    else if (networkShare >= 0.03)
        testsupport::failBenchmark(state, instance, "the network thread used 3 % of one core or more");
    else if (messageShare >= 0.02)
        testsupport::failBenchmark(
            state, instance, "the meter batches cost the message thread 2 % of one core or more");
    else if (writesPerBatch > 1.1)
        testsupport::failBenchmark(state, instance, "a connection received a meter batch in more than one write");
}

BENCHMARK(meterBatchesAtThirtyHertzToFourPhones)->Iterations(1)->Unit(benchmark::kMillisecond);

// A paired phone's first look at a simulated Vesk 4th Gen, the largest tree: the stock AES70
// controller on Node, behind the test relay's encrypted stream, runs its own discovery of the
// whole tree (a command for every object, sent without waiting for the answers). Reports the
// discovery's time as the controller measures it, and the objects it found.
void stockControllerDiscoveryOfVesk4thGen(benchmark::State& state)
{
    const std::string instance = "stockControllerDiscoveryOfVesk4thGen";
    if (testsupport::failedInAnEarlierRepetition(state, instance))
        return;
    const juce::ScopedJuceInitialiser_GUI juce;
    auto options = tamberly::getTamberlyVesk4thGenOptions(tamberly::VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000401";
    PhonesAndServer setup;
    if (! setup.shown.connect(std::move(options)) || ! setup.startServer(0))
    {
        testsupport::failBeforeTheLoop(state, instance, "the server did not show the Vesk");
        return;
    }
    double longest = 0.0;
    int objects = 0;
    for (auto _ : state)
    {
        auto phone = NodePhone::start(*setup.server, { "rolemap" });
        if (! phone)
        {
            testsupport::failBenchmark(
                state, instance, "node or its packages are missing (npm ci in libraries/oca/tests/node)");
            return;
        }
        if (! phone->pair(setup.model, setup.bus) || phone->wait() != 0)
        {
            testsupport::failBenchmark(state, instance, "the discovery failed");
            return;
        }
        const auto& lines = phone->getLines();
        const auto found = std::find_if(
            lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("rolemap ", 0) == 0; });
        if (found == lines.end())
        {
            testsupport::failBenchmark(state, instance, "the phone reported no discovery");
            return;
        }
        std::istringstream report(found->substr(8));
        double milliseconds = 0.0;
        report >> objects >> milliseconds;
        state.SetIterationTime(milliseconds / 1000.0);
        longest = std::max(longest, milliseconds / 1000.0);
    }
    state.counters["objects"] = objects;
    state.counters["longest discovery s"] = longest;
    if (longest > 10.0)
        testsupport::failBenchmark(state, instance, "the discovery took 10 s or more");
}

BENCHMARK(stockControllerDiscoveryOfVesk4thGen)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
