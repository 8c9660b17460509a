/*
 * Exercises automatic gain runs at three levels: the model that stores a session and notifies
 * listeners, the free functions that move one channel between states, and the conversion to and
 * from a juce::ValueTree. A session is either multi-select or single-trigger, and starting a
 * single-trigger one replaces a running multi-select one. Events go to one channel at a time, and
 * an event that does not fit the channel's current state is refused and leaves that state alone.
 * The notification counts depend on what was called since the listener was last cleared.
 */
#include "model/Model.h"

#include "model/testsupport/RecordingModelListener.h"

#include "SectionFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tamberly
{
namespace modelAutoGainTests
{

namespace
{

using test::RecordingModelListener;
using test::source;
using Event = AutoGainEvent;
using State = AutoGainState;

// Inputs 1 and 2 take part; input 6 offers mic but is set to line; input 5 has no auto gain.
DeviceState autoGainFixture()
{
    auto state = test::sectionsFixture();
    // These additions matter: with the plain sections fixture the model refuses a multi-select
    // session and ignores a new count-in, as the end of CountInAndTargetLevel shows.
    state.supportsMultiChannelAutoGain = true;
    state.autoGainCountIn = AutoGainCountIn::fiveSeconds;
    state.autoGainTargetLevel = utils::Level { 0.5f };
    auto& analogue = state.inputGroups.getReference(0).channels;
    analogue.getReference(0).supportsAutoGain = true;
    analogue.getReference(1).supportsAutoGain = true;
    // Second channel of the second group, which is source 6. It supports auto gain and has mic
    // available, so its active line mode is what keeps it out of a session.
    auto& lineInput = state.inputGroups.getReference(1).channels.getReference(1);
    lineInput.supportsAutoGain = true;
    lineInput.availableInputModes = { { InputChannel::Mode::line, vov::Available { true } },
        { InputChannel::Mode::mic, vov::Available { true } } };
    lineInput.controls.mode = InputChannel::Mode::line;
    return state;
}

struct ModelAutoGain : test::ShownDevice
{
    ModelAutoGain()
        : ShownDevice(autoGainFixture())
    {
    }

    // Needs a running multi-select session: the optional must hold a value, and std::get throws
    // when the session is a single-trigger one.
    State overallState() const { return std::get<MultiSelectAutoGain>(*model.getAutoGainState()).getOverallState(); }
};

// The overall state moves on only when the slower channel catches up. After channel 1 counts in,
// channel 2 is still selected, so the overall state stays selected; it becomes countingIn with
// channel 2's own countIn. Once both are finished, one success and one failure add up to failure.
TEST_F(ModelAutoGain, MultiSelectRunStoresEachChannelAndStandsWhereItsLeastAdvancedChannelStands)
{
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    std::vector<State> overall;
    for (const auto& [channel, event] : std::vector<std::pair<int, Event>> { { 1, Event::select }, { 2, Event::select },
             { 1, Event::countIn }, { 2, Event::countIn }, { 1, Event::start }, { 2, Event::start },
             { 1, Event::succeed }, { 2, Event::fail } })
    {
        ASSERT_TRUE(model.applyAutoGainEvent(source(channel), event));
        // Repeats in a row are dropped, so the eight events leave just the four distinct steps in
        // the list.
        if (overall.empty() || overall.back() != overallState())
            overall.push_back(overallState());
    }
    EXPECT_EQ(overall, (std::vector<State> { State::selected, State::countingIn, State::inProgress, State::failure }));
    const auto node = model.getAutoGainSubtree();
    EXPECT_TRUE(node.hasType("MultiSelectAutoGain"));
    EXPECT_EQ(node["ch_1"].toString(), "success");
    EXPECT_EQ(node["ch_2"].toString(), "failure");
    // One notification for starting the session and one for each of the eight events, including
    // those that leave the overall state unchanged.
    EXPECT_EQ(listener.count("onModelAutoGainStateChanged"), 9u);
}

// Input 6 is refused for its line mode and input 5 for its lack of support. A refused start must
// not disturb the session that is already running on input 1.
TEST_F(ModelAutoGain, SingleTriggerStartIsRefusedForAnInputThatCannotTakePart)
{
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(1) }, State::inProgress));
    listener.clear();
    for (const auto refused : { 6, 5 })
        EXPECT_FALSE(model.startSingleTriggerAutoGainSession({ source(refused) }, State::inProgress)) << refused;
    EXPECT_EQ(model.getAutoGainState(source(1)), State::inProgress) << "the running session stays";
    // Both refused starts still send the auto gain notification, but no device state change goes
    // with it because nothing in the tree was written.
    EXPECT_EQ(listener.count("onModelAutoGainStateChanged"), 2u);
    EXPECT_EQ(listener.count("onDeviceStateChanged"), 0u);

    std::vector<int> eligible;
    for (const auto& input : model.getChannelsWhichSupportAutoGain())
        eligible.push_back(input.id.value());
    EXPECT_EQ(eligible, (std::vector<int> { 1, 2 }));
}

// Cancelling removes the channel's entry, and a single-trigger session with no entries left is
// removed as a whole. The call still returns the session it produced, now without channels, so the
// caller can tell an applied cancel from a refused event.
TEST_F(ModelAutoGain, CancellingTheOnlyChannelEndsASingleTriggerSession)
{
    model.startMultiSelectAutoGainSession();
    model.startSingleTriggerAutoGainSession({ source(2) }, State::inProgress);
    const auto device = model.getDeviceSubtree();
    EXPECT_FALSE(device.getChildWithName("MultiSelectAutoGain").isValid()) << "one session node at a time";

    const auto after = model.applyAutoGainEvent(source(2), Event::cancel);
    ASSERT_TRUE(after);
    EXPECT_TRUE(getChannels(after).empty());
    EXPECT_FALSE(model.getAutoGainSubtree().isValid());
    EXPECT_FALSE(model.getAutoGainState());

    // With no session left, an event is refused and clearing again is a silent no-op.
    listener.clear();
    EXPECT_FALSE(model.applyAutoGainEvent(source(2), Event::start));
    model.clearAutoGainSession();
    EXPECT_TRUE(listener.getNames().empty());
}

// Unlike a single-trigger session, a multi-select one stays open while the user has nothing
// selected. Its overall state without channels is selected, so the tree node has to be kept even
// when it holds no entries.
TEST_F(ModelAutoGain, AMultiSelectSessionOutlivesItsLastChannel)
{
    model.startMultiSelectAutoGainSession();
    model.applyAutoGainEvent(source(1), Event::select);
    model.applyAutoGainEvent(source(1), Event::deselect);
    EXPECT_TRUE(model.getAutoGainSubtree().hasType("MultiSelectAutoGain"));
    EXPECT_EQ(overallState(), State::selected);
}

TEST(AutoGainTransitions, FollowTheTable)
{
    // One row of the transition table. An empty from or to means that the channel has no entry in
    // the session, and a row that does not apply repeats its starting state in to.
    struct Case
    {
        std::optional<State> from;
        Event event;
        bool applies;
        std::optional<State> to;
    };
    const Case cases[] = {
        { std::nullopt, Event::start, true, State::inProgress },
        { std::nullopt, Event::succeed, false, std::nullopt },
        { State::selected, Event::start, true, State::inProgress },
        { State::selected, Event::cancel, false, State::selected },
        { State::countingIn, Event::succeed, false, State::countingIn },
        { State::countingIn, Event::cancel, true, std::nullopt },
        { State::inProgress, Event::fail, true, State::failure },
        { State::inProgress, Event::dismiss, false, State::inProgress },
        { State::success, Event::dismiss, true, std::nullopt },
        { State::failure, Event::countIn, true, State::countingIn },
        { State::failure, Event::cancel, false, State::failure },
    };
    for (const auto& c : cases)
    {
        // Names the starting state and event in the failure output, since the rows share the same
        // two assertions.
        std::ostringstream trace;
        if (c.from)
            trace << *c.from;
        trace << " + " << static_cast<int>(c.event);
        SCOPED_TRACE(trace.str());
        AutoGainSession session { SingleTriggerAutoGain {} };
        // Written only when there is a starting state, because indexing the map would otherwise
        // create an entry for a channel that should have none.
        if (c.from)
            std::get<SingleTriggerAutoGain>(session).states[source(7)] = *c.from;
        EXPECT_EQ(apply(c.event, session, source(7)), c.applies);
        EXPECT_EQ(getState(session, source(7)), c.to);
    }
    // The function for inProgress must look at the state itself: fail is a valid event there, but
    // this channel is only selected, so the call returns false.
    AutoGainSession selected { MultiSelectAutoGain { { { source(7), State::selected } } } };
    EXPECT_FALSE(transitionFromInProgress(Event::fail, selected, source(7))) << "a row group checks the state";
    // A session without channels has nothing left to wait for and counts as resolved, even though
    // its overall state reads as selected.
    EXPECT_TRUE(isResolved(AutoGainSession { MultiSelectAutoGain {} }));
}

// Only ch_3 survives. The others fail for one reason each: no number after the prefix, a number
// that does not parse, an unknown state name, and a property without the prefix. A bad entry is
// dropped on its own and does not void the session.
TEST(AutoGainStoredForm, SkipsEntriesThatNameNoChannelOrState)
{
    juce::ValueTree node("SingleTriggerAutoGain");
    node.setProperty("ch_3", "counting-in", nullptr);
    node.setProperty("ch_", "success", nullptr);
    node.setProperty("ch_x4", "success", nullptr);
    node.setProperty("ch_5", "finished", nullptr);
    node.setProperty("other", "success", nullptr);
    const auto session = autoGainFromValueTree(node);
    ASSERT_TRUE(session);
    EXPECT_EQ(std::get<SingleTriggerAutoGain>(*session).states, (AutoGainStates { { source(3), State::countingIn } }));
    EXPECT_EQ(autoGainFromValueTree(toValueTree(*session)), session);
    EXPECT_FALSE(autoGainFromValueTree(juce::ValueTree("Device")));

    // The printed form differs from the stored one: the tree holds counting-in, while the stream
    // operator writes count-in. Neither can stand in for the other.
    std::ostringstream printed;
    printed << State::countingIn;
    EXPECT_EQ(printed.str(), "count-in");
}

TEST_F(ModelAutoGain, CountInAndTargetLevel)
{
    model.setAutoGainCountIn(AutoGainCountIn::tenSeconds);
    model.setAutoGainCountIn(AutoGainCountIn::tenSeconds);
    EXPECT_EQ(listener.count("onModelAutoGainCountInChanged"), 1u);

    // A gain of zero has no finite decibel value, so it is stored as the floor of -128 dB and must
    // read back as exactly zero. Otherwise the second call with the same level would count as a
    // change and be reported.
    model.setAutoGainTargetLevel(utils::Level { 0.0f });
    EXPECT_EQ(static_cast<double>(model.getDeviceSubtree()["autoGainTargetLevel"]), -128.0);
    EXPECT_EQ(model.getAutoGainTargetLevel(), utils::Level { 0.0f });
    model.setAutoGainTargetLevel(utils::Level { 0.0f });
    EXPECT_EQ(listener.count("onAutoGainTargetLevelChanged"), 1u);

    Model plain;
    plain.setDevice(test::sectionsFixture());
    // Attached after setDevice, so only the calls below can be recorded.
    RecordingModelListener silent(plain);
    plain.setAutoGainCountIn(AutoGainCountIn::tenSeconds);
    EXPECT_FALSE(plain.startMultiSelectAutoGainSession());
    EXPECT_TRUE(silent.getNames().empty());
}

} // namespace

} // namespace modelAutoGainTests
} // namespace tamberly
