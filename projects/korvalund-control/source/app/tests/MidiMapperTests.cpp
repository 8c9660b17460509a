/*
 * Checks how MIDI controller and NRPN events turn into actions on the device held by the model.
 * Builder functions make device states, from a small two-input interface to variants with monitor
 * groups, talkback or ranges without width. The fixture hands the mapper one event at a time,
 * drains the message loop so that the recorder receives the action, and compares its one-line text
 * with a table. Choices that step through options are then written back to the model, so the next
 * event starts from them. Separate tests cover pickup, gestures and a model without a device.
 */
#include "app/midi/MidiMapper.h"

#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/Ids.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"

#include "testsupport/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace midiMapperTests
{

namespace
{

using namespace tamberly;
using Result = MidiMapper::HandleResult;

using test::source;
using test::destination;
using test::decibels;

// Holds only what both preamps share. Console, drive and impedance are added by the caller, and
// they decide which of the NRPN events an input answers.
InputChannel preampInput(int id, const juce::String& name)
{
    InputChannel input;
    input.id = source(id);
    input.type = InputChannel::Type::preamp;
    input.name = name;
    input.supportsAutoGain = true;
    // Listed in the order in which the mode event steps: line, inst, mic, then line again. All
    // three are available, so no step is skipped.
    input.availableInputModes = { { InputChannel::Mode::line, vov::Available { true } },
        { InputChannel::Mode::inst, vov::Available { true } }, { InputChannel::Mode::mic, vov::Available { true } } };
    input.controls.mode = InputChannel::Mode::line;
    input.controls.phantomPower = false;
    input.controls.velvane = false;
    input.controls.velvaneMode = vov::VelvaneMode::presence;
    input.controls.preampGain = decibels(20.0);
    // Value 0 maps to the lower end and 127 to the upper, so controller 12 reaches 0.00 dB and
    // 70.00 dB.
    input.controls.preampGainRange = vov::GainRange { decibels(0.0), decibels(70.0) };
    return input;
}

// The id is the input's own source id, which is why an expected line such as "SetMixerLevel 0 1"
// means preamp 1 in mix 0.
MonoMixerChannel mixerChannel(int id, InputChannel::Type type, const juce::String& name)
{
    MonoMixerChannel channel;
    channel.id = source(id);
    channel.type = type;
    channel.name = name;
    channel.isAvailable = true;
    // 0 dB lies close to fader position 95, which gives -0.05 dB. The gesture test relies on 127
    // being far away from it.
    channel.controls.level = decibels(0.0);
    channel.controls.pan = vov::PanPosition {};
    return channel;
}

// Outputs are numbered as destinations, apart from the source ids of the inputs, so output 2 and
// input 2 have nothing to do with each other.
MonoOutputChannel output(int id, OutputType type, const juce::String& name)
{
    MonoOutputChannel result;
    result.id = destination(id);
    result.type = type;
    result.name = name;
    result.controls.level = decibels(0.0);
    return result;
}

// Shaped like the two-input fourth-generation interface: preamps 1 and 2 (1 with a 0 to 255
// console and an impedance choice, 2 with a 0 to 10 drive), playback 11/12, two mixes of the two
// preamps and the playback pair, line outputs 0/1 and one headphone pair 2/3. No monitor
// controls and no talkback.
DeviceState duonLikeDevice()
{
    DeviceState state;
    state.productId = 0x4E19;

    auto first = preampInput(1, "Analogue 1");
    // Starts switched off. The last two numbers are the ends of the range, which event values 0
    // and 127 reach as amounts 0 and 255.
    first.controls.console = vov::Console { vov::Enabled { false }, { 0, 0, 255 } };
    first.controls.impedance = vov::ImpedanceMode::low;
    // The middle option is unavailable so that a step from low must go straight to high, printed
    // as 3, and the next must wrap to low, printed as 0.
    first.availableImpedanceModes = { { vov::ImpedanceMode::low, vov::Available { true } },
        { vov::ImpedanceMode::zeq110, vov::Available { false } },
        { vov::ImpedanceMode::high, vov::Available { true } } };
    auto second = preampInput(2, "Analogue 2");
    // This input has no console, so the kind of event that switches and sets the console on input
    // 1 acts on the drive here: value 127 gives an amount of 10 instead of 255. It has no
    // impedance either, which leaves the impedance event unhandled.
    second.controls.drive = vov::Drive { vov::Enabled { false }, { 0, 0, 10 } };
    InputChannel playback;
    playback.id = source(11);
    playback.stereoLinkedId = source(12);
    playback.type = InputChannel::Type::host;
    playback.name = "Playback 1 - 2";
    playback.isStereo = true;
    state.inputGroups = { InputGroup { "Analogue", { first, second } }, InputGroup { "Playback", { playback } } };

    StereoMixerChannel playbackPair;
    playbackPair.name = "Playback 1 - 2";
    // Mixer events address each side by itself: controller 28 reaches source 11 and controller 29
    // source 12.
    playbackPair.left = mixerChannel(11, InputChannel::Type::host, "Playback 1");
    playbackPair.right = mixerChannel(12, InputChannel::Type::host, "Playback 2");
    for (int mix = 0; mix < 2; ++mix)
    {
        Mix bus;
        bus.id = vov::MixId { mix };
        bus.name = mix == 0 ? "Mix A" : "Mix B";
        // Mix 0 takes sources 20 and 21, mix 1 takes 22 and 23, clear of the inputs at 1, 2, 11
        // and 12.
        bus.leftMixerSource = source(20 + 2 * mix);
        bus.rightMixerSource = source(21 + 2 * mix);
        // Preamp 1 must stay the first channel of the first group, because
        // withFirstPreampAtPosition64 replaces that entry by its index.
        bus.groups = { MixerChannelGroup { "Inputs",
            { mixerChannel(1, InputChannel::Type::preamp, "Analogue 1"),
                mixerChannel(2, InputChannel::Type::preamp, "Analogue 2"), playbackPair } } };
        bus.controls = { decibels(0.0), Mute {} };
        state.mixes.add(bus);
    }
    state.mixerAvailable = true;

    StereoOutputChannel line;
    line.name = "Line 1 - 2";
    line.left = output(0, OutputType::line, "Line 1");
    line.right = output(1, OutputType::line, "Line 2");
    StereoOutputChannel headphones;
    headphones.name = "Headphones";
    // Output events name a pair by its left side, so the expected lines say 2 for this pair and 4
    // for the second one.
    headphones.left = output(2, OutputType::headphones, "Headphones L");
    headphones.right = output(3, OutputType::headphones, "Headphones R");
    headphones.controls.isMuted = false;
    // The line pair comes first, yet the first headphone controller has to pass over it:
    // controller 76 sets output 2, not output 0.
    state.outputGroups = { OutputGroup { "Analogue", 0, { line, headphones } } };
    return state;
}

// A larger relative: main output controls, a second headphone pair, talkback to mix A and
// fixed main and alternate monitor groups.
DeviceState withMonitorControls(DeviceState state)
{
    // The plain device leaves these four unset and answers controllers 75, 78, 81 and 84 with
    // unhandled; with them set, the same controllers produce actions.
    state.mainOutputsLevel = decibels(-20.0);
    state.mainOutputsMuted = false;
    state.mainOutputsDimmed = false;
    state.mainOutputMono = vov::ValueWithAvailability<vov::Enabled> { vov::Enabled { false } };
    StereoOutputChannel second;
    second.name = "Headphones 2";
    second.left = output(4, OutputType::headphones, "Headphones 2 L");
    second.right = output(5, OutputType::headphones, "Headphones 2 R");
    second.controls.isMuted = true;
    // Appended after the first pair, which makes it the second headphone output, the one that
    // controllers 77 and 80 address.
    state.outputGroups.getReference(0).channels.add(second);
    Talkback talkback;
    // One routed mix is enough for the talkback event to be handled. The other stays off to show
    // that not every mix has to be routed.
    talkback.destinations = { { vov::MixId { 0 }, true }, { vov::MixId { 1 }, false } };
    state.talkback = talkback;
    StaticMonitorSwitching switching;
    switching.enabled = true;
    // With two groups the selection event alternates: from main to alternate, printed as 1, and
    // back to main, printed as 0.
    switching.groups = { { vov::MonitorGroup::main, { destination(0), destination(1) } },
        { vov::MonitorGroup::alternate, { destination(4), destination(5) } } };
    state.monitorSwitching = switching;
    return state;
}

// Replaces the two fixed groups with three, so the selection has to pass through alternate2 before
// it returns to main: 1, 2, 0.
DeviceState withThreeMonitorGroups(DeviceState state)
{
    state = withMonitorControls(state);
    DynamicMonitorSwitching switching;
    switching.groups = { { vov::MonitorGroup::main, { { destination(0), vov::SourceId::invalid, decibels(0.0) } } },
        { vov::MonitorGroup::alternate, { { destination(2), vov::SourceId::invalid, decibels(0.0) } } },
        { vov::MonitorGroup::alternate2, { { destination(4), vov::SourceId::invalid, decibels(0.0) } } } };
    state.monitorSwitching = switching;
    return state;
}

DeviceState withUnroutedTalkback(DeviceState state)
{
    // Needed first, since the plain device has no talkback whose destinations could be replaced.
    // What remains is a talkback with its single destination switched off.
    state = withMonitorControls(state);
    state.talkback->destinations = { { vov::MixId { 0 }, false } };
    return state;
}

// Input 2's gain range and input 1's console range have no width.
DeviceState withDegenerateRanges(DeviceState state)
{
    auto& inputs = state.inputGroups.getReference(0).channels;
    // Index 1 is input 2. Both ends are 20 dB, so the width is 0 and the gain's place within the
    // range cannot be found by dividing by it.
    inputs.getReference(1).controls.preampGainRange = vov::GainRange { decibels(20.0), decibels(20.0) };
    inputs.getReference(0).controls.console = vov::Console { vov::Enabled { true }, { 7, 7, 7 } };
    return state;
}

// The first preamp's level in mix A at -7.85 dB, which a fader shows at position 64.
DeviceState withFirstPreampAtPosition64(DeviceState state)
{
    // Only this entry of mix A is replaced; the other channels, and the same preamp in mix B, keep
    // 0 dB.
    auto channel = mixerChannel(1, InputChannel::Type::preamp, "Analogue 1");
    channel.controls.level = decibels(-7.85);
    state.mixes.getReference(0).groups[0].channels.set(0, channel);
    return state;
}

std::string level(const utils::Level& value)
{
    // Two fixed decimals hide floating-point noise, so -7.8503 and -7.85 read alike. A result just
    // under zero would print as -0.00dB, though, and not match 0.00dB.
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << value.toDecibels() << "dB";
    return text.str();
}

std::string on(bool value)
{
    return value ? "on" : "off";
}

// One line per action the mapper may send, so that a table can say what it expects.
std::string describe(const korvalund::Action& action)
{
    // Asking for another kind of action gives null, so the first matching type writes the text. An
    // action outside the list becomes "unexpected action", which no table contains, so the
    // comparison fails. Impedance, Velvane mode and monitor group are written as their enumerator
    // numbers; reordering those enums changes the expected lines.
    std::ostringstream text;
    if (const auto* a = action.to<actions::SetMixerLevel>())
        text << "SetMixerLevel " << a->mix.value() << " " << a->channel.value() << " " << level(a->level);
    else if (const auto* a = action.to<actions::SetMixerPan>())
        text << "SetMixerPan " << a->mix.value() << " " << a->channel.value() << " " << std::fixed
             << std::setprecision(2) << a->pan.value();
    else if (const auto* a = action.to<actions::SetMixerMute>())
        text << "SetMixerMute " << a->mix.value() << " " << a->channel.value() << " " << on(bool(a->mute));
    else if (const auto* a = action.to<actions::SetMixerSolo>())
        text << "SetMixerSolo " << a->mix.value() << " " << a->channel.value() << " " << on(bool(a->solo));
    else if (const auto* a = action.to<actions::SetMixLevel>())
        text << "SetMixLevel " << a->mix.value() << " " << level(a->level);
    else if (const auto* a = action.to<actions::SetMixMute>())
        text << "SetMixMute " << a->mix.value() << " " << on(bool(a->mute));
    else if (const auto* a = action.to<actions::SetPreampGain>())
        text << "SetPreampGain " << a->channel.value() << " " << level(a->gain);
    else if (const auto* a = action.to<actions::SetPhantomPower>())
        text << "SetPhantomPower " << a->channel.value() << " " << on(a->enabled);
    else if (const auto* a = action.to<actions::SetVelvane>())
        text << "SetVelvane " << a->channel.value() << " " << on(a->enabled);
    else if (const auto* a = action.to<actions::StartAutoGain>())
        text << "StartAutoGain " << a->channel.value();
    else if (action.to<actions::CancelAutoGain>() != nullptr)
        text << "CancelAutoGain";
    else if (const auto* a = action.to<actions::SetInputMode>())
        text << "SetInputMode " << a->channel.value() << " " << InputChannel::modeToString(a->mode);
    else if (const auto* a = action.to<actions::SetPeakward>())
        text << "SetPeakward " << a->channel.value() << " " << on(a->enabled);
    else if (const auto* a = action.to<actions::SetHighPassFilter>())
        text << "SetHighPassFilter " << a->channel.value() << " " << on(a->enabled);
    else if (const auto* a = action.to<actions::SetInsert>())
        text << "SetInsert " << a->channel.value() << " " << on(a->enabled);
    else if (const auto* a = action.to<actions::SetConsoleEnabled>())
        text << "SetConsoleEnabled " << a->channel.value() << " " << on(a->enabled);
    else if (const auto* a = action.to<actions::SetDriveEnabled>())
        text << "SetDriveEnabled " << a->channel.value() << " " << on(a->enabled);
    else if (const auto* a = action.to<actions::SetConsoleAmount>())
        text << "SetConsoleAmount " << a->channel.value() << " " << a->amount;
    else if (const auto* a = action.to<actions::SetDriveAmount>())
        text << "SetDriveAmount " << a->channel.value() << " " << a->amount;
    else if (const auto* a = action.to<actions::SetImpedance>())
        text << "SetImpedance " << a->channel.value() << " " << static_cast<int>(a->mode);
    else if (const auto* a = action.to<actions::SetVelvaneMode>())
        text << "SetVelvaneMode " << a->channel.value() << " " << static_cast<int>(a->mode);
    else if (const auto* a = action.to<actions::SetMainOutputLevel>())
        text << "SetMainOutputLevel " << level(a->level);
    else if (const auto* a = action.to<actions::SetMainOutputMute>())
        text << "SetMainOutputMute " << on(a->mute);
    else if (const auto* a = action.to<actions::SetMainOutputDim>())
        text << "SetMainOutputDim " << on(a->dim);
    else if (const auto* a = action.to<actions::SetMainOutputMono>())
        text << "SetMainOutputMono " << on(a->mono);
    else if (const auto* a = action.to<actions::SetActiveMonitorGroup>())
        text << "SetActiveMonitorGroup " << static_cast<int>(a->group);
    else if (const auto* a = action.to<actions::SetOutputLevel>())
        text << "SetOutputLevel " << getMainId(a->outputToSet).value() << " " << level(a->outputLevel);
    else if (const auto* a = action.to<actions::SetHeadphoneMute>())
        text << "SetHeadphoneMute " << a->channel.value() << " " << on(a->muted);
    else if (const auto* a = action.to<actions::SetTalkbackActive>())
        text << "SetTalkbackActive " << on(a->active);
    else
        text << "unexpected action";
    return text.str();
}

// Stands in for the device mediation: applies the choices that step through options, so that a
// repeated trigger sees the previous step. Levels are not applied: a fader the device has not
// followed yet must find the old value.
void applyAsTheDeviceWould(Model& model, const korvalund::Action& action)
{
    // Without these writes a second mode step would say inst again instead of mic. The impedance
    // is written back with the options the model already holds, as the next step has to choose
    // among them. Reading those options needs an impedance on the channel; input 2, which has
    // none, is expected to cause no such action.
    if (const auto* a = action.to<actions::SetInputMode>())
        model.setInputMode(a->channel, a->mode);
    else if (const auto* a = action.to<actions::SetImpedance>())
        model.setImpedance(a->channel, { a->mode, model.getImpedance(a->channel)->options });
    else if (const auto* a = action.to<actions::SetVelvaneMode>())
        model.setVelvaneMode(a->channel, a->mode);
    else if (const auto* a = action.to<actions::SetActiveMonitorGroup>())
        model.setActiveMonitorGroup(a->group);
}

midi::Event cc(int controller, int value)
{
    // Every event comes in on channel 1. The casts are needed because braces refuse to narrow an
    // int to a byte; they would cut off larger numbers silently, so callers keep to 0 to 127.
    return midi::ControlEvent { 1, static_cast<std::uint8_t>(controller), static_cast<std::uint8_t>(value) };
}

midi::Event nrpn(int msb, int lsb, int value)
{
    // The parameter number comes first as two bytes, then the value: nrpn(1, 4, 0) sends value 0
    // to parameter 1, 4.
    return midi::NrpnEvent { 1, static_cast<std::uint8_t>(msb), static_cast<std::uint8_t>(lsb),
        static_cast<std::uint8_t>(value) };
}

// One event and the single line it should produce. Whole lists are compared, so a second action
// for the same event fails too.
struct Step
{
    midi::Event event;
    // Empty: unhandled, nothing sent.
    std::optional<std::string> expected;
};

struct Case
{
    const char* name;
    // Steps run in order on one model and build on each other, as in three equal mode events that
    // expect inst, mic and line.
    std::vector<Step> steps;
    // Either may be empty: the device as it is, nothing to prepare.
    std::function<DeviceState(DeviceState)> device;
    // Called once, before the first step and after the device is shown, because starting auto gain
    // refers to the device's inputs.
    std::function<void(Model&)> prepare;
    bool pickup = false;
};

struct MapperFixture : ::testing::Test
{
    void show(const DeviceState& state) { model.setDevice(state); }

    // Each event is handled, then its action delivered and applied, before the next.
    void run(const Case& c)
    {
        // Written on every run, not only when pickup is wanted, since the cases of a test share
        // one model.
        model.setMidiPickupEnabled(c.pickup);
        if (c.prepare)
            c.prepare(model);
        for (const auto& step : c.steps)
        {
            SCOPED_TRACE(::testing::PrintToString(step.event));
            // Emptied for each event, so that the lines gathered below come from this step alone.
            recorder.clear();
            const auto result = mapper.handleEvent(step.event);
            // Actions reach the recorder through the message loop. Read before this call, the
            // recorder could still be empty after a handled event.
            testsupport::drainMessageLoop();
            std::vector<std::string> lines;
            for (std::size_t i = 0; i < recorder.size(); ++i)
            {
                lines.push_back(describe(recorder.at(i)));
                EXPECT_EQ(recorder.at(i).origin, ActionOrigin::midi) << lines.back();
                applyAsTheDeviceWould(model, recorder.at(i));
            }
            // The return value and the recorded actions are checked apart: an event reported as
            // handled that sends nothing fails, and so does one that sends an action but reports
            // unhandled.
            EXPECT_EQ(result, step.expected ? Result::handled : Result::unhandled);
            EXPECT_EQ(lines, step.expected ? std::vector<std::string> { *step.expected } : std::vector<std::string> {});
        }
    }

    Model model;
    // Declared before the recorder and the mapper, which are built on it: members are created in
    // this order and destroyed in reverse, so the bus outlives both.
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder { bus };
    MidiMapper mapper { model, bus };
};

// Moves the input out of the line mode it was built with, then starts the session. A failed ASSERT
// returns from this helper only, so the case would still run its steps and might report further
// failures.
void setAutoGain(Model& model, int channel, AutoGainState state)
{
    model.setInputMode(source(channel), InputChannel::Mode::mic);
    ASSERT_TRUE(model.startSingleTriggerAutoGainSession({ source(channel) }, state).has_value());
}

TEST_F(MapperFixture, EventsBecomeActionsOnTheShownDevice)
{
    const std::optional<std::string> unhandled;
    // Switches turn on from 64: 63 gives off, 64 gives on. Stepping and auto gain events act on
    // 127 but not on the lower values tried. Faders are curved: a straight line from -128 to 6 dB
    // would put 64 near -60.47 dB, not -7.85, and one from -127 to 0 dB would put it at -63, not
    // -24.75. A straight pan would put 64 at 0.0079, printed as 0.01, so the expected 0.00 makes
    // 64 the centre.
    const Case cases[] = {
        { "mixer levels over the skewed curve",
            { { cc(20, 127), "SetMixerLevel 0 1 6.00dB" }, { cc(20, 95), "SetMixerLevel 0 1 -0.05dB" },
                { cc(20, 64), "SetMixerLevel 0 1 -7.85dB" }, { cc(20, 0), "SetMixerLevel 0 1 -128.00dB" },
                { nrpn(0, 0, 127), "SetMixerLevel 0 1 6.00dB" }, { nrpn(1, 4, 0), "SetMixerLevel 1 2 -128.00dB" } } },
        { "pans, mutes and solos of the first mix",
            { { cc(30, 0), "SetMixerPan 0 1 -1.00" }, { cc(30, 64), "SetMixerPan 0 1 0.00" },
                { cc(31, 127), "SetMixerPan 0 2 1.00" }, { cc(41, 127), "SetMixerMute 0 1 on" },
                { cc(41, 0), "SetMixerMute 0 1 off" }, { cc(51, 127), "SetMixerSolo 0 1 on" },
                { cc(52, 63), "SetMixerSolo 0 2 off" } } },
        { "playback channels are the sides of their pair",
            { { cc(28, 127), "SetMixerLevel 0 11 6.00dB" }, { cc(29, 127), "SetMixerLevel 0 12 6.00dB" },
                { cc(40, 0), "SetMixerPan 0 12 -1.00" }, { nrpn(34, 7, 127), "SetMixerSolo 1 11 on" } } },
        { "mix buses",
            { { cc(61, 127), "SetMixLevel 0 6.00dB" }, { cc(62, 127), "SetMixMute 0 on" },
                { cc(62, 0), "SetMixMute 0 off" }, { nrpn(58, 4, 127), "SetMixLevel 1 6.00dB" },
                { nrpn(58, 6, 64), "SetMixMute 1 on" } } },
        { "targets the device does not have",
            { { cc(21, 127), "SetMixerLevel 0 2 6.00dB" }, { cc(27, 127), unhandled }, { cc(22, 127), unhandled },
                { nrpn(16, 0, 127), unhandled }, { nrpn(36, 0, 127), unhandled }, { nrpn(0, 8, 127), unhandled },
                { nrpn(58, 8, 127), unhandled }, { cc(108, 0), unhandled }, { cc(14, 10), unhandled },
                { nrpn(15, 32, 127), unhandled } } },
        { "preamp switches and gain over its range",
            { { cc(12, 0), "SetPreampGain 1 0.00dB" }, { cc(12, 127), "SetPreampGain 1 70.00dB" },
                { cc(101, 127), "SetPhantomPower 1 on" }, { cc(102, 0), "SetPhantomPower 2 off" },
                { cc(109, 64), "SetVelvane 1 on" }, { nrpn(0, 32, 127), "SetPeakward 1 on" },
                { nrpn(0, 33, 0), "SetHighPassFilter 1 off" }, { nrpn(1, 36, 127), "SetInsert 2 on" } } },
        { "input mode steps line, inst, mic and wraps; only on 127",
            { { cc(126, 127), "SetInputMode 1 inst" }, { cc(126, 127), "SetInputMode 1 mic" },
                { cc(126, 127), "SetInputMode 1 line" }, { cc(126, 0), unhandled }, { cc(126, 126), unhandled } } },
        { "impedance skips unavailable options; Velvane mode alternates",
            { { nrpn(0, 37, 127), "SetImpedance 1 3" }, { nrpn(0, 37, 127), "SetImpedance 1 0" },
                { nrpn(1, 37, 127), unhandled }, { nrpn(0, 38, 127), "SetVelvaneMode 1 1" },
                { nrpn(0, 38, 127), "SetVelvaneMode 1 0" }, { nrpn(0, 38, 0), unhandled } } },
        { "console on one input, drive on the other, amounts to the range's ends",
            { { nrpn(0, 34, 127), "SetConsoleEnabled 1 on" }, { nrpn(1, 34, 127), "SetDriveEnabled 2 on" },
                { nrpn(0, 35, 0), "SetConsoleAmount 1 0" }, { nrpn(0, 35, 127), "SetConsoleAmount 1 255" },
                { nrpn(1, 35, 0), "SetDriveAmount 2 0" }, { nrpn(1, 35, 127), "SetDriveAmount 2 10" } } },
        { "auto gain starts when nothing runs",
            { { cc(117, 127), "StartAutoGain 1" }, { cc(117, 0), unhandled }, { cc(119, 127), unhandled } } },
        { "auto gain cancels on the input counting in",
            { { cc(117, 127), "CancelAutoGain" }, { cc(118, 127), unhandled } }, {},
            [](Model& model) { setAutoGain(model, 1, AutoGainState::countingIn); } },
        { "auto gain cancels on the input in progress",
            { { cc(118, 127), "CancelAutoGain" }, { cc(117, 127), unhandled } }, {},
            [](Model& model) { setAutoGain(model, 2, AutoGainState::inProgress); } },
        { "the one headphone output",
            { { cc(76, 127), "SetOutputLevel 2 0.00dB" }, { cc(76, 64), "SetOutputLevel 2 -24.75dB" },
                { cc(76, 0), "SetOutputLevel 2 -127.00dB" }, { cc(79, 127), "SetHeadphoneMute 2 on" },
                { cc(79, 0), "SetHeadphoneMute 2 off" }, { cc(77, 127), unhandled }, { cc(80, 0), unhandled } } },
        { "no monitor controls, groups or talkback",
            { { cc(75, 127), unhandled }, { cc(78, 127), unhandled }, { cc(81, 127), unhandled },
                { cc(84, 127), unhandled }, { cc(87, 127), unhandled }, { cc(88, 127), unhandled } } },
        { "monitor controls",
            { { cc(75, 0), "SetMainOutputLevel -127.00dB" }, { cc(75, 64), "SetMainOutputLevel -24.75dB" },
                { cc(75, 127), "SetMainOutputLevel 0.00dB" }, { cc(78, 127), "SetMainOutputMute on" },
                { cc(81, 0), "SetMainOutputDim off" }, { cc(84, 127), "SetMainOutputMono on" },
                { cc(77, 0), "SetOutputLevel 4 -127.00dB" }, { cc(80, 0), "SetHeadphoneMute 4 off" },
                { cc(88, 127), "SetTalkbackActive on" }, { cc(88, 0), "SetTalkbackActive off" } },
            withMonitorControls },
        { "two monitor groups",
            { { cc(87, 127), "SetActiveMonitorGroup 1" }, { cc(87, 127), "SetActiveMonitorGroup 0" },
                { cc(87, 64), unhandled } },
            withMonitorControls },
        { "three monitor groups",
            { { cc(87, 127), "SetActiveMonitorGroup 1" }, { cc(87, 127), "SetActiveMonitorGroup 2" },
                { cc(87, 127), "SetActiveMonitorGroup 0" } },
            withThreeMonitorGroups },
        { "talkback routed to no mix", { { cc(88, 127), unhandled } }, withUnroutedTalkback },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A newly built device for each case undoes the modes, impedances and groups that the case
        // before stepped through. The model and the mapper themselves stay the same for the whole
        // table.
        show(c.device ? c.device(duonLikeDevice()) : duonLikeDevice());
        run(c);
    }
}

TEST_F(MapperFixture, WithoutDeviceEveryMappedEventIsUnhandled)
{
    Case c { "no device", {} };
    // Controllers 87, 117 and 126 are sent 127, the value they act on; with a lower one they could
    // be unhandled even on a device, and the test would prove nothing about them.
    for (const auto& event : { cc(12, 1), cc(20, 1), cc(61, 1), cc(75, 1), cc(76, 1), cc(87, 127), cc(88, 127),
             cc(117, 127), cc(126, 127), nrpn(0, 0, 1), nrpn(0, 34, 1), nrpn(58, 0, 1) })
        c.steps.push_back({ event, std::nullopt });
    // No device is shown before this, so the model is still as it was constructed.
    run(c);
}

// Pickup on, the control at position 64 and no gesture yet.
TEST_F(MapperFixture, PickupTakesOverWithinTwoStepsOfTheControl)
{
    struct PickupCase
    {
        int value;
        bool handled;
    };
    // The window reaches two steps to either side of 64 and includes its edges: 62 and 66 are
    // taken, while 61 and 67, three steps away, are refused.
    const PickupCase cases[] = { { 64, true }, { 66, true }, { 62, true }, { 67, false }, { 61, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        // A mapper of its own for each value, because a handled event starts a gesture: with a
        // shared one, 67 would be let through by the gesture that 62 had begun.
        MidiMapper freshMapper { model, bus };
        show(withFirstPreampAtPosition64(duonLikeDevice()));
        model.setMidiPickupEnabled(true);
        EXPECT_EQ(freshMapper.handleEvent(cc(20, c.value)), c.handled ? Result::handled : Result::unhandled);
        // A refused event must not start a gesture either, or simply repeating a value far from
        // the control would get it through.
        EXPECT_EQ(freshMapper.isGestureActiveFor(midi::cc::map().at(20)), c.handled);
    }
}

TEST_F(MapperFixture, GestureLetsAMovingControlJumpUntilItRests)
{
    show(withFirstPreampAtPosition64(duonLikeDevice()));
    const auto& firstPreamp = midi::cc::map().at(20);
    const auto& firstPlayback = midi::cc::map().at(28);

    // The first event matches position 64 and opens the gesture. The second is 56 steps away and
    // passes only because the gesture is running. The playback channel stands at 0 dB, near
    // position 95, so 127 is far outside its own window and passes for the same reason.
    run({ "a gesture",
        { { cc(20, 64), "SetMixerLevel 0 1 -7.85dB" }, { cc(20, 120), "SetMixerLevel 0 1 4.80dB" },
            // Same action, index and mix: the playback channel moves in the same gesture.
            { cc(28, 127), "SetMixerLevel 0 11 6.00dB" } },
        {}, {}, true });
    // Asked for the playback target, although the gesture was opened by the preamp's controller:
    // the two share it.
    EXPECT_TRUE(mapper.isGestureActiveFor(firstPlayback));

    // 0.3 s after the last event the gesture ends, and the window is again around the value the
    // model holds: the jump was never applied, so it is still 64.
    ASSERT_TRUE(testsupport::runMessageLoopUntil([&] { return ! mapper.isGestureActiveFor(firstPreamp); }));
    // The refused value has to come first. Value 63 is one step from 64 and opens a new gesture,
    // in which 120 would be accepted.
    run({ "after the gesture", { { cc(20, 120), std::nullopt }, { cc(20, 63), "SetMixerLevel 0 1 -8.15dB" } }, {}, {},
        true });
}

TEST_F(MapperFixture, RangeWithoutWidthGivesItsMinimumAndPositionZero)
{
    show(withDegenerateRanges(duonLikeDevice()));
    // Pickup is on, so the first value of each control must lie within two steps of its position.
    // Both controls count as standing at 0, which lets 0 and 1 through; the 127 that follows is
    // far off and passes by the gesture just begun. Each value in between the ends could give only
    // one result, 20 dB for the gain and 7 for the console.
    run({ "degenerate ranges",
        { { cc(13, 0), "SetPreampGain 2 20.00dB" }, { cc(13, 127), "SetPreampGain 2 20.00dB" },
            { nrpn(0, 35, 1), "SetConsoleAmount 1 7" }, { nrpn(0, 35, 127), "SetConsoleAmount 1 7" } },
        {}, {}, true });
}

} // namespace

} // namespace midiMapperTests
