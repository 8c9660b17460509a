/*
 * Checks which level a labelled meter shows, when it goes silent and when its peak indicator lets
 * go. Small builders assemble a DeviceState, each test loads it into a Model, and the meters are
 * then built against that Model and an ActionDispatcher and placed in a window. Levels travel in
 * an UpdateMeterLevels action and can be read from a meter's level monitor once the message loop
 * has drained; a bar takes them over in the page's next refresh. The level tests therefore keep
 * one order: set the model, build and show the meter, send levels, refresh, read the bar.
 */
#include "ThemedWindow.h"

#include "testsupport/MessageLoop.h"
#include "ui/metering/LabelledMeter.h"
#include "ui/meters/MeterRefreshDriver.h"

#include "korvalund/analytics/AnalyticsClock.h"
#include "model/actions/InputActions.h"
#include "model/testsupport/ActionRecorder.h"
#include "model/testsupport/PageFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace labelledMeterTests
{

namespace
{

using namespace tamberly;

// The floor of -200 dB lies far below the lowest level sent in these tests, -30 dB for source 30,
// so no test level comes near it.
utils::Level dB(float decibels)
{
    return utils::Level::fromDecibels(decibels, -200.0f);
}

// Each source and destination meters minus its own number in dB, so a level tells its channel.
void sendNumberedLevels(korvalund::ActionDispatcher& bus)
{
    std::vector<vov::MeterLevel> levels;
    // Thirty of each cover the ids the tests use: sources up to 21, the post-processing source of
    // input 1, and destinations 101 to 106.
    for (int id = 1; id <= 30; ++id)
    {
        levels.push_back({ vov::SourceId { id }, dB(-static_cast<float>(id)) });
        // Destination 101 gets -10.1 dB and 106 gets -10.6 dB. The tenths keep the destinations
        // used here apart from the whole-number source levels, by far more than the 1e-3 dB the
        // monitor checks allow.
        levels.push_back({ vov::DestinationId { id + 100 }, dB(-static_cast<float>(id + 100) / 10.0f) });
    }
    bus.dispatch<actions::UpdateMeterLevels>(std::move(levels));
    // Callers read monitors as soon as this returns, so anything the dispatch has posted must have
    // run by then.
    testsupport::drainMessageLoop();
}

// The names matter to the tests: id 103 becomes "Output 103", which the title of a stereo meter's
// bar is expected to contain.
MonoOutputChannel monoOutput(int id, OutputType type = OutputType::line)
{
    MonoOutputChannel output;
    output.id = vov::DestinationId { id };
    output.name = "Output " + juce::String(id);
    output.shortName = juce::String(id);
    output.type = type;
    return output;
}

// Both halves are complete mono outputs with their own ids, so a case can address one half alone,
// as monoOutput(103) does for the pair 103-104. The short name "103-104" ends up in the meter's
// component id.
StereoOutputChannel outputPair(int left, int right, OutputType type = OutputType::line)
{
    StereoOutputChannel pair;
    pair.name = "Outputs " + juce::String(left) + "-" + juce::String(right);
    pair.shortName = juce::String(left) + "-" + juce::String(right);
    pair.left = monoOutput(left, type);
    pair.right = monoOutput(right, type);
    return pair;
}

// With postDsp left out, postDspId keeps its default and the meter is expected to use the
// channel's own source. input(1, 21) meters source 21 instead, so it reads -21 dB and not -1 dB.
InputChannel input(int id, std::optional<int> postDsp = {})
{
    InputChannel channel;
    channel.id = vov::SourceId { id };
    channel.name = "Analogue " + juce::String(id);
    channel.shortName = juce::String(id);
    if (postDsp)
        channel.postDspId = vov::SourceId { *postDsp };
    return channel;
}

// The outputs keep the order of the list. That order counts: with fixed switching on, the active
// group shows the levels of whatever comes first, and nothing if that is a mono output.
DeviceState withOutputs(std::initializer_list<OutputChannel> outputs)
{
    DeviceState state;
    state.inputGroups.add(InputGroup { "Analogue", { input(1, 21), input(2) } });
    OutputGroup group { "Outputs", 0, {} };
    for (const auto& output : outputs)
        group.channels.add(output);
    state.outputGroups.add(group);
    return state;
}

// Takes the state by value and returns the changed copy, so one base such as fixedPairs can serve
// several cases. An empty list adds no entry for its group, since the loop that would create it
// doesn't run. No active group is chosen here; the tests expect main to be active at the start.
DeviceState withStaticSwitching(DeviceState state, bool enabled, std::vector<int> main, std::vector<int> alternate)
{
    StaticMonitorSwitching switching;
    switching.enabled = enabled;
    for (const auto id : main)
        switching.groups[vov::MonitorGroup::main].push_back(vov::DestinationId { id });
    for (const auto id : alternate)
        switching.groups[vov::MonitorGroup::alternate].push_back(vov::DestinationId { id });
    state.monitorSwitching = switching;
    return state;
}

// Works on a copy, so calls can be nested: one for 4 to 103 and one for 5 to 104 route both halves
// of a pair. Source comes before destination; both are plain ints, so the compiler won't notice
// them swapped.
DeviceState withRouting(DeviceState state, int source, int destination)
{
    state.routings.add(Routing { vov::SourceId { source }, vov::DestinationId { destination } });
    return state;
}

// A page of the test: the meters on it take their levels from its one refresh.
struct MeterTestPage : test::ThemedWindow, MeterRefreshHost
{
    // Tests call refreshNow on this driver themselves, which fixes the moment at which the bars
    // are updated before they are read.
    MeterRefreshDriver driver { *this };
    MeterRefreshDriver& getMeterRefreshDriver() override { return driver; }
};

// Runs a table of cases, each with its own model, bus, page and meter, so no level or routing
// carries over from one case to the next.
TEST(LabelledMeter, ShowsTheLevelsItsChannelAndTheMonitorSwitchingChoose)
{
    // Sources meter -n dB, destinations -(n / 10) dB: 101 is -10.1 dB.
    const auto plain = withOutputs({ monoOutput(101), monoOutput(102), outputPair(103, 104) });
    // The first pair, 101-102, stays outside both groups here: it supplies the levels that the
    // active group shows, while 103-104 and 105-106 become the groups.
    const auto fixedPairs = withOutputs({ outputPair(101, 102), outputPair(103, 104), outputPair(105, 106) });
    const auto mainActive = withStaticSwitching(fixedPairs, true, { 103, 104 }, { 105, 106 });
    auto dynamic = withOutputs({ monoOutput(101), monoOutput(102), monoOutput(103) });
    test::PageFixture dynamicGroups;
    dynamicGroups.dynamicMonitorSwitching({ 101 }, { 102 });
    // Only the switching is taken from the fixture's state; the outputs remain the three mono ones
    // above, of which 103 belongs to neither group.
    dynamic.monitorSwitching = dynamicGroups.build().monitorSwitching;

    struct Case
    {
        const char* name;
        DeviceState state;
        GenericChannel channel;
        // No left level means that the meter must have no level monitor at all, not just a quiet
        // one. A right level is given for the pair case alone.
        std::optional<float> left;
        std::optional<float> right;
    };
    // Some cases show that the level does not come from the output's own number. Output 103 is on
    // the left of the active fixed group, so it shows 101 at -10.1 dB where its own level would be
    // -10.3 dB. In an active editable group, output 101 does show itself.
    const Case cases[] = {
        { "an input with a post-processing source meters that", plain, input(1, 21), -21.0f, std::nullopt },
        { "an input without one meters its own source", plain, input(2), -2.0f, std::nullopt },
        { "an output with no routing in no group shows nothing", plain, OutputChannel { monoOutput(101) }, std::nullopt,
            std::nullopt },
        { "an output in no group shows the source routed to it", withRouting(plain, 3, 102),
            OutputChannel { monoOutput(102) }, -3.0f, std::nullopt },
        { "a pair shows its first routing left and its second right", withRouting(withRouting(plain, 4, 103), 5, 104),
            OutputChannel { outputPair(103, 104) }, -4.0f, -5.0f },
        { "the left output of the active fixed group shows the first pair's left", mainActive,
            OutputChannel { monoOutput(103) }, -10.1f, std::nullopt },
        { "the right output of the active fixed group shows the first pair's right", mainActive,
            OutputChannel { monoOutput(104) }, -10.2f, std::nullopt },
        { "the inactive fixed group shows nothing, even when routed", withRouting(mainActive, 3, 105),
            OutputChannel { monoOutput(105) }, std::nullopt, std::nullopt },
        { "with a mono first output the active group shows nothing",
            withStaticSwitching(withOutputs({ monoOutput(101), outputPair(103, 104) }), true, { 103, 104 }, { 101 }),
            OutputChannel { monoOutput(103) }, std::nullopt, std::nullopt },
        { "with fixed switching off an output goes by its routing",
            withRouting(withStaticSwitching(fixedPairs, false, { 103, 104 }, { 105, 106 }), 6, 103),
            OutputChannel { monoOutput(103) }, -6.0f, std::nullopt },
        { "an output of the active editable group shows itself", dynamic, OutputChannel { monoOutput(101) }, -10.1f,
            std::nullopt },
        { "an output of an inactive editable group shows nothing", withRouting(dynamic, 3, 102),
            OutputChannel { monoOutput(102) }, std::nullopt, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Model model;
        // The device is set before the meter is built, so the meter finds its routing and
        // switching when it is constructed.
        model.setDevice(c.state);
        korvalund::ActionDispatcher bus;
        MeterTestPage page;
        // Declared after the model, the bus and the page, so it is destroyed before them; JUCE
        // takes it out of the page's children at that point.
        LabelledMeter meter(c.channel, LabelledMeter::LegendingStyle::numbered, true, 4.0f, model, bus);
        page.addAndMakeVisible(meter);
        page.putOnScreen();
        sendNumberedLevels(bus);
        page.driver.refreshNow();

        auto* monitor = meter.getLevelMonitor();
        // Once this holds, a monitor that exists means that c.left has a value, which is what
        // allows *c.left to be read further down. A failure here ends the whole test, including
        // the cases still to come.
        ASSERT_EQ(monitor != nullptr, c.left.has_value());
        if (monitor == nullptr)
        {
            // Which meter exists depends on the channel, so the bar comes from the mono meter if
            // there is one and otherwise from the left side of the stereo one.
            const auto& bar = meter.getMonoMeter() != nullptr ? meter.getMonoMeter()->getBar()
                                                              : meter.getStereoMeter()->getLeftBar();
            // Compared as gain because silence is exactly 0 there, whereas in decibels it would
            // depend on the floor in use.
            EXPECT_EQ(bar.getLevel().toGain(), 0.0f) << "silence";
            continue;
        }
        EXPECT_NEAR(monitor->getLeftLevel().toDecibels(), *c.left, 1e-3f);
        if (c.right)
        {
            EXPECT_NEAR(monitor->getRightLevel().toDecibels(), *c.right, 1e-3f);
        }
        // The refresh copies the smoothed level into the bar.
        const auto& bar
            = meter.getMonoMeter() != nullptr ? meter.getMonoMeter()->getBar() : meter.getStereoMeter()->getLeftBar();
        // Half a decibel leaves room for the smoothing. It is too wide to tell -10.1 from -10.2
        // dB, so the monitor check above is the one that proves which channel was chosen.
        EXPECT_NEAR(bar.getLevel().toDecibels(), *c.left, 0.5f);
    }
}

// One scenario whose steps build on each other. Levels are sent a single time, after the group
// change; later steps silence the meter and bring it back with a refresh alone, so the last level
// has to survive while the meter is silent.
TEST(LabelledMeter, FollowsRoutingSwitchingAndAvailability)
{
    Model model;
    model.setDevice(
        withStaticSwitching(withOutputs({ outputPair(101, 102), outputPair(103, 104), outputPair(105, 106) }), true,
            { 103, 104 }, { 105, 106 }));
    korvalund::ActionDispatcher bus;
    MeterTestPage page;
    LabelledMeter alternate(
        OutputChannel { monoOutput(105) }, LabelledMeter::LegendingStyle::ticksOnly, false, 4.0f, model, bus);
    LabelledMeter analogue(input(2), LabelledMeter::LegendingStyle::numbered, true, 4.0f, model, bus);
    page.addAndMakeVisible(alternate);
    page.addAndMakeVisible(analogue);
    page.putOnScreen();
    // Main is active, so output 105 in the alternate group has nothing to show yet.
    EXPECT_EQ(alternate.getLevelMonitor(), nullptr);

    model.setActiveMonitorGroup(vov::MonitorGroup::alternate);
    ASSERT_NE(alternate.getLevelMonitor(), nullptr) << "rebuilt when the active group changes";
    // Sent after the switch because the monitor it is meant for has only just been created.
    sendNumberedLevels(bus);
    // 105 is on the left of its group, so it takes the first pair's left, 101 at -10.1 dB, and not
    // its own -10.5 dB.
    EXPECT_NEAR(alternate.getLevelMonitor()->getLeftLevel().toDecibels(), -10.1f, 1e-3f);

    page.driver.refreshNow();
    EXPECT_GT(analogue.getMonoMeter()->getBar().getLevel().toGain(), 0.0f);
    // Availability is set by source id, here that of the input the analogue meter was built for.
    // It shows at once in isEnabled; the bar is read after another refresh.
    model.setInputAvailable(vov::SourceId { 2 }, false);
    EXPECT_FALSE(analogue.isEnabled());
    page.driver.refreshNow();
    EXPECT_EQ(analogue.getMonoMeter()->getBar().getLevel().toGain(), 0.0f) << "an unavailable channel is silent";
    model.setInputAvailable(vov::SourceId { 2 }, true);
    EXPECT_TRUE(analogue.isEnabled());
    // No new levels were sent, so what comes back is the -2 dB received earlier.
    page.driver.refreshNow();
    EXPECT_GT(analogue.getMonoMeter()->getBar().getLevel().toGain(), 0.0f) << "back when available";

    // A disabled parent silences it too, whether it is disabled around the meter or the meter is
    // moved into it.
    juce::Component holder;
    page.addAndMakeVisible(holder);
    // Adding it to the holder takes the meter out of the page, as a JUCE component has one parent.
    // It is now two levels below the page, so disabling the page has to reach it through the
    // holder.
    holder.addAndMakeVisible(analogue);
    page.setEnabled(false);
    page.driver.refreshNow();
    EXPECT_EQ(analogue.getMonoMeter()->getBar().getLevel().toGain(), 0.0f) << "its page disabled";
    page.setEnabled(true);
    page.driver.refreshNow();
    EXPECT_GT(analogue.getMonoMeter()->getBar().getLevel().toGain(), 0.0f) << "its page enabled again";
    juce::Component disabled;
    // Disabled before the meter moves in, so the meter sees no change of its parent's state, just
    // a change of parent. That is a different path from disabling the page around it.
    disabled.setEnabled(false);
    page.addAndMakeVisible(disabled);
    disabled.addAndMakeVisible(analogue);
    page.driver.refreshNow();
    EXPECT_EQ(analogue.getMonoMeter()->getBar().getLevel().toGain(), 0.0f) << "moved into a disabled parent";
    // The two parents are locals declared after the page and the meter and are destroyed first.
    // They are taken off the page here; the meter is still inside the disabled one, which lets go
    // of its children without deleting them.
    page.removeChildComponent(&disabled);
    page.removeChildComponent(&holder);
}

// Looks at structure, titles and sizes of meters that have received no levels, hence "No signal"
// in the titles and no need for a refresh driver.
TEST(LabelledMeter, BuildsAStereoMeterForAPairAndAMonoOneOtherwise)
{
    Model model;
    model.setDevice(withOutputs({ monoOutput(101), outputPair(103, 104, OutputType::headphones) }));
    korvalund::ActionDispatcher bus;
    test::ThemedWindow window;
    using Style = LabelledMeter::LegendingStyle;
    // The bool asks for a peak indicator: mono gets one, plain does not, and the pair has none
    // even though it asks. The float is the width given for the legending, which may differ from
    // the width the legending needs.
    LabelledMeter pair(
        OutputChannel { outputPair(103, 104, OutputType::headphones) }, Style::ticksOnly, true, 12.0f, model, bus);
    LabelledMeter mono(input(1, 21), Style::numbered, true, 8.0f, model, bus);
    LabelledMeter plain(OutputChannel { monoOutput(101) }, Style::ticksOnly, false, 4.0f, model, bus);
    for (auto* meter : { &pair, &mono, &plain })
        window.addAndMakeVisible(*meter);

    ASSERT_NE(pair.getStereoMeter(), nullptr);
    EXPECT_EQ(pair.getMonoMeter(), nullptr) << "a pair never has a peak indicator";
    EXPECT_EQ(pair.getComponentID(), "labelledMeter103-104");
    EXPECT_EQ(pair.getStereoMeter()->getLeftBar().getTitle(), "Meter Output 103, No signal");
    EXPECT_EQ(pair.getStereoMeter()->getRightBar().getTitle(), "Meter Output 104, No signal");
    ASSERT_NE(mono.getMonoMeter(), nullptr);
    EXPECT_NE(mono.getMonoMeter()->getPeakIndicator(), nullptr);
    // A mono meter's title uses the short name, "1" and not "Analogue 1", while the two bars of a
    // pair use the full name of their own output.
    EXPECT_EQ(mono.getMonoMeter()->getBar().getTitle(), "Meter 1, No signal");
    EXPECT_EQ(plain.getMonoMeter()->getPeakIndicator(), nullptr);
    EXPECT_FALSE(mono.getLabel().isAccessible());
    EXPECT_EQ(mono.getLabel().getText(), "1");

    // Numbers only for the numbered style; the width claimed for the scale is the given one.
    EXPECT_FLOAT_EQ(plain.getMinimumWidth() - plain.getGivenLegendingWidth(),
        plain.getMonoMeter()->getMinimumWidth() - plain.getLegendingWidth());
    // Half the legending compensation at the top, 130 for the meter, a gap of 8, then the label.
    // The label is measured at a width of 1e7 so that wrapping cannot add to its height.
    EXPECT_FLOAT_EQ(mono.getMinimumHeight(),
        0.5f * mono.getLegendingCompensation() + 130.0f + 8.0f + mono.getLabel().getMinimumHeight(1e7f));
    EXPECT_GT(mono.getLegendingWidth(), plain.getLegendingWidth()) << "the numbers take room";

    plain.setBounds(0, 0, 40, 240);
    // The gap of 8 between meter and label also holds when the meter is given more than its
    // minimum height.
    EXPECT_EQ(plain.getLabel().getY(), plain.getMonoMeter()->getBottom() + 8);
}

// Goes through the ways a held peak is cleared: a click, an Alt click, the model's reset time and
// an auto-gain session. Each step clips again first, because the step before has cleared the peak.
TEST(LabelledMeter, PeakIndicatorsResetOnClicksAndAfterTheModelsTime)
{
    Model model;
    model.setDevice(withOutputs({ monoOutput(101) }));
    // With the automatic reset off, a peak cleared in the click steps can't be the work of elapsed
    // time.
    model.setPeakAutoResetDuration(PeakAutoResetDuration::off);
    korvalund::ActionDispatcher bus;
    test::ActionRecorder recorder(bus);
    MeterTestPage page;
    page.setBounds(0, 0, 200, 300);
    using Style = LabelledMeter::LegendingStyle;
    // Built without a post-processing source, so it meters source 1, which clip sends to, although
    // the device state lists input 1 with source 21. The channel handed to the meter decides.
    LabelledMeter first(input(1), Style::numbered, true, 4.0f, model, bus);
    LabelledMeter second(input(2), Style::ticksOnly, true, 8.0f, model, bus);
    page.addAndMakeVisible(first);
    page.addAndMakeVisible(second);
    // The meters lie side by side, 0 to 60 and 80 to 140, so a click at the centre of one
    // indicator cannot land on the other.
    first.setBounds(0, 0, 60, 280);
    second.setBounds(80, 0, 60, 280);
    page.addToDesktop(0);
    page.setVisible(true);

    // Sends 0 dB to both sources and refreshes, so both indicators are up to date when held reads
    // them.
    const auto clip = [&]
    {
        bus.dispatch<actions::UpdateMeterLevels>(
            std::vector<vov::MeterLevel> { { vov::SourceId { 1 }, dB(0.0f) }, { vov::SourceId { 2 }, dB(0.0f) } });
        testsupport::drainMessageLoop();
        page.driver.refreshNow();
    };
    const auto held = [](LabelledMeter& meter) { return meter.getMonoMeter()->getPeakIndicator()->isClipped(); };
    // The centre is worked out in the page's coordinates because the click is sent to the page.
    // Draining afterwards lets the resulting reset finish before anything is checked.
    const auto clickIndicator = [&](LabelledMeter& meter, int modifiers)
    {
        auto& indicator = *meter.getMonoMeter()->getPeakIndicator();
        testsupport::clickAt(page, testsupport::centreIn(page, indicator), modifiers);
        testsupport::drainMessageLoop();
    };

    clip();
    ASSERT_TRUE(held(first) && held(second));
    clickIndicator(second, 0);
    EXPECT_TRUE(held(first)) << "a plain click resets only its own channel";
    EXPECT_FALSE(held(second));
    ASSERT_NE(recorder.single<actions::ResetPeakIndicator>(), nullptr);
    EXPECT_EQ(
        recorder.single<actions::ResetPeakIndicator>()->meter, vov::SourceOrDestinationId { vov::SourceId { 2 } });

    // Latches the second meter again; the first is still held from before. Both must be held for
    // the Alt click to prove anything.
    clip();
    clickIndicator(second, juce::ModifierKeys::altModifier);
    EXPECT_FALSE(held(first)) << "Alt resets every labelled meter";
    EXPECT_FALSE(held(second));
    // One action stands for the reset of all meters, not one per meter.
    EXPECT_EQ(recorder.all<actions::ResetAllPeakIndicators>().size(), 1u);

    // "off" keeps the peak; "5s" clears it five seconds after the last clip.
    auto clock = std::make_shared<korvalund::analytics::ManualClock>();
    // Set before the next clip, so that the peak is latched in the time of the manual clock. The
    // second meter keeps its own clock and is not looked at again.
    first.getMonoMeter()->setClock(clock);
    clip();
    clock->advance(std::chrono::seconds(60));
    EXPECT_TRUE(held(first));
    // The 60 seconds that passed while the reset was off do not count: the peak is still held 4999
    // ms after this change and goes 1 ms later. No refresh is requested between advancing the
    // clock and reading the indicator.
    model.setPeakAutoResetDuration(PeakAutoResetDuration::fiveSeconds);
    clock->advance(std::chrono::milliseconds(4999));
    EXPECT_TRUE(held(first));
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(held(first));

    // An auto-gain state change clears the latch too.
    model.setPeakAutoResetDuration(PeakAutoResetDuration::off);
    clip();
    // The session names source 1, the channel of the first meter. With the automatic reset off
    // again and no click made, the state change alone can clear the peak.
    model.startSingleTriggerAutoGainSession({ vov::SourceId { 1 } }, AutoGainState::countingIn);
    EXPECT_FALSE(held(first));
    page.removeFromDesktop();
}

} // namespace

} // namespace labelledMeterTests
