#include "app/midi/MidiInputChain.h"

#include "RunningContent.h"

#include "device/models/VirtualDuon4thGen.h"
#include "model/actions/AnalyticsActions.h"
#include "model/actions/MidiActions.h"
#include "model/actions/MixerActions.h"
#include "model/testsupport/ActionRecorder.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace midiInputChainTests
{

using namespace tamberly;

// Messages arrive on a thread of their own, as the framework's MIDI input thread delivers them,
// while the message loop runs.
void feedFromMidiThread(MidiInputChain& chain, const std::vector<juce::MidiMessage>& messages)
{
    auto input = chain.makeInputFunction();
    std::thread midiThread(
        [&]
        {
            for (const auto& message : messages)
                input(message);
        });
    midiThread.join();
}

juce::String segmentOf(const korvalund::analytics::CountlyEvent& event, const juce::String& key)
{
    for (const auto& [name, value] : event.getSegmentation())
        if (name == key)
            return value;
    return {};
}

std::vector<std::pair<juce::String, juce::String>> receivedCounts(const test::ActionRecorder& recorder)
{
    std::vector<std::pair<juce::String, juce::String>> counts;
    for (const auto* sent : recorder.all<actions::analytics::SendSingleFireEvent>())
        if (sent->event.getName() == "midi-message-received")
            counts.emplace_back(
                segmentOf(sent->event, "type"), segmentOf(sent->event, "matches-selected-channel"));
    return counts;
}

class MidiInputChainRun : public testing::Test, protected test::RunningContent
{
protected:
    test::ActionRecorder recorder { bus };
};

TEST_F(MidiInputChainRun, MessagesFromTheMidiThreadAreCountedAndOnlyThoseOnTheChannelReachTheParser)
{
    model.setMidiChannel(3);
    struct Case
    {
        const char* name;
        juce::MidiMessage message;
        std::optional<std::pair<juce::String, juce::String>> counted;
        bool dispatched;
        bool activity;
    };
    const Case cases[] = {
        { "controller on another channel", juce::MidiMessage::controllerEvent(5, 7, 100),
            std::pair<juce::String, juce::String>("cc", "false"), true, true },
        { "clock", juce::MidiMessage::midiClock(), std::nullopt, false, false },
        { "program change", juce::MidiMessage::programChange(3, 4),
            std::pair<juce::String, juce::String>("program-change", "true"), false, false },
        { "NRPN number", juce::MidiMessage::controllerEvent(3, 99, 0),
            std::pair<juce::String, juce::String>("nrpn", "true"), true, true },
        { "note", juce::MidiMessage::noteOn(3, 60, 0.5f), std::pair<juce::String, juce::String>("note", "true"),
            true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A chain that has had no stream yet takes the first message at once, in a call posted
        // before the marker.
        MidiInputChain chain(model, bus);
        chain.initialiseMidiDeviceListener();
        recorder.clear();
        // Three of a kind: a stream, and the marker after it shows the stream has been handled.
        feedFromMidiThread(chain, { c.message, c.message, c.message });
        bus.dispatch<actions::DismissLoadingPage>();
        ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.single<actions::DismissLoadingPage>(); }));
        testsupport::drainMessageLoop();
        const auto counts = receivedCounts(recorder);
        EXPECT_EQ(counts.size(), c.counted ? 3u : 0u);
        if (c.counted && ! counts.empty())
        {
            EXPECT_EQ(counts.front(), *c.counted);
        }
        EXPECT_EQ(recorder.all<actions::SendMidiMessage>().size(), c.dispatched ? 3u : 0u);
        EXPECT_EQ(model.getMidiActive(), c.activity);
    }
}

// The message thread is held up while the MIDI thread sends, so the whole burst waits in one batch.
TEST_F(MidiInputChainRun, ABurstSentWhileTheMessageThreadIsBusyArrivesWholeAndInOrderUnlessTheChainIsGone)
{
    std::vector<juce::MidiMessage> burst;
    for (int index = 0; index < 300; ++index)
        burst.push_back(juce::MidiMessage::controllerEvent(1, index % 100, index / 100));
    const auto sentControllers = [&]
    {
        std::vector<std::pair<int, int>> sent;
        for (const auto* midi : recorder.all<actions::SendMidiMessage>())
            sent.emplace_back(midi->message.getControllerNumber(), midi->message.getControllerValue());
        return sent;
    };

    auto chain = std::make_unique<MidiInputChain>(model, bus);
    feedFromMidiThread(*chain, burst);
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.all<actions::SendMidiMessage>().size() >= burst.size(); }));
    testsupport::drainMessageLoop();
    std::vector<std::pair<int, int>> expected;
    for (const auto& message : burst)
        expected.emplace_back(message.getControllerNumber(), message.getControllerValue());
    EXPECT_EQ(sentControllers(), expected);
    EXPECT_EQ(receivedCounts(recorder).size(), burst.size());
    EXPECT_TRUE(model.getMidiActive());

    // A batch still waiting when the chain goes is dropped.
    recorder.clear();
    feedFromMidiThread(*chain, burst);
    chain.reset();
    bus.dispatch<actions::DismissLoadingPage>();
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return recorder.single<actions::DismissLoadingPage>(); }));
    testsupport::drainMessageLoop();
    EXPECT_TRUE(sentControllers().empty());
    EXPECT_TRUE(receivedCounts(recorder).empty());
}

// The turns of the message thread in which the messages a chain passed on reached the bus: a turn
// ends when a call posted at its first message runs. For each mixer level, whether it came in such
// a turn; made before the chain, the call goes before anything the chain posts in that turn.
class TurnsOfPassedOnMessages : private korvalund::ActionDispatcher::Listener
{
public:
    explicit TurnsOfPassedOnMessages(const korvalund::ActionDispatcher& bus)
        : dispatcher(bus)
    {
        dispatcher.addListener(*this);
    }
    ~TurnsOfPassedOnMessages() override { dispatcher.removeListener(*this); }

    int turns = 0;
    std::vector<bool> levelsInTurn;

private:
    void handleAction(const korvalund::Action& action) override
    {
        if (action.to<actions::SetMixerLevel>() != nullptr)
            levelsInTurn.push_back(*inTurn);
        if (action.to<actions::SendMidiMessage>() == nullptr || *inTurn)
            return;
        ++turns;
        *inTurn = true;
        juce::MessageManager::callAsync([inTurn = inTurn] { *inTurn = false; });
    }

    korvalund::ActionDispatcher dispatcher;
    std::shared_ptr<bool> inTurn = std::make_shared<bool>(false);
};

// While a stream goes on, the chain takes what came at a period of its own instead of being woken
// for each message, and each batch reaches the bus in one turn: every message still arrives, in
// order and counted, the last ones of the stream too, and the first message after a pause is taken
// at once again, as a control moved on the hardware moves at once.
TEST_F(MidiInputChainRun, AStreamArrivesInBatchesWholeAndInOrderAndTheFirstMessageAfterAPauseAtOnce)
{
    MidiInputChain chain(model, bus);
    const TurnsOfPassedOnMessages turns(bus);
    auto input = chain.makeInputFunction();
    std::vector<juce::MidiMessage> stream;
    for (int index = 0; index < 120; ++index)
        stream.push_back(juce::MidiMessage::controllerEvent(1, 20 + index % 3, index));
    const auto sent = [&]
    {
        std::vector<std::pair<int, int>> controllers;
        for (const auto* midi : recorder.all<actions::SendMidiMessage>())
            controllers.emplace_back(midi->message.getControllerNumber(), midi->message.getControllerValue());
        return controllers;
    };
    const auto expectedOf = [](const std::vector<juce::MidiMessage>& messages)
    {
        std::vector<std::pair<int, int>> controllers;
        for (const auto& message : messages)
            controllers.emplace_back(message.getControllerNumber(), message.getControllerValue());
        return controllers;
    };

    // A message a millisecond, a fast controller's rate: the message thread would sleep between two.
    std::thread midiThread(
        [&]
        {
            for (const auto& message : stream)
            {
                input(message);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    const auto arrived = testsupport::runMessageLoopUntil([&] { return sent().size() >= stream.size(); });
    midiThread.join();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(sent(), expectedOf(stream));
    EXPECT_EQ(receivedCounts(recorder).size(), stream.size());
    EXPECT_LE(3 * turns.turns, int(stream.size())) << "a turn per message";

    // A few periods without a message end the collecting.
    const auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&] { return std::chrono::steady_clock::now() - quietSince > 4 * MidiInputChain::collectPeriod; }));
    recorder.clear();
    const auto moved = juce::MidiMessage::controllerEvent(1, 20, 64);
    feedFromMidiThread(chain, { moved });
    // The call the message posted, then the post of what it dispatched: no timer in between.
    testsupport::drainMessageLoop();
    testsupport::drainMessageLoop();
    EXPECT_EQ(sent(), expectedOf({ moved }));
}

TEST_F(MidiInputChainRun, ActivityFallsHalfASecondAfterTheLastMessageAndDeselectingClearsIt)
{
    MidiInputChain chain(model, bus);
    chain.handleSendMidiMessage(juce::MidiMessage::controllerEvent(1, 7, 1));
    EXPECT_TRUE(model.getMidiActive());
    EXPECT_TRUE(testsupport::runMessageLoopUntil([&] { return ! model.getMidiActive(); }));

    model.setSelectedMidiDevice({ "no-such-input", "Nothing", true });
    chain.initialiseMidiDeviceListener();
    EXPECT_TRUE(chain.hasListener());
    EXPECT_FALSE(chain.isInputOpen());
    chain.handleSendMidiMessage(juce::MidiMessage::controllerEvent(1, 7, 1));
    model.clearSelectedMidiDevice();
    chain.initialiseMidiDeviceListener();
    EXPECT_FALSE(chain.hasListener());
    EXPECT_FALSE(model.getMidiActive());
}

TEST_F(MidiInputChainRun, AControllerOnASimulatedDuonMovesItsFirstMixerChannelOnceInItsMessagesTurn)
{
    start();
    ASSERT_TRUE(connectSimulated(getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults),
        [&] { return model.getActiveMix().has_value(); }));
    // Without pickup the controller's first value counts, wherever the level stands.
    model.setMidiPickupEnabled(false);
    const TurnsOfPassedOnMessages turns(bus);
    MidiInputChain chain(model, bus);
    recorder.clear();
    feedFromMidiThread(chain, { juce::MidiMessage::controllerEvent(1, 20, 127) });
    ASSERT_TRUE(testsupport::runMessageLoopUntil(
        [&]
        {
            const auto mix = model.getMixes()[0];
            const auto channels = mix.getMonoChannels();
            return ! channels.isEmpty()
                   && channels[0].controls.level.isApproximatelyEqualTo(utils::Level::fromDecibels(6.0f, -128.0f), 0.01f);
        }));
    const auto* level = recorder.single<actions::SetMixerLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->origin, ActionOrigin::midi);
    EXPECT_EQ(turns.levelsInTurn, std::vector<bool> { true }) << "the level came in a turn after its message's";
    int triggered = 0;
    for (const auto* sent : recorder.all<actions::analytics::SendSingleFireEvent>())
        triggered += sent->event.getName() == "midi-event-triggered" ? 1 : 0;
    EXPECT_EQ(triggered, 1);
}

} // namespace midiInputChainTests
