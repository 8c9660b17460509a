/*
 * Checks the input controls of simulated devices: phantom power, linking, gain, impedance, auto
 * gain and direct monitoring. Most tests connect a device built from twoPreampInputs, change it
 * through the asynchronous device calls, and compare the callbacks written to the journal with an
 * exact, ordered list. A mark into the journal moves forward with each read, so every list covers
 * just the calls since the previous one. Auto gain runs are mostly resolved by hand through
 * onDevice, using the run taken from the device, which spares the tests the real delay.
 */
#include "SimulatedDeviceFixture.h"

#include "device/VirtualModel.h"
#include "device/models/VirtualDuon4thGen.h"
#include "device/models/VirtualVesk3rdGen.h"
#include "device/models/VirtualVesk4thGen.h"

#include <gmock/gmock.h>

namespace tamberly
{
namespace simulatedInputControlTests
{

namespace
{

using devicetest::isNotImplemented;
using devicetest::messageOf;
using testing::ElementsAre;

using Options = VirtualDevice::Options;
using Mode = DeviceInput::Mode;

// A level of 1.0 is 0 dB, so this range reads as 0 to 70 dB in the journal.
const vov::GainRange micRange { utils::Level { 1.0f }, utils::Decibels { 70.0 }.toLevel() };
// The lower end of 7 dB is a level of 10^(7/20), about 2.2387, the number that turns up when a
// gain is lifted into this range.
const vov::GainRange instrumentRange { utils::Decibels { 7.0 }.toLevel(), utils::Decibels { 70.0 }.toLevel() };

// The id serves as channel number and name too: 0x80 gives "Analogue 0x80". The cast keeps 16
// bits, enough for the ids used here.
vov::Channel<vov::SourceId> analogue(int id)
{
    return { vov::SourceId { id }, vov::ChannelType::analogue, std::uint16_t(id), fmt::format("Analogue {:#x}", id),
        "" };
}

// A preamp input with every control the simulated models give one, naming its partner.
DeviceInput preampInput(int id, int partner)
{
    // Starts as a line input at 0 dB with the link off. The gain takes its current level first,
    // then the range for line and the one for instrument. Pad, drive, console and some other
    // controls are left out, and tests rely on their absence.
    auto input = DeviceInput {}
                     .withSource(analogue(id))
                     .withPhantomPower(false)
                     .withVelvane(false)
                     .withVelvaneMode(vov::VelvaneMode::presence)
                     .withPeakward(false)
                     .withInputMode(Mode::line)
                     .withAvailableInputModes({ Mode::line, Mode::inst })
                     .withPreampGain({ utils::Level { 1.0f }, micRange, instrumentRange })
                     .withAutoGainInProgress(false)
                     .withAutoGainResult(vov::AutoGainResult::succeeded)
                     .withAutoGainSabotageMode(DeviceInput::AutoGainSabotageMode::dontSabotage)
                     .withLinkState(false);
    // Names the partner without linking to it: the two act as a pair only once the link state is
    // switched on.
    input.linkedChannelId = vov::SourceId { partner };
    // Medium is selected and four modes are listed. The order matters to readers of the journal,
    // where the modes appear as 0 to 3.
    input.impedance = vov::ValueWithOptions<vov::ImpedanceMode> { vov::ImpedanceMode::med,
        { { vov::ImpedanceMode::low }, { vov::ImpedanceMode::zeq110 }, { vov::ImpedanceMode::med },
            { vov::ImpedanceMode::high } } };
    return input;
}

// The two inputs name each other as partners. The multi-channel auto gain state, its channel list
// and the target level are given values here because the tests below read and change them.
Options twoPreampInputs()
{
    Options options;
    options.state.inputs = { preampInput(0x80, 0x81), preampInput(0x81, 0x80) };
    options.phantomPowerPerChannel = true;
    options.state.multiAutoGainState = vov::MultiAutoGainState::idle;
    options.state.multiAutoGainChannels = std::vector<vov::SourceId> {};
    options.state.autoGainTargetLevel = utils::Level { 0.1f };
    return options;
}

using SimulatedInputs = devicetest::SimulatedDeviceFixture;

} // namespace

TEST_F(SimulatedInputs, ALinkedPairSwitchesPhantomPowerTogether)
{
    auto& device = connect(twoPreampInputs());
    // Starting at 1 leaves out the journal's first entry, which comes before the calls under test.
    std::size_t mark = 1;
    ASSERT_TRUE(device.setLinkForChannel(vov::SourceId { 0x80 }, true).get().has_value());
    ASSERT_TRUE(device.setPhantomPowerForChannel(vov::SourceId { 0x80 }, true).get().has_value());
    // The addressed input is announced first and its partner second, for the link itself and for
    // each control that follows it.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onChannelLinkChanged(0x80, true)", "onChannelLinkChanged(0x81, true)",
            "onPhantomPowerChanged(0x80, true)", "onPhantomPowerChanged(0x81, true)"));

    // Velvane mode follows the pair and switches Velvane on, the mode first.
    ASSERT_TRUE(
        device.setVelvaneModeForChannel(vov::SourceId { 0x81 }, vov::VelvaneMode::presenceAndDrive).get().has_value());
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onVelvaneModeChanged(0x81, 1)", "onVelvaneModeChanged(0x80, 1)", "onVelvaneChanged(0x81, true)",
            "onVelvaneChanged(0x80, true)"));

    // The pair was linked through 0x80 and is released through 0x81, so either side can end it.
    // The Peakward change that follows stays on 0x80 alone.
    ASSERT_TRUE(device.setLinkForChannel(vov::SourceId { 0x81 }, false).get().has_value());
    ASSERT_TRUE(device.setPeakwardEnabledForChannel(vov::SourceId { 0x80 }, true).get().has_value());
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onChannelLinkChanged(0x81, false)", "onChannelLinkChanged(0x80, false)",
            "onPeakwardEnabledChanged(0x80, true)"));
}

TEST_F(SimulatedInputs, PhantomPowerSpreadsToAllInputsOrToItsBank)
{
    struct Case
    {
        const char* name;
        // Number of neighbouring inputs that share one phantom power switch; 0 means a single
        // switch for all of them.
        int groupSize;
        // How many of the seven inputs, counted from 0x80, have phantom power at all. The rest
        // must stay out of the announcements.
        int phantomInputs;
        int switched;
        std::vector<int> expected;
    };
    // With banks of 4, 0x85 is at index 5 and so in the bank of indexes 4 to 7; only 4 and 5 have
    // phantom power, which gives 0x84 and 0x85. With banks of 2, 0x84 is at index 4 and its
    // neighbour 0x85 has none, so it switches alone. In the last case 0x86 lacks the control: the
    // call still succeeds and announces nothing.
    const Case cases[] = {
        { "one switch for all", 0, 3, 0x81, { 0x80, 0x81, 0x82 } },
        { "banks of 2, first bank", 2, 5, 0x81, { 0x80, 0x81 } },
        { "banks of 2, last bank cut short", 2, 5, 0x84, { 0x84 } },
        { "banks of 4 over 6", 4, 6, 0x85, { 0x84, 0x85 } },
        { "an input without phantom power in banks", 2, 2, 0x86, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Options options;
        for (int i = 0; i < 7; ++i)
            options.state.inputs.push_back(i < c.phantomInputs
                    ? DeviceInput {}.withSource(analogue(0x80 + i)).withPhantomPower(false)
                    : DeviceInput {}.withSource(analogue(0x80 + i)));
        options.phantomPowerGroupSize = c.groupSize;
        auto& device = connect(options);
        // The journal keeps the lines of earlier rounds, so the mark starts at its present size
        // instead of a fixed number.
        std::size_t mark = journal.get().size();
        ASSERT_TRUE(device.setPhantomPowerForChannel(vov::SourceId { c.switched }, true).get().has_value());
        std::vector<std::string> expected;
        for (const int id : c.expected)
            expected.push_back(fmt::format("onPhantomPowerChanged({:#x}, true)", id));
        EXPECT_EQ(announcedSince(mark), expected);
        // Each round connects its own device, so this one is taken away before the next reuses the
        // same input ids.
        registry->removeVirtualDevice(device);
    }
}

TEST_F(SimulatedInputs, InstrumentTypeReclampsTheGainAndOffersTheInstrumentImpedances)
{
    auto& device = connect(twoPreampInputs());
    std::size_t mark = 1;
    ASSERT_TRUE(device.setInputTypeForChannel(vov::SourceId { 0x80 }, vov::InputType::instrument).get().has_value());
    // The 0 dB held so far lies below the instrument range and rises to 7 dB, a level of
    // 2.2387211. Medium impedance is not on offer for instruments, so the selection moves to low,
    // shown as 0. Type, gain, range and impedance are announced in that order.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onInputTypeChanged(0x80, 1)", "onPreampGainChanged(0x80, 2.2387211)",
            "onPreampGainRangeChanged(0x80, 7 to 70 dB)",
            "onImpedanceChanged(0x80, {0, [0 available, 1 unavailable, 2 unavailable, 3 available]})"));
    EXPECT_EQ(device.getPreampGainRangeForChannel(vov::SourceId { 0x80 }).get(), instrumentRange);
    // The inputs are not linked, so the partner keeps the line range.
    EXPECT_EQ(device.getPreampGainRangeForChannel(vov::SourceId { 0x81 }).get(), micRange);
    const auto impedance = device.getImpedanceForChannel(vov::SourceId { 0x80 }).get().value();
    EXPECT_EQ(impedance.value, vov::ImpedanceMode::low);
    std::vector<bool> offered;
    for (const auto& option : impedance.options)
        offered.push_back(bool(option.available));
    EXPECT_EQ(offered, (std::vector { true, false, false, true }));

    // Back to line: the gain stays inside the wider range and no impedance is on offer.
    ASSERT_TRUE(device.setInputTypeForChannel(vov::SourceId { 0x80 }, vov::InputType::line).get().has_value());
    // The gain is announced again although its level did not change. The impedance keeps its value
    // of 0 while all four options become unavailable.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onInputTypeChanged(0x80, 0)", "onPreampGainChanged(0x80, 2.2387211)",
            "onPreampGainRangeChanged(0x80, 0 to 70 dB)",
            "onImpedanceChanged(0x80, {0, [0 unavailable, 1 unavailable, 2 unavailable, 3 unavailable]})"));
    const auto lineImpedance = device.getImpedanceForChannel(vov::SourceId { 0x80 }).get().value();
    for (const auto& option : lineImpedance.options)
        EXPECT_FALSE(bool(option.available));
}

// Whoever asks (the phone, a preset, a linked partner), an input holds its gain inside the range it
// has now and tells the level it holds: line 0 to 70 dB, instrument 7 to 70 dB. Analogue 2 goes to
// instrument alone, then the pair is linked, so that one request meets two ranges. The Vesk 3rd
// Gen's inputs switch to instrument but have no gain: a gain asked for is held nowhere and told
// to nobody.
TEST_F(SimulatedInputs, AGainIsHeldInsideTheRangeTheInputHasNow)
{
    using virtualModel::decibels;
    const vov::SourceId first { 0x80 };
    const vov::SourceId second { 0x81 };
    struct Step
    {
        const char* name;
        std::function<vov::Result<void>(vov::Device&)> act;
        // Expected gains in decibels after the step, not the values asked for; the two differ
        // wherever a request is limited.
        double first;
        double second;
    };
    // The inner lambda copies its captures, because it runs long after these parameters are gone;
    // a capture by reference would dangle. The same holds for the helper below.
    const auto gain = [](vov::SourceId input, double value)
    { return [=](vov::Device& d) { return d.setPreampGainForChannel(input, decibels(value)).get(); }; };
    const auto type = [](vov::SourceId input, vov::InputType to)
    { return [=](vov::Device& d) { return d.setInputTypeForChannel(input, to).get(); }; };
    const auto link = [=](vov::Device& d) { return d.setLinkForChannel(first, true).get(); };
    // The steps build on each other, so their order is part of the test. Once linked, the request
    // for 3 dB on Analogue 1 is held there as 3, while Analogue 2, still an instrument, holds 7.
    // When Analogue 1 then turns to instrument its 3 dB rises to 7, and it keeps 7 on the way back
    // to line because 0 to 70 dB contains it.
    const Step steps[] = {
        { "Analogue 2 to instrument lifts its 0 dB", type(second, vov::InputType::instrument), 0, 7 },
        { "below the line range", gain(first, -5), 0, 7 },
        { "inside the line range", gain(first, 2), 2, 7 },
        { "below the instrument range", gain(second, 2), 2, 7 },
        { "above the instrument range", gain(second, 80), 2, 70 },
        { "linked", link, 2, 70 },
        { "one request, each of the pair in its own range", gain(first, 3), 3, 7 },
        { "Analogue 1 to instrument lifts its 3 dB", type(first, vov::InputType::instrument), 7, 7 },
        { "back to line the gain stays", type(first, vov::InputType::line), 7, 7 },
    };
    struct Interface
    {
        const char* name;
        VirtualDevice::Options (*options)(VirtualDevice::InitialState);
        // False for a model whose inputs have no gain: the same steps run, but the expected gains
        // are not compared.
        bool hasGain;
    };
    const Interface interfaces[] = {
        { "Vesk 4th Gen", getTamberlyVesk4thGenOptions, true },
        { "Duon", getTamberlyDuon4thGenOptions, true },
        { "Vesk 3rd Gen", getTamberlyVesk3rdGenOptions, false },
    };
    // Builds the expected journal line with the same formatting helpers as the fixture, so the
    // test does not depend on how a level is printed.
    const auto gainLine = [](vov::SourceId input, double value)
    { return devicetest::describeCall("onPreampGainChanged", input, decibels(value)); };
    for (const auto& interface : interfaces)
    {
        SCOPED_TRACE(interface.name);
        auto& device = connect(interface.options(VirtualDevice::InitialState::defaults));
        // The same input ids occur on each interface, so the search must start here or it would
        // find lines from the previous device.
        const auto connectedAt = journal.get().size();
        // The input's last gain announcement since the connection; empty before its first.
        const auto lastAnnounced = [&](vov::SourceId input)
        {
            // The trailing comma and space end the id, so a longer id with the same beginning
            // cannot match.
            const auto prefix = "onPreampGainChanged(" + devicetest::describe(input) + ", ";
            const auto lines = journal.get();
            std::string last;
            for (auto line = lines.begin() + std::ptrdiff_t(connectedAt); line != lines.end(); ++line)
                if (line->starts_with(prefix))
                    last = *line;
            return last;
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.name);
            const auto done = step.act(device);
            const auto stored = [&](vov::SourceId input) { return device.getPreampGainForChannel(input).get(); };
            // Announcements can still be queued when the call has answered. Reading the journal
            // without this wait could miss the last one.
            waitForQueuedAnnouncements();
            if (! interface.hasGain)
            {
                // The step's own result is not checked for this model; what counts is that no gain
                // is stored and none announced.
                EXPECT_TRUE(isNotImplemented(stored(first)));
                EXPECT_EQ(lastAnnounced(first) + lastAnnounced(second), "");
                continue;
            }
            ASSERT_TRUE(done.has_value()) << messageOf(done);
            EXPECT_EQ(stored(first), decibels(step.first));
            EXPECT_EQ(stored(second), decibels(step.second));
            // Analogue 1 has announced nothing before its first change.
            if (const auto announced = lastAnnounced(first); ! announced.empty())
            {
                EXPECT_EQ(announced, gainLine(first, step.first));
            }
            // Needs no check for an empty line, because the first step already lifts this input
            // from 0 to 7 dB and announces it.
            EXPECT_EQ(lastAnnounced(second), gainLine(second, step.second));
        }
        registry->removeVirtualDevice(device);
    }
}

TEST_F(SimulatedInputs, AutoGainRunsResolveSabotageAndCancel)
{
    auto& device = connect(twoPreampInputs());
    const vov::SourceId input { 0x80 };
    std::size_t mark = 1;

    ASSERT_TRUE(device.startAutoGainForChannel(input).get().has_value());
    EXPECT_THAT(announcedSince(mark), ElementsAre("onAutoGainInProgressChanged(0x80, true)"));
    // The run identifies this particular start. Passing it back to resolveAutoGain lets the device
    // tell the current run from one that is over.
    const auto run = onDevice([&](VirtualDevice& d) { return d.getPendingAutoGainRun(input); });
    ASSERT_TRUE(run);
    onDevice([&](VirtualDevice& d) { d.resolveAutoGain(input, *run); });
    // The gain rises by 50 dB from 0 dB, a level of 10^(50/20) or about 316.228, and is announced
    // before the run is reported as ended.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onPreampGainChanged(0x80, 316.22775)", "onAutoGainInProgressChanged(0x80, false)"));
    EXPECT_EQ(device.getAutoGainResultForChannel(input).get(), vov::AutoGainResult::succeeded);
    EXPECT_EQ(device.getPreampGainForChannel(input).get(), utils::Level { 316.22775f });
    // Resolving the same run again does nothing.
    onDevice([&](VirtualDevice& d) { d.resolveAutoGain(input, *run); });

    // One sabotage spoils one run, without a gain callback.
    sabotageAutoGainOnVirtualDevice(simulated, actions::SabotageAutoGain(input));
    ASSERT_TRUE(device.startAutoGainForChannel(input).get().has_value());
    onDevice([&](VirtualDevice& d) { d.resolveAutoGain(input, d.getPendingAutoGainRun(input).value()); });
    // Also covers the repeated resolution above: a second gain or progress line from it would
    // stand at the head of this list.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onAutoGainInProgressChanged(0x80, true)", "onAutoGainInProgressChanged(0x80, false)"));
    EXPECT_EQ(device.getAutoGainResultForChannel(input).get(), vov::AutoGainResult::failed);

    // A cancel ends the run as cancelled, also when its timer had already fired and its
    // resolution was on its way.
    ASSERT_TRUE(device.startAutoGainForChannel(input).get().has_value());
    // The run has to be taken before the cancel, since no run is pending afterwards.
    const auto cancelledRun = onDevice([&](VirtualDevice& d) { return d.getPendingAutoGainRun(input); });
    ASSERT_TRUE(device.cancelAutoGainForChannel(input).get().has_value());
    // Plays the late timer: a resolution for a run that was already cancelled. It must add no
    // callback and must not replace the cancelled result.
    onDevice([&](VirtualDevice& d) { d.resolveAutoGain(input, cancelledRun.value()); });
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onAutoGainInProgressChanged(0x80, true)", "onAutoGainInProgressChanged(0x80, false)"));
    EXPECT_EQ(device.getAutoGainResultForChannel(input).get(), vov::AutoGainResult::cancelled);
    EXPECT_EQ(onDevice([&](VirtualDevice& d) { return d.getPendingAutoGainRun(input); }), std::nullopt);
}

TEST_F(SimulatedInputs, ARealRunEndsThreeSecondsLaterWithPlusFiftyDecibels)
{
    auto& device = connect(twoPreampInputs());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(device.startAutoGainForChannel(vov::SourceId { 0x81 }).get().has_value());
    // Nothing is resolved by hand here, so the line appears only when the device's own timer ends
    // the run.
    ASSERT_TRUE(journal.waitFor("onAutoGainInProgressChanged(0x81, false)"));
    // The clock was read before the start request, so a run of the full length cannot measure
    // short. There is no upper bound, which keeps a busy machine from failing the test.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(3000));
    EXPECT_EQ(device.getPreampGainForChannel(vov::SourceId { 0x81 }).get(), utils::Level { 316.22775f });
    EXPECT_EQ(device.isAutoGainInProgressForChannel(vov::SourceId { 0x81 }).get(), false);
}

TEST_F(SimulatedInputs, AMultiChannelRunEndsInShowResultThenIdle)
{
    auto& device = connect(twoPreampInputs());
    std::size_t mark = 1;
    // Refused because the channel list is still empty. The refusal leaves no trace in the journal,
    // as the list below begins with entering the selection.
    EXPECT_EQ(messageOf(device.startMultiAutoGain().get()), "No auto gain channels selected");

    ASSERT_TRUE(device.enterMultiAutoGainSelectState().get().has_value());
    ASSERT_TRUE(
        device.setSelectedMultiAutoGainChannels({ vov::SourceId { 0x80 }, vov::SourceId { 0x81 } }).get().has_value());
    ASSERT_TRUE(device.startMultiAutoGain().get().has_value());
    // One resolution ends the run for both selected inputs, so no input is resolved separately.
    onDevice([&](VirtualDevice& d) { d.resolveMultiAutoGain(d.getPendingMultiAutoGainRun().value()); });
    // State 1 is the selection, 2 the run, 3 the shown result and 0 idle. Both inputs report
    // progress before the state becomes 2. At the end each input gives its gain and then its end,
    // and the selection is emptied before the result state is entered.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onMultiAutoGainChannelsChanged([])", "onMultiAutoGainStateChanged(1)",
            "onMultiAutoGainChannelsChanged([0x80, 0x81])", "onAutoGainInProgressChanged(0x80, true)",
            "onAutoGainInProgressChanged(0x81, true)", "onMultiAutoGainStateChanged(2)",
            "onPreampGainChanged(0x80, 316.22775)", "onAutoGainInProgressChanged(0x80, false)",
            "onPreampGainChanged(0x81, 316.22775)", "onAutoGainInProgressChanged(0x81, false)",
            "onMultiAutoGainChannelsChanged([])", "onMultiAutoGainStateChanged(3)", "onMultiAutoGainStateChanged(0)"));
    EXPECT_EQ(device.getMultiAutoGainState().get(), vov::MultiAutoGainState::idle);
    EXPECT_EQ(device.getMultiAutoGainChannels().get(), std::vector<vov::SourceId> {});
    // The target level is announced only when it changes.
    const auto target = utils::Decibels { -12.0 }.toLevel();
    // Three requests, two announcements: the repeated -12 dB, a level of 0.25118864, changes
    // nothing the second time.
    for (const auto& level : { target, target, utils::Level { 0.5f } })
        ASSERT_TRUE(device.setAutoGainTargetLevel(level).get().has_value());
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onAutoGainTargetLevelChanged(0.25118864)", "onAutoGainTargetLevelChanged(0.5)"));
    EXPECT_EQ(device.getAutoGainTargetLevel().get(), utils::Level { 0.5f });
}

TEST_F(SimulatedInputs, DirectMonitoringAnnouncesTheModeAndThePansOfTheDirectMix)
{
    const vov::MixId directMix { 0x300 };
    auto options = twoPreampInputs();
    options.state.inputs.push_back(DeviceInput {}.withSource(analogue(0x304)));
    options.state.inputs.push_back(DeviceInput {}.withSource(analogue(0x305)));
    options.state.inputLinks = { { vov::SourceId { 0x80 }, vov::SourceId { 0x81 }, "Analogue 1-2", "" } };
    // The direct mix stands second, so code that simply took the first mix would announce pans on
    // 0x301 and fail.
    options.mixes = { { vov::MixId { 0x301 }, "Mix A", {}, {} }, { directMix, "Direct Monitor", {}, {} } };
    options.state.mixer = VirtualMixer {};
    // Indexing the maps creates the entries, putting all four inputs on the direct mix; the pan
    // check below is about which of them move.
    for (const int id : { 0x80, 0x81, 0x304, 0x305 })
        options.state.mixer->mixes[directMix].channels[vov::SourceId { id }] = {};
    options.state.directMonitorEnabled = false;
    options.state.directMonitorMode = vov::DirectMonitorMode::mono;
    auto& device = connect(options);
    std::size_t mark = 1;

    ASSERT_TRUE(device.setDirectMonitorEnabled(true).get().has_value());
    // Two callbacks for one change: the switch itself, then the combined value, where 0 is off, 1
    // is mono and 2 is stereo.
    EXPECT_THAT(announcedSince(mark), ElementsAre("onDirectMonitorEnabledChanged(true)", "onDirectMonitorChanged(1)"));

    ASSERT_TRUE(device.setDirectMonitorMode(vov::DirectMonitorMode::stereo).get().has_value());
    // Only 0x304 and 0x305 are panned, hard left and hard right. The inputs 0x80 and 0x81 are on
    // the same mix, yet no pan is announced for them. The combined value comes last, after the
    // pans are in place.
    EXPECT_THAT(announcedSince(mark),
        ElementsAre("onDirectMonitorModeChanged(2)", "onMixerPanChanged(mix 0x300, 0x304, -1)",
            "onMixerPanChanged(mix 0x300, 0x305, 1)", "onDirectMonitorChanged(2)"));
    EXPECT_EQ(device.getMixerPan(directMix, vov::SourceId { 0x304 }).get(), vov::PanPosition::construct(-1.0f).value());
    EXPECT_EQ(device.getMixerPan(directMix, vov::SourceId { 0x305 }).get(), vov::PanPosition::construct(1.0f).value());
    EXPECT_EQ(device.getDirectMonitor().get(), vov::DirectMonitor::stereo);

    ASSERT_TRUE(device.setDirectMonitor(vov::DirectMonitor::off).get().has_value());
    EXPECT_THAT(announcedSince(mark), ElementsAre("onDirectMonitorEnabledChanged(false)", "onDirectMonitorChanged(0)"));
    // Switching off clears the enabled flag alone; the stereo mode is kept for the next time
    // monitoring is enabled.
    EXPECT_EQ(device.getDirectMonitorMode().get(), vov::DirectMonitorMode::stereo);
}

TEST_F(SimulatedInputs, AnIdThatNamesNoInputIsAnErrorOnEveryPerInputOperation)
{
    auto& device = connect(twoPreampInputs());
    const vov::SourceId unknown { 0x99 };
    // Not implemented does not count as failed here: an unknown id must be reported as an error of
    // its own, even for a control that these inputs do not have.
    const auto failed = [](const auto& result)
    {
        const auto& answer = result.get();
        return ! answer.has_value() && ! answer.error().template is<vov::NotImplemented>();
    };
    struct Case
    {
        const char* operation;
        bool failed;
    };
    // The calls run while this array is built, each waiting for its answer, and the loop below
    // only reports them. Pad, drive and console are missing from both inputs, so their rows show
    // that the id is looked up before the control.
    const Case cases[] = {
        { "setPhantomPowerForChannel", failed(device.setPhantomPowerForChannel(unknown, true)) },
        { "getPhantomPowerForChannel", failed(device.getPhantomPowerForChannel(unknown)) },
        { "setPadForChannel", failed(device.setPadForChannel(unknown, true)) },
        { "getPadForChannel", failed(device.getPadForChannel(unknown)) },
        { "setDriveEnabledForChannel", failed(device.setDriveEnabledForChannel(unknown, vov::Enabled { true })) },
        { "setDriveAmountForChannel", failed(device.setDriveAmountForChannel(unknown, 1)) },
        { "getDriveForChannel", failed(device.getDriveForChannel(unknown)) },
        { "setConsoleEnabledForChannel", failed(device.setConsoleEnabledForChannel(unknown, vov::Enabled { true })) },
        { "setConsoleAmountForChannel", failed(device.setConsoleAmountForChannel(unknown, 1)) },
        { "getConsoleForChannel", failed(device.getConsoleForChannel(unknown)) },
        { "setImpedanceForChannel", failed(device.setImpedanceForChannel(unknown, vov::ImpedanceMode::low)) },
        { "getImpedanceForChannel", failed(device.getImpedanceForChannel(unknown)) },
        { "setLineBoostForChannel", failed(device.setLineBoostForChannel(unknown, utils::Level { 1.0f })) },
        { "getLineBoostForChannel", failed(device.getLineBoostForChannel(unknown)) },
        { "setHighPassFilterEnabledForChannel", failed(device.setHighPassFilterEnabledForChannel(unknown, true)) },
        { "getHighPassFilterEnabledForChannel", failed(device.getHighPassFilterEnabledForChannel(unknown)) },
        { "setHardwareInsertEnabledForChannel", failed(device.setHardwareInsertEnabledForChannel(unknown, true)) },
        { "getHardwareInsertEnabledForChannel", failed(device.getHardwareInsertEnabledForChannel(unknown)) },
        { "setVelvaneForChannel", failed(device.setVelvaneForChannel(unknown, true)) },
        { "getVelvaneForChannel", failed(device.getVelvaneForChannel(unknown)) },
        { "setVelvaneModeForChannel", failed(device.setVelvaneModeForChannel(unknown, vov::VelvaneMode::presence)) },
        { "getVelvaneModeForChannel", failed(device.getVelvaneModeForChannel(unknown)) },
        { "setPeakwardEnabledForChannel", failed(device.setPeakwardEnabledForChannel(unknown, true)) },
        { "getPeakwardEnabledForChannel", failed(device.getPeakwardEnabledForChannel(unknown)) },
        { "setPreampGainForChannel", failed(device.setPreampGainForChannel(unknown, utils::Level { 1.0f })) },
        { "getPreampGainForChannel", failed(device.getPreampGainForChannel(unknown)) },
        { "getPreampGainRangeForChannel", failed(device.getPreampGainRangeForChannel(unknown)) },
        { "setInputTypeForChannel", failed(device.setInputTypeForChannel(unknown, vov::InputType::line)) },
        { "getInputTypeForChannel", failed(device.getInputTypeForChannel(unknown)) },
        { "getAvailableInputTypesForChannel", failed(device.getAvailableInputTypesForChannel(unknown)) },
        { "setLinkForChannel", failed(device.setLinkForChannel(unknown, true)) },
        { "setLinkForChannel, unset id", failed(device.setLinkForChannel(vov::SourceId {}, true)) },
        { "getLinkForChannel", failed(device.getLinkForChannel(unknown)) },
        { "startAutoGainForChannel", failed(device.startAutoGainForChannel(unknown)) },
        { "cancelAutoGainForChannel", failed(device.cancelAutoGainForChannel(unknown)) },
        { "isAutoGainInProgressForChannel", failed(device.isAutoGainInProgressForChannel(unknown)) },
        { "getAutoGainResultForChannel", failed(device.getAutoGainResultForChannel(unknown)) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.operation);
        EXPECT_TRUE(c.failed);
    }
    // A control the input lacks is the record's own error.
    const auto pad = device.setPadForChannel(vov::SourceId { 0x80 }, true).get();
    // Here the id is known and the control is missing, which gives the other kind of error: not
    // implemented.
    EXPECT_TRUE(isNotImplemented(pad));
    EXPECT_EQ(messageOf(pad), "setPad");
    EXPECT_EQ(messageOf(device.setConsoleAmountForChannel(vov::SourceId { 0x80 }, 1).get()),
        "virtual ada::Result<void> tamberly::VirtualDevice::setConsoleAmountForChannel(ada::SourceId, int)");
}

TEST(SimulatedAutoGain, AnInputTheDeviceWasNotBuiltWithCannotStartARun)
{
    // Its state replaced after construction, as a factory reset of a device built without
    // inputs does: the new inputs have no run of their own.
    struct LaterInputs : VirtualDevice
    {
        using VirtualDevice::VirtualDevice;
        // Writes the inherited options directly, past the constructor, so whatever the device set
        // up per input while being built does not know these inputs.
        void replaceInputs(DeviceInput::List inputs) { options.state.inputs = std::move(inputs); }
    };
    // Declared before the device, so it is destroyed after it and outlives the device's use of it.
    utils::TaskSequencer sequencer { "Lone Device" };
    // Built without the fixture or a registry, so the calls below go straight to the device and
    // return results instead of futures.
    const auto device = std::make_shared<LaterInputs>(Options {}, sequencer, korvalund::ActionDispatcher {});
    device->replaceInputs({ preampInput(0x80, 0x81) });

    // The request itself succeeds, but no run begins: progress stays false and no run is pending.
    EXPECT_TRUE(device->startAutoGainForChannel(vov::SourceId { 0x80 }).has_value());
    EXPECT_EQ(device->isAutoGainInProgressForChannel(vov::SourceId { 0x80 }), false);
    EXPECT_EQ(device->getPendingAutoGainRun(vov::SourceId { 0x80 }), std::nullopt);
    // Detaches the device while the sequencer it was given still exists.
    device->detach();
}

} // namespace simulatedInputControlTests
} // namespace tamberly
