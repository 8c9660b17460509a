/*
 * Makes the calls that a phone can make on an interface and checks which actions reach the bus, in
 * what order, with what fields and origin. RemoteFixture joins a model filled by device(), a
 * recorder on the bus and an adapter that hands its actions to the handler; expectDispatched runs
 * a call and matches the recorded actions one by one against predicates built by is.
 * HandlerFixture calls the handler directly for routing, output level and auto gain sessions, and
 * PhoneServerFixture goes through an Aes70Server instead. Actions arrive by way of the message
 * loop, so the loop has to run before anything recorded is compared.
 */
#include "app/remote/Aes70DeviceControlAdapter.h"
#include "app/remote/Aes70RemoteActions.h"
#include "app/remote/Aes70Server.h"

#include "ServerTestSupport.h"
#include "SimulatedDeviceShown.h"

#include "device/models/VirtualDuon4thGen.h"
#include "model/testsupport/Ids.h"
#include "model/CredentialStore.h"
#include "zeroconf/DnsSd.h"

#include "model/Model.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"
#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace aes70RemoteActionsTests
{

namespace
{

using namespace tamberly;
using korvalund::oca::ChannelLinkMode;
using korvalund::oca::ImpedanceMode;
using korvalund::oca::InputMode;

using test::source;
using test::destination;
using test::decibels;

// Support for auto gain makes the input count when linked inputs are paired by position. The link
// itself is left to the caller.
InputChannel preamp(int id, const juce::String& name)
{
    InputChannel input;
    input.id = source(id);
    input.name = name;
    input.supportsAutoGain = true;
    input.controls.preampGain = decibels(10.0);
    input.controls.phantomPower = false;
    return input;
}

MonoMixerChannel mixerChannel(int id, const juce::String& name)
{
    MonoMixerChannel channel;
    channel.id = source(id);
    channel.name = name;
    channel.controls.level = decibels(0.0);
    channel.controls.pan = vov::PanPosition {};
    return channel;
}

MonoOutputChannel output(int id, OutputType type, const juce::String& name)
{
    MonoOutputChannel result;
    result.id = destination(id);
    result.type = type;
    result.name = name;
    result.controls.level = decibels(0.0);
    return result;
}

// The mix takes the number of its left source, and the right source is the next one: 20 gives
// sources 20 and 21. That is why the tests can name a mix and its left source by one number. The
// channels are sources 1 and 2 whatever the mix, so source 5 belongs to neither mix of the device.
Mix mix(int leftSource, const juce::String& name)
{
    Mix bus;
    bus.id = vov::MixId { leftSource };
    bus.name = name;
    bus.leftMixerSource = source(leftSource);
    bus.rightMixerSource = source(leftSource + 1);
    bus.groups = { MixerChannelGroup { "Inputs", { mixerChannel(1, "In 1"), mixerChannel(2, "In 2") } } };
    bus.controls = { decibels(0.0), Mute {} };
    return bus;
}

// The tests build a mix's stereo source here a second time and compare it with the one in a
// dispatched action, so the ids and the names with " L" and " R" must come out the same on both
// occasions.
StereoRoutingSource mixSource(const Mix& bus)
{
    return { true, bus.name, { bus.leftMixerSource, bus.name + " L" }, { bus.rightMixerSource, bus.name + " R" } };
}

// Five inputs that take part in auto gain (2 and 3 linked, so that by position 3 pairs with 4),
// mixes A (20/21) and B (22/23), a line pair 0/1 fed by mix A, a headphone pair 2/3 fed by
// nothing, a mono S/PDIF output 6, and a main and an alternate monitor group.
DeviceState device()
{
    DeviceState state;
    state.productId = 0x4E19;
    auto second = preamp(2, "In 2");
    second.controls.linked = true;
    auto third = preamp(3, "In 3");
    third.controls.linked = true;
    state.inputGroups
        = { InputGroup { "Analogue", { preamp(1, "In 1"), second, third, preamp(4, "In 4"), preamp(5, "In 5") } } };
    state.supportsMultiChannelAutoGain = true;

    const auto mixA = mix(20, "Mix A");
    const auto mixB = mix(22, "Mix B");
    state.mixes = { mixA, mixB };
    state.mixerAvailable = true;
    // A mix is offered twice, as a stereo pair and as its left channel alone. A stereo output can
    // take the first form and a mono output the second, both under the same mix number.
    state.routingSourceGroups = { RoutingSourceGroup { "Mixes", { mixSource(mixA), mixSource(mixB) } },
        RoutingSourceGroup { "Mix channels",
            { MonoRoutingSource { source(20), "Mix A L" }, MonoRoutingSource { source(22), "Mix B L" } } } };
    // A stereo feed is two routings, one for the left and one for the right half. Together they
    // make mix A the source of the line pair; outputs 2, 3 and 6 have none.
    state.routings = { Routing { source(20), destination(0) }, Routing { source(21), destination(1) } };

    StereoOutputChannel line;
    line.name = "Line 1 - 2";
    line.left = output(0, OutputType::line, "Line 1");
    line.right = output(1, OutputType::line, "Line 2");
    StereoOutputChannel headphones;
    headphones.name = "Headphones";
    headphones.left = output(2, OutputType::headphones, "Headphones L");
    headphones.right = output(3, OutputType::headphones, "Headphones R");
    // The headphone pair is the output whose mute state is set; the mute case in the table below
    // addresses it by its left half, output 2.
    headphones.controls.isMuted = false;
    state.outputGroups
        = { OutputGroup { "Analogue", 0, { line, headphones, output(6, OutputType::spdif, "S/PDIF") } } };

    // Two groups exist here, main and alternate, which is what makes a request for monitor group 2
    // one that the device lacks.
    StaticMonitorSwitching switching;
    switching.enabled = true;
    switching.groups = { { vov::MonitorGroup::main, { destination(0), destination(1) } },
        { vov::MonitorGroup::alternate, { destination(2), destination(3) } } };
    state.monitorSwitching = switching;
    return state;
}

// One expected action: its type and a test of its fields.
using Expectation = std::function<bool(const korvalund::Action&)>;

// The type is tested first, and the fields are looked at just when it fits, so the predicate can
// be run on an action of another type and simply fails. Without an argument the type alone
// decides. The field test is captured by copy, since the expectation outlives this call.
template <class ActionType>
Expectation is(std::function<bool(const ActionType&)> fields = [](const ActionType&) { return true; })
{
    return [fields](const korvalund::Action& action)
    {
        const auto* typed = action.to<ActionType>();
        return typed != nullptr && fields(*typed);
    };
}

// The members build on one another: the recorder needs the bus, the handler needs the model and
// the bus, and the adapter calls the handler. Their order of declaration is their order of
// construction and has to keep that sequence.
struct RemoteFixture : testing::Test
{
    RemoteFixture() { model.setDevice(device()); }

    // Runs the call and compares what was recorded with the list, in order. An empty list means
    // that the call must dispatch nothing.
    void expectDispatched(const std::function<void()>& act, const std::vector<Expectation>& expected)
    {
        // Drops what earlier calls recorded, so several cases can share one fixture.
        recorder.clear();
        act();
        // The actions arrive by way of the message loop; without this the recorder could still be
        // empty when it is read.
        testsupport::drainMessageLoop();
        // An action too many fails as well as one too few, and the assertion also keeps the loop
        // below from indexing past the end.
        ASSERT_EQ(recorder.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_TRUE(expected[i](recorder.at(i)));
            EXPECT_EQ(recorder.at(i).origin, expectedOrigin);
        }
    }

    Model model;
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    Aes70RemoteActionHandler handler { model, bus };
    // Optional because a derived fixture expects actions that carry no origin.
    std::optional<ActionOrigin> expectedOrigin = ActionOrigin::remoteControl;
    // The server's door without the hop to the message thread, which the bus makes anyway.
    std::shared_ptr<Aes70DeviceControlAdapter> adapter = std::make_shared<Aes70DeviceControlAdapter>(
        [this](std::unique_ptr<korvalund::Action> action) { handler.passFromPhone(std::move(action)); });
};

// One call on the adapter and the actions it must lead to, in order; an empty list stands for a
// call that is turned away.
struct Case
{
    const char* name;
    std::function<void(korvalund::oca::DeviceControlAdapter&)> call;
    std::vector<Expectation> expected;
};

TEST_F(RemoteFixture, EachOperationBecomesTheInterfacesActionFromThePhone)
{
    using namespace actions;
    // Gains are compared exactly and as linear levels. For -127 dB that is 10^(-127/20) =
    // 10^-6.35, while -128 dB must come out as exactly zero and not as a very small level.
    const auto gainOf = [](int id, utils::Level gain)
    { return is<SetPreampGain>([=](const SetPreampGain& a) { return a.channel == source(id) && a.gain == gain; }); };
    // The instrument switch uses the same action as the mode: on selects inst, and off selects
    // line, not mic.
    const auto modeOf = [](InputChannel::Mode mode)
    { return is<SetInputMode>([=](const SetInputMode& a) { return a.channel == source(1) && a.mode == mode; }); };
    const auto impedanceOf = [](vov::ImpedanceMode mode)
    { return is<SetImpedance>([=](const SetImpedance& a) { return a.channel == source(1) && a.mode == mode; }); };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Bad numbers are handled by kind: a gain that is not a number becomes silence, but a pan that
    // is not a number, or lies outside the range such as 1.5, dispatches nothing. A drive amount
    // of 0xFFFFFFFF is held at the largest int, where a plain conversion to a 32-bit int would
    // give -1. Cancelling auto gain gives two actions whose order counts, the cancel and then the
    // dismissal of the results. Unknown inputs, outputs, mixes and groups give no action.
    const Case cases[] = {
        { "gain at the floor is silence", [](auto& a) { a.setInputGain(1, utils::Decibels(-128.0)); },
            { gainOf(1, utils::Level(0.0f)) } },
        { "gain above the floor", [](auto& a) { a.setInputGain(1, utils::Decibels(-127.0)); },
            { gainOf(1, utils::Level(static_cast<float>(std::pow(10.0, -6.35)))) } },
        { "gain of 0 dB is unity", [](auto& a) { a.setInputGain(2, utils::Decibels(0.0)); },
            { gainOf(2, utils::Level(1.0f)) } },
        { "gain that is no number is silence", [nan](auto& a) { a.setInputGain(1, utils::Decibels(nan)); },
            { gainOf(1, utils::Level(0.0f)) } },
        { "mode mic", [](auto& a) { a.setInputMode(1, InputMode::mic); }, { modeOf(InputChannel::Mode::mic) } },
        { "mode line", [](auto& a) { a.setInputMode(1, InputMode::line); }, { modeOf(InputChannel::Mode::line) } },
        { "mode inst", [](auto& a) { a.setInputMode(1, InputMode::inst); }, { modeOf(InputChannel::Mode::inst) } },
        { "instrument on", [](auto& a) { a.setInputInstrument(1, true); }, { modeOf(InputChannel::Mode::inst) } },
        { "instrument off", [](auto& a) { a.setInputInstrument(1, false); }, { modeOf(InputChannel::Mode::line) } },
        { "impedance 110", [](auto& a) { a.setInputImpedance(1, ImpedanceMode::ohms110); },
            { impedanceOf(vov::ImpedanceMode::zeq110) } },
        { "impedance med", [](auto& a) { a.setInputImpedance(1, ImpedanceMode::med); },
            { impedanceOf(vov::ImpedanceMode::med) } },
        { "direct monitor mono", [](auto& a) { a.setDirectMonitorMode(korvalund::oca::DirectMonitorMode::mono); },
            { is<SetDirectMonitorMode>([](auto& a) { return a.mode == vov::DirectMonitorMode::mono; }) } },
        { "direct monitor stereo", [](auto& a) { a.setDirectMonitorMode(korvalund::oca::DirectMonitorMode::stereo); },
            { is<SetDirectMonitorMode>([](auto& a) { return a.mode == vov::DirectMonitorMode::stereo; }) } },
        { "link an input", [](auto& a) { a.setInputLinkMode(1, ChannelLinkMode::stereo); },
            { is<SetChannelLink>([](auto& a) { return a.channel == source(1) && a.linked; }) } },
        { "a mixer channel's mono link splits its source in every mix",
            [](auto& a) { a.setMixerChannelLinkMode(22, 2, ChannelLinkMode::mono); },
            { is<SetMixerSplitToMono>([](auto& a) { return a.channel == source(2) && a.splitToMono; }) } },
        { "cancel single auto gain, then dismiss that input's results", [](auto& a) { a.cancelAutoGain(3); },
            { is<CancelAutoGain>(),
                is<DismissSingleAutoGainResults>([](auto& a) { return a.channel == source(3); }) } },
        { "cancel multi-channel auto gain", [](auto& a) { a.cancelMultiChannelAutoGain(); },
            { is<CancelMultiAutoGain>(), is<DismissMultiAutoGainResults>() } },
        { "an output's mute is the headphone mute", [](auto& a) { a.setOutputMute(2, true); },
            { is<SetHeadphoneMute>([](auto& a) { return a.channel == destination(2) && a.muted; }) } },
        { "sum to mono", [](auto& a) { a.setMainOutputsSumToMono(true); },
            { is<SetMainOutputMono>([](auto& a) { return a.mono; }) } },
        { "main level", [](auto& a) { a.setMainOutputsLevel(utils::Decibels(-20.0)); },
            { is<SetMainOutputLevel>([](auto& a) { return a.level == decibels(-20.0); }) } },
        { "mix level", [](auto& a) { a.setMixGain(22, utils::Decibels(-6.0)); },
            { is<SetMixLevel>([](auto& a) { return a.mix == vov::MixId { 22 } && a.level == decibels(-6.0); }) } },
        { "mixer solo", [](auto& a) { a.setMixerChannelSolo(20, 1, true); },
            { is<SetMixerSolo>(
                [](auto& a) { return a.mix == vov::MixId { 20 } && a.channel == source(1) && bool(a.solo); }) } },
        { "pan inside the range", [](auto& a) { a.setMixerChannelPan(20, 2, -0.5f); },
            { is<SetMixerPan>([](auto& a) { return a.channel == source(2) && a.pan.value() == -0.5f; }) } },
        { "pan outside the range", [](auto& a) { a.setMixerChannelPan(20, 2, 1.5f); }, {} },
        { "pan that is no number",
            [](auto& a) { a.setMixerChannelPan(20, 2, std::numeric_limits<float>::quiet_NaN()); }, {} },
        { "the auto gain state is not the phone's to set",
            [](auto& a) { a.setAutoGainState(1, korvalund::oca::AutoGainState::success); }, {} },
        { "drive amount beyond int does not wrap", [](auto& a) { a.setInputDriveAmount(1, 0xFFFFFFFFu); },
            { is<SetDriveAmount>([](auto& a) { return a.amount == std::numeric_limits<int>::max(); }) } },
        { "the alternate monitor group",
            [](auto& a) { a.setMainOutputsActiveMonitorGroup(korvalund::oca::MonitorGroup { 1 }); },
            { is<SetActiveMonitorGroup>([](auto& a) { return a.group == vov::MonitorGroup::alternate; }) } },
        { "routing goes to the server by mix number", [](auto& a) { a.setOutputRoutingSource(2, 22); },
            { is<korvalund::oca::actions::SetOutputRoutingSource>(
                [](auto& a) { return a.output == destination(2) && a.source == source(22); }) } },
        { "selection goes to the server", [](auto& a) { a.setMultiChannelAutoGainSelected(4, false); },
            { is<oca::actions::DeselectChannelForMultiChannelAutoGain>(
                [](auto& a) { return a.channel == source(4); }) } },
        // Names the model does not have.
        { "an unknown input", [](auto& a) { a.setInputGain(99, utils::Decibels(0.0)); }, {} },
        { "an unknown output", [](auto& a) { a.setOutputMute(77, true); }, {} },
        { "routing an unknown output", [](auto& a) { a.setOutputRoutingSource(77, 20); }, {} },
        { "an unknown mix", [](auto& a) { a.setMixMute(42, true); }, {} },
        { "a source outside the mix", [](auto& a) { a.setMixerChannelGain(20, 5, utils::Decibels(0.0)); }, {} },
        { "splitting a source of no mix", [](auto& a) { a.setMixerChannelLinkMode(20, 5, ChannelLinkMode::mono); },
            {} },
        { "a group the device lacks",
            [](auto& a) { a.setMainOutputsActiveMonitorGroup(korvalund::oca::MonitorGroup { 2 }); }, {} },
        { "a group outside the table",
            [](auto& a) { a.setMainOutputsActiveMonitorGroup(korvalund::oca::MonitorGroup { 7 }); }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The call goes through the adapter, so the handler's check of phone actions is part of
        // what is tested.
        expectDispatched([&] { c.call(*adapter); }, c.expected);
    }
}

// Clears the device that the fixture put in the model. Input 1 is known to that device, so it is
// the missing device that stops the phantom power call.
TEST_F(RemoteFixture, NothingPassesWithoutAShownDevice)
{
    model.clearDevice();
    expectDispatched(
        [&]
        {
            adapter->setMainOutputsMute(true);
            adapter->setInputPhantomPower(1, true);
        },
        {});
}

// An action that names a complete routing is refused from the phone even though its output and
// source exist in the model. A phone's routing travels as an action with an output and a mix
// number, which the handler resolves itself.
TEST_F(RemoteFixture, OnlyThePhonesOwnActionsPassTheGate)
{
    EXPECT_FALSE(isAcceptedFromPhone(actions::SetSampleRate(utils::Hertz(48000)), model));
    EXPECT_FALSE(isAcceptedFromPhone(actions::SetOutputRouting(model.getOutputChannels()[0],
                                         RoutingSource { MonoRoutingSource { source(20), "Mix A L" } }),
        model));
    EXPECT_TRUE(isAcceptedFromPhone(actions::SetPhantomPower(source(5), true), model));
}

// Pairs are formed by position, (1, 2) and (3, 4), and the link flag of the input asked for
// decides. Input 2 therefore finds 1 although 1 is not linked, whereas input 1, asked for itself,
// stays alone.
TEST_F(RemoteFixture, LinkedInputsPairByPositionAmongTheAutoGainInputs)
{
    struct LinkCase
    {
        const char* name;
        int source;
        std::vector<vov::SourceId> expected;
    };
    // Inputs 1..5 take part; 2 and 3 are linked, so 2 pairs with 1 and 3 with 4; 5 has no partner.
    auto state = device();
    // Index 4 is input 5. It is linked here so that the lack of a partner, and not a missing flag,
    // is what leaves it alone.
    state.inputGroups.getReference(0).channels.getReference(4).controls.linked = true;
    model.setDevice(state);
    const LinkCase cases[] = {
        { "an unlinked input is alone", 1, { source(1) } },
        { "the second of a pair finds the first", 2, { source(2), source(1) } },
        { "the first of a pair finds the second", 3, { source(3), source(4) } },
        { "an odd last input has no partner", 5, { source(5) } },
        { "an unknown input", 9, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The order counts: the input asked for comes first and its partner second, so input 2
        // gives 2, 1. An unknown input gives an empty list.
        EXPECT_EQ(resolveChannelLinks(source(c.source), model), c.expected);
    }
}

// For calls made on the handler itself. Their actions carry no origin, unlike those that pass
// through the adapter, so the expected origin is emptied here.
struct HandlerFixture : RemoteFixture
{
    HandlerFixture() { expectedOrigin = std::nullopt; }

    // The id must name an output of the model, because the result is dereferenced at once.
    OutputChannel outputAt(int id) { return *model.getOutputChannel(destination(id)); }
};

// The phone sends a mix number, and the kind of output decides what it stands for. Number 22 on
// stereo output 2 becomes the pair of mix B; number 20 on mono output 6 becomes the single source
// "Mix A L".
TEST_F(HandlerFixture, RoutingFromThePhoneResolvesTheMixByItsNumber)
{
    using actions::RemoveRouting;
    using actions::SetOutputRouting;
    const RoutingSource mixB = mixSource(mix(22, "Mix B"));
    const RoutingSource mixALeft = MonoRoutingSource { source(20), "Mix A L" };
    const auto mixA = mixSource(mix(20, "Mix A"));
    const auto headphones = outputAt(2);
    const auto line = outputAt(0);
    const auto spdif = outputAt(6);
    struct RoutingCase
    {
        const char* name;
        int output;
        int source;
        std::vector<Expectation> expected;
    };
    // Source 0 means none. On output 0 it removes mix A, found through the routings 20 to 0 and 21
    // to 1; on output 2, which nothing feeds, there is nothing to remove and no action follows.
    // Number 99 is no mix and output 55 does not exist, so both are dropped.
    const RoutingCase cases[] = {
        { "a stereo output takes the mix's pair", 2, 22,
            { is<SetOutputRouting>(
                [&](const SetOutputRouting& a) { return a.output == headphones && a.source == mixB; }) } },
        { "a mono output takes the mix's mono source", 6, 20,
            { is<SetOutputRouting>(
                [&](const SetOutputRouting& a) { return a.output == spdif && a.source == mixALeft; }) } },
        { "none removes the mix that feeds the output", 0, 0,
            { is<RemoveRouting>([&](const RemoveRouting& a) { return a.output == line && a.source == mixA; }) } },
        { "none where no mix feeds the output", 2, 0, {} },
        { "a number that is no mix", 2, 99, {} },
        { "an output the model lacks", 55, 20, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectDispatched([&] { handler.setOutputRoutingSource(destination(c.output), source(c.source)); }, c.expected);
    }
}

// The handler gets a bare output number, and the action must carry the output as the model knows
// it. Output 1 is the right half of the line pair; output 55 is unknown and gives no action.
TEST_F(HandlerFixture, OutputLevelGoesToTheModelsOutput)
{
    const auto line = outputAt(1);
    expectDispatched([&] { handler.setOutputLevel(destination(1), decibels(-10.0)); },
        { is<actions::SetOutputLevel>([&](const actions::SetOutputLevel& a)
            { return a.outputToSet == line && a.outputLevel == decibels(-10.0); }) });
    expectDispatched([&] { handler.setOutputLevel(destination(55), decibels(-10.0)); }, {});
}

// Takes a copy on purpose: withChannels sorts the list of an action that it may not change.
std::vector<vov::SourceId> sorted(std::vector<vov::SourceId> channels)
{
    std::sort(channels.begin(), channels.end());
    return channels;
}

// The channel lists are sets: their order does not count.
template <class ActionType>
Expectation withChannels(std::vector<vov::SourceId> expected)
{
    // The expected list is sorted once, when the predicate is made; the action's list is sorted
    // when the predicate runs.
    return is<ActionType>(
        [expected = sorted(std::move(expected))](const ActionType& a) { return sorted(a.channels) == expected; });
}

// The action carries the complete new selection, not the change, so inputs that were selected
// before have to be listed too.
Expectation selection(std::vector<vov::SourceId> expected)
{
    return withChannels<actions::SetSelectedMultiAutoGainChannels>(std::move(expected));
}

// Input 2 is linked and pairs with 1, so selecting it adds both to input 5, which was selected
// already. Deselecting it takes both away again and leaves 5.
TEST_F(HandlerFixture, SelectingALinkedInputSelectsItsPartnerToo)
{
    // A selection is accepted just while a multi-select session is open, so the session has to
    // start before any event or call.
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    model.applyAutoGainEvent(source(5), AutoGainEvent::select);
    expectDispatched([&] { handler.setMultiChannelAutoGainSelectedForChannel(source(2), true); },
        { selection({ source(5), source(1), source(2) }) });
    // The test marks inputs 1 and 2 as selected in the model itself, so that the deselection
    // starts from 1, 2 and 5.
    model.applyAutoGainEvent(source(1), AutoGainEvent::select);
    model.applyAutoGainEvent(source(2), AutoGainEvent::select);
    expectDispatched(
        [&] { handler.setMultiChannelAutoGainSelectedForChannel(source(2), false); }, { selection({ source(5) }) });
}

// Goes through the states in which a selection must be dropped: no session, a session started for
// a single input, and a multi-select session in which an input has already started.
TEST_F(HandlerFixture, SelectionOutsideAnOpenMultiSelectSessionIsIgnored)
{
    const auto select = [&] { handler.setMultiChannelAutoGainSelectedForChannel(source(1), true); };
    expectDispatched(select, {});
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(1) }, AutoGainState::inProgress));
    expectDispatched(select, {});
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    model.applyAutoGainEvent(source(4), AutoGainEvent::start);
    expectDispatched(select, {});
    // A fresh session removes the started input, so that the last call is dropped because input 9
    // is unknown and for no other reason.
    model.clearAutoGainSession();
    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    expectDispatched([&] { handler.setMultiChannelAutoGainSelectedForChannel(source(9), true); }, {});
}

// One call from the phone means different things by session: with none it starts auto gain for all
// inputs, with a selection it starts the selected ones, and after a run with a failure it retries.
// While inputs are running, or in a session for a single input, it does nothing.
TEST_F(HandlerFixture, StartFromThePhoneFollowsTheSession)
{
    const auto start = [&] { handler.handleStartMultiChannelAutoGain(); };
    expectDispatched(start, { is<actions::StartMultiAutoGainAll>() });

    ASSERT_TRUE(model.startMultiSelectAutoGainSession());
    model.applyAutoGainEvent(source(1), AutoGainEvent::select);
    expectDispatched(start, { is<actions::StartMultiAutoGain>() });

    // Both inputs are now running, so a second start must not dispatch anything.
    model.applyAutoGainEvent(source(1), AutoGainEvent::start);
    model.applyAutoGainEvent(source(4), AutoGainEvent::start);
    expectDispatched(start, {});
    // One input failed and the other succeeded, so none is running any more. The retry names both
    // 1 and 4, not just the failed one.
    model.applyAutoGainEvent(source(1), AutoGainEvent::fail);
    model.applyAutoGainEvent(source(4), AutoGainEvent::succeed);
    expectDispatched(start, { withChannels<actions::RetryMultiAutoGain>({ source(1), source(4) }) });

    // The finished multi-select session is cleared first, so the last check meets a session for a
    // single input that is in progress.
    model.clearAutoGainSession();
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(1) }, AutoGainState::inProgress));
    expectDispatched(start, {});
}

// Tests against an Aes70Server built on the fixture's own model, bus and credential store. The
// model starts without a device; a test that needs one has to connect it.
struct PhoneServerFixture : testing::Test
{
    PhoneServerFixture()
    {
        Aes70Server::Options options;
        // Stands in for the making of countdowns: it counts the requests and returns null, so no
        // timer runs and a test can tell whether one was asked for.
        options.countdowns = [this](std::function<void()>)
        {
            ++countdowns;
            return nullptr;
        };
        server = std::make_unique<Aes70Server>(model, bus, store, options);
    }
    ~PhoneServerFixture() override
    {
        // The server goes first, while the model, bus and store it was built on still exist.
        server.reset();
    }

    // Declared ahead of the server, so it is in place before the server is built and is destroyed
    // after it.
    remoteServerTestSupport::RefusedAdvertising advertising;
    Model model;
    korvalund::ActionDispatcher bus;
    InMemoryCredentialStore store;
    int countdowns = 0;
    std::unique_ptr<Aes70Server> server;
};

// The tree's door on the server, with the model of a simulated interface: the phone's gain
// reaches the bus as the interface's action, marked as the phone's, in the order made; a
// channel that the interface lacks reaches nothing.
TEST_F(PhoneServerFixture, APhonesGainReachesTheBusAsTheInterfacesAction)
{
    remoteServerTestSupport::SimulatedDeviceShown shown(model, bus);
    auto options = getTamberlyDuon4thGenOptions(VirtualDevice::InitialState::defaults);
    options.serialNumber = "SYVD0000000189";
    // The model has no inputs to read until the simulated interface is connected, so the test
    // stops here if that fails.
    ASSERT_TRUE(shown.connect(options));
    const auto input = model.getInputChannels()[0].id;
    // Created after the connection, so actions dispatched while connecting are not in the
    // recording.
    test::ActionRecorder recorder { bus };
    // Lists the gain actions for the chosen input in the order recorded, with their origin; other
    // actions and other inputs are left out.
    const auto seen = [&]
    {
        std::vector<std::pair<utils::Level, std::optional<ActionOrigin>>> gains;
        for (const auto* gain : recorder.all<actions::SetPreampGain>())
            if (gain->channel == input)
                gains.emplace_back(gain->gain, gain->origin);
        return gains;
    };
    const auto adapter = server->makeDeviceControlAdapter();
    adapter->setInputGain(99, utils::Decibels(-20.0));
    adapter->setInputGain(input.value(), utils::Decibels(-20.0));
    adapter->setInputGain(input.value(), utils::Decibels(-128.0));
    // Waits for both gains instead of draining once, as the way through the server may need more
    // than one turn of the loop. The drain that follows lets a surplus third gain arrive, which
    // the comparison would then catch.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return seen().size() == 2; }));
    testsupport::drainMessageLoop();
    // The second gain was sent as -128 dB and must reach the bus as a linear level of zero, after
    // the -20 dB one.
    EXPECT_EQ(seen(),
        (std::vector<std::pair<utils::Level, std::optional<ActionOrigin>>> {
            { decibels(-20.0), ActionOrigin::remoteControl }, { utils::Level(0.0f), ActionOrigin::remoteControl } }));
}

// No device was put in the model, so the request must end before a countdown is asked for and the
// counter stays at 0.
TEST_F(PhoneServerFixture, APhantomPowerChangeWithoutAShownDeviceHoldsNothing)
{
    server->temporarilyDisableAutoGainStart(source(1));
    EXPECT_EQ(countdowns, 0);
}

} // namespace

} // namespace aes70RemoteActionsTests
