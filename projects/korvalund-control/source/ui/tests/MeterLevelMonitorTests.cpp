/*
 * Tests the monitors that turn level updates from the dispatcher into the levels a meter shows, as
 * well as the visibility watcher and the meter scale. Most tests follow one path: Bus::send queues
 * an update and drains the message loop, the monitor's callback fires, and its raw or envelope
 * levels are read back in decibels. Tests of timing replace the clock, and tests of lifetime
 * dispatch without draining so that a monitor can be destroyed while an update waits. The
 * visibility tests build component trees on the desktop and change them between checks.
 */
#include "meters/MeterLevelRouter.h"
#include "meters/VisibilityWatcher.h"
#include "testsupport/MessageLoop.h"
#include "ui/meters/MeterBar.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterScale.h"

#include "model/actions/InputActions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace meterLevelMonitorTests
{

namespace
{

using namespace tamberly;

vov::SourceId source(int n)
{
    return vov::SourceId(n);
}
vov::DestinationId destination(int n)
{
    return vov::DestinationId(n);
}
// The second argument lies below every decibel value these tests pass in, the lowest being -128.
utils::Level dB(float decibels)
{
    return utils::Level::fromDecibels(decibels, -200.0f);
}

// Takes a source or a destination id, so one update can mix both kinds, even with equal numbers.
vov::MeterLevel reading(vov::SourceOrDestinationId id, float decibels)
{
    return { id, dB(decibels) };
}

struct Bus
{
    korvalund::ActionDispatcher dispatcher;

    // The dispatch alone leaves the update queued. Draining delivers it, so the callbacks have run
    // by the time this returns.
    void send(std::vector<vov::MeterLevel> levels)
    {
        dispatcher.dispatch<actions::UpdateMeterLevels>(std::move(levels));
        testsupport::drainMessageLoop();
    }
};

// Without a pan, the control keeps the value a new channel has.
MonoMixerChannel mono(int id, float faderDecibels, std::optional<float> pan = {})
{
    MonoMixerChannel channel;
    channel.id = source(id);
    channel.controls.level = dB(faderDecibels);
    if (pan)
        channel.controls.pan = vov::PanPosition::construct(*pan);
    return channel;
}

// Both sides share one fader and one pan. Source 1 is the main side in the cases below and source
// 2 the linked one.
StereoMixerChannel stereo(float faderDecibels, float pan)
{
    StereoMixerChannel channel;
    channel.left = mono(1, faderDecibels, pan);
    channel.right = mono(2, faderDecibels, pan);
    return channel;
}

// Decibels of each raw level; silence reads as -128.
std::vector<float> decibelsOf(const MeterLevelMonitor& monitor)
{
    std::vector<float> result;
    for (std::size_t i = 0; i < monitor.getNumLevels(); ++i)
        result.push_back(monitor.getLevel(i).toDecibels());
    return result;
}

void expectDecibels(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A failed ASSERT leaves only this function. That keeps the loop from reading past the shorter
    // vector, while the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "level " << i;
}

struct Case
{
    const char* name;
    // Takes the bus as an argument because each case gets a new one when it runs.
    std::function<std::unique_ptr<MeterLevelMonitor>(const korvalund::ActionDispatcher&)> make;
    // Sent one after another; expected describes what is left after the last of them.
    std::vector<std::vector<vov::MeterLevel>> updates;
    std::vector<float> expected;
};

TEST(MeterLevelMonitor, PicksTheWatchedLevelsOfTheLastUpdate)
{
    // The lambdas in the table hold this by reference, so it has to outlive them.
    const auto range = getStandardMeterRange();
    const std::vector<Case> cases {
        { "a stereo input reports in update order",
            [&](auto& bus) {
                // The levels follow the update and not the id list: source 2 arrives first, so -20
                // precedes -10, and destination 1 is skipped.
                return std::make_unique<InputMeterLevelMonitor>(std::vector { source(1), source(2) }, range, bus);
            },
            { { reading(source(2), -20.0f), reading(destination(1), -1.0f), reading(source(1), -10.0f) } },
            { -20.0f, -10.0f } },
        { "an update without watched ids gives nothing",
            [&](auto& bus) { return std::make_unique<InputMeterLevelMonitor>(std::vector { source(1) }, range, bus); },
            { { reading(source(1), -10.0f) }, { reading(source(3), -10.0f), reading(destination(1), -3.0f) } }, {} },
        { "outputs watch destinations, not sources of the same number",
            [&](auto& bus)
            { return std::make_unique<OutputMeterLevelMonitor>(std::vector { destination(4) }, range, bus); },
            { { reading(source(4), -1.0f), reading(destination(4), -9.0f) } }, { -9.0f } },
        { "two channels then one leave one",
            [&](auto& bus) {
                // Nothing carries over from the earlier update. Source 2 is absent from the second
                // one, so a single level remains.
                return std::make_unique<InputMeterLevelMonitor>(std::vector { source(1), source(2) }, range, bus);
            },
            { { reading(source(1), -6.0f), reading(source(2), -6.0f) }, { reading(source(1), -3.0f) } }, { -3.0f } },
        { "pre-fade ignores the fader",
            [&](auto& bus)
            {
                return std::make_unique<MixerMeterLevelMonitor>(
                    mono(1, -6.0f), MixerMeterLevelMonitor::Type::main, MeteringMode::preFade, range, bus);
            },
            { { reading(source(1), 0.0f) } }, { 0.0f } },
        { "post-fade adds the fader",
            [&](auto& bus)
            {
                return std::make_unique<MixerMeterLevelMonitor>(
                    mono(1, -6.0f), MixerMeterLevelMonitor::Type::main, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), 0.0f) } }, { -6.0f } },
        { "a fader at silence silences a hot input",
            [&](auto& bus)
            {
                // Adding the decibels would give 6 - 128 = -122. The expected -128 means that a
                // fader at the bottom counts as silence and not as a very small gain.
                return std::make_unique<MixerMeterLevelMonitor>(
                    mono(1, -128.0f), MixerMeterLevelMonitor::Type::main, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), 6.0f) } }, { -128.0f } },
        { "full right silences the main side",
            [&](auto& bus)
            {
                return std::make_unique<MixerMeterLevelMonitor>(
                    stereo(-6.0f, 1.0f), MixerMeterLevelMonitor::Type::main, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), -3.0f), reading(source(2), -3.0f) } }, { -128.0f } },
        { "full right keeps the linked side",
            [&](auto& bus)
            {
                // The side panned towards loses nothing to the balance: -3 read plus -6 of fader
                // gives -9.
                return std::make_unique<MixerMeterLevelMonitor>(
                    stereo(-6.0f, 1.0f), MixerMeterLevelMonitor::Type::linked, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), -3.0f), reading(source(2), -3.0f) } }, { -9.0f } },
        { "just off centre the balance steps to half power",
            [&](auto& bus)
            {
                // A pan of 0.001 leaves the left side a share of (1 - 0.001) / 2 = 0.4995. The
                // sine of 0.4995 * pi / 2 is about 0.7066, or -3.02 dB, so even this tiny pan
                // costs the left side about 3 dB.
                return std::make_unique<MixerMeterLevelMonitor>(
                    stereo(0.0f, 0.001f), MixerMeterLevelMonitor::Type::main, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), 0.0f) } },
            { 20.0f * std::log10(std::sin(0.4995f * juce::MathConstants<float>::halfPi)) } },
        { "a mono channel's pan never moves its meter",
            [&](auto& bus)
            {
                // The same pan silences the main side of a stereo channel in the case further up;
                // here -12 comes through unchanged.
                return std::make_unique<MixerMeterLevelMonitor>(
                    mono(1, 0.0f, 1.0f), MixerMeterLevelMonitor::Type::main, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), -12.0f) } }, { -12.0f } },
        { "a linked monitor on a mono channel gives nothing",
            [&](auto& bus)
            {
                return std::make_unique<MixerMeterLevelMonitor>(
                    mono(1, 0.0f), MixerMeterLevelMonitor::Type::linked, MeteringMode::preFade, range, bus);
            },
            { { reading(source(1), -12.0f) } }, {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        // A new bus for each case keeps the monitors and updates of one case out of the next.
        // Declared before the monitor, it also outlives it.
        Bus bus;
        auto monitor = testCase.make(bus.dispatcher);
        auto callbacks = 0;
        monitor->onLevelsUpdated = [&] { ++callbacks; };
        for (const auto& update : testCase.updates)
            bus.send(update);
        // One call per update, even when the update holds none of the watched ids.
        EXPECT_EQ(callbacks, static_cast<int>(testCase.updates.size()));
        expectDecibels(decibelsOf(*monitor), testCase.expected);
        // Reading one past the last level must give a default level, including index 0 when there
        // are no levels.
        EXPECT_EQ(monitor->getLevelWithEnvelopeApplied(testCase.expected.size()), utils::Level());
    }
}

TEST(MeterLevelMonitor, InputChannelsAreMeteredAfterTheirProcessingWhereTheyCanBe)
{
    InputChannel channel;
    channel.id = source(1);
    // Source 11 takes the place of source 1, whose reading of -1 must not show up. The other side
    // is given only its linked id, so source 2 is read directly.
    channel.postDspId = source(11);
    channel.isStereo = true;
    channel.stereoLinkedId = source(2);

    Bus bus;
    InputMeterLevelMonitor monitor(channel, getStandardMeterRange(), bus.dispatcher);
    bus.send({ reading(source(1), -1.0f), reading(source(2), -2.0f), reading(source(11), -11.0f) });
    expectDecibels(decibelsOf(monitor), { -2.0f, -11.0f });
    // Left and right are places in the update and not sides of the channel: source 2 comes before
    // source 11 there, so the linked side's -2 is the left level.
    EXPECT_NEAR(monitor.getLeftLevel().toDecibels(), -2.0f, 1e-3f);
    EXPECT_NEAR(monitor.getRightLevel().toDecibels(), -11.0f, 1e-3f);
}

TEST(MeterLevelMonitor, EnvelopeFallsOverTheReleaseSetBeforeTheFirstUpdate)
{
    Bus bus;
    // This time moves only when the test moves it, so the fall does not depend on how fast the
    // test runs.
    auto now = juce::Time(1'000'000);
    InputMeterLevelMonitor monitor(std::vector { source(1) }, getStandardMeterRange(), bus.dispatcher);
    monitor.setClock([&] { return now; });
    monitor.setReleaseTime(juce::RelativeTime::seconds(1.0));

    bus.send({ reading(source(1), 0.0f) });
    EXPECT_NEAR(monitor.getLeftLevelWithEnvelopeApplied().toDecibels(), 0.0f, 1e-3f);

    now += juce::RelativeTime::seconds(1.0);
    // The new level lies below the scale, so the envelope is ruled by the release of the 0 dB peak
    // and stops at -63, while the raw level still reads -100.
    bus.send({ reading(source(1), -100.0f) });
    // At the bottom of the scale after one second, not a third of the way down as with the default.
    EXPECT_NEAR(monitor.getLeftLevelWithEnvelopeApplied().toDecibels(), -63.0f, 1e-3f);
    EXPECT_NEAR(monitor.getLeftLevel().toDecibels(), -100.0f, 1e-3f);
}

// The envelopes follow the levels only when read. Read once after many updates, they must hold
// what a monitor read after every update holds: each level taken at the time it arrived.
TEST(MeterLevelMonitor, EnvelopesReadLateFollowEveryUpdateAtItsOwnTime)
{
    Bus bus;
    auto now = juce::Time(1'000'000);
    const auto range = getStandardMeterRange();
    // Both monitors have the same channels, bus and clock; they differ only in when their
    // envelopes are read.
    InputMeterLevelMonitor watched(std::vector { source(1), source(2) }, range, bus.dispatcher);
    InputMeterLevelMonitor unread(std::vector { source(1), source(2) }, range, bus.dispatcher);
    for (auto* monitor : { &watched, &unread })
        monitor->setClock([&] { return now; });

    // A peak, a slow fall that the peak's envelope hides, then a level above the fallen envelope.
    const std::vector<std::pair<float, float>> updates { { -3.0f, -50.0f }, { -20.0f, -40.0f }, { -30.0f, -45.0f },
        { -25.0f, -12.0f }, { -60.0f, -20.0f }, { -10.0f, -70.0f } };
    for (const auto& [left, right] : updates)
    {
        bus.send({ reading(source(1), left), reading(source(2), right) });
        (void) watched.getLeftLevelWithEnvelopeApplied();
        // Moves on after the read, so each update has its own arrival time. A late reader that
        // used the time of its read for all six would get another result.
        now += juce::RelativeTime::milliseconds(400);
    }
    // Exact equality and not EXPECT_NEAR: reading late must give the very same value, with no
    // tolerance for a different path.
    EXPECT_EQ(unread.getLeftLevelWithEnvelopeApplied(), watched.getLeftLevelWithEnvelopeApplied());
    EXPECT_EQ(unread.getRightLevelWithEnvelopeApplied(), watched.getRightLevelWithEnvelopeApplied());
    // Two envelopes lying at the bottom of the scale would be equal whatever had been done with
    // the times, so this keeps the comparison meaningful.
    EXPECT_GT(watched.getLeftLevelWithEnvelopeApplied(), dB(-63.0f)) << "the last peak is still falling";
}

// An update is taken when the monitor is read; a fader moved in between must not reach back to a
// level that arrived before it moved, nor a change of mode.
TEST(MeterLevelMonitor, AMixerStateChangedBeforeTheReadLeavesEarlierLevelsAsTheyArrived)
{
    Bus bus;
    MixerMeterLevelMonitor monitor(
        mono(1, -6.0f), MixerMeterLevelMonitor::Type::main, MeteringMode::postFade, getStandardMeterRange(),
        bus.dispatcher);
    bus.send({ reading(source(1), 0.0f) });
    // Nothing has been read since the send, so the waiting level must keep the fader it arrived
    // under: 0 - 6 = -6, not -20.
    monitor.setMixerChannel(mono(1, -20.0f));
    expectDecibels(decibelsOf(monitor), { -6.0f });

    bus.send({ reading(source(1), 0.0f) });
    // The same holds for the mode: the waiting level arrived post-fade with the fader at -20, so
    // it must not turn into 0.
    monitor.setMode(MeteringMode::preFade);
    expectDecibels(decibelsOf(monitor), { -20.0f });
    bus.send({ reading(source(1), -3.0f) });
    expectDecibels(decibelsOf(monitor), { -3.0f });
}

// Each update is read afresh: a later update, whatever address it is given, is never taken for
// an earlier one.
TEST(MeterLevelMonitor, EveryUpdateIsReadAfreshByEveryMonitor)
{
    Bus bus;
    const auto range = getStandardMeterRange();
    InputMeterLevelMonitor input(std::vector { source(3) }, range, bus.dispatcher);
    OutputMeterLevelMonitor output(std::vector { destination(3) }, range, bus.dispatcher);
    // Repeated rounds give a freed update's address a chance to be used again. The levels differ
    // in each round, from -1 and -2 in the first to -20 and -21 in the last, so a stale read would
    // be seen.
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const auto decibels = -1.0f - static_cast<float>(i);
        bus.send({ reading(destination(3), decibels - 1.0f), reading(source(3), decibels) });
        expectDecibels(decibelsOf(input), { decibels });
        expectDecibels(decibelsOf(output), { decibels - 1.0f });
    }
}

TEST(MeterLevelMonitor, AnOwnerMayGoWhileTheBusKeepsDispatching)
{
    Bus bus;
    auto first = std::make_unique<OutputMeterLevelMonitor>(
        std::vector { destination(1) }, getStandardMeterRange(), bus.dispatcher);
    auto second = std::make_unique<OutputMeterLevelMonitor>(
        std::vector { destination(1) }, getStandardMeterRange(), bus.dispatcher);
    auto secondCalls = 0;
    second->onLevelsUpdated = [&] { ++secondCalls; };

    // Queued before the monitor goes, delivered after.
    bus.dispatcher.dispatch<actions::UpdateMeterLevels>(std::vector { reading(destination(1), -6.0f) });
    // The update is queued but not yet delivered. Delivery has to pass over the destroyed monitor
    // and still reach second.
    first.reset();
    testsupport::drainMessageLoop();
    bus.send({ reading(destination(1), -3.0f) });

    // One call for the queued update and one for the update sent after it.
    EXPECT_EQ(secondCalls, 2);
    static_assert(! std::is_copy_assignable_v<OutputMeterLevelMonitor>);
    static_assert(! std::is_copy_constructible_v<OutputMeterLevelMonitor>);
}

// Where a monitor's levels are shown: a window on the display with a child that shows them.
struct Viewers
{
    juce::Component window;
    juce::Component shown;
    juce::Component hidden;
    // Its own flag says visible; only its parent is hidden.
    juce::Component inHiddenParent;
    juce::Component hiddenParent;
    // Visible too, but with no window above it, so a check of visibility flags alone would take it
    // for shown.
    juce::Component detached;

    Viewers()
    {
        window.setSize(40, 40);
        window.addAndMakeVisible(shown);
        window.addChildComponent(hidden);
        window.addChildComponent(hiddenParent);
        hiddenParent.addAndMakeVisible(inHiddenParent);
        detached.setVisible(true);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
    }
    // The components do not own their children, so the tree is taken apart here while all of them
    // still exist.
    ~Viewers()
    {
        window.removeFromDesktop();
        hiddenParent.removeAllChildren();
        window.removeAllChildren();
    }
};

// A monitor that counts the updates it takes.
struct CountedMonitor
{
    std::unique_ptr<MeterLevelMonitor> monitor;
    int updates = 0;

    CountedMonitor(std::unique_ptr<MeterLevelMonitor> made, juce::Component* viewer)
        : monitor(std::move(made))
    {
        if (viewer != nullptr)
            monitor->setShownBy(*viewer);
        // The callback points at this object, which therefore must not be moved after
        // construction. The tests hold it through a unique_ptr or as a local.
        monitor->onLevelsUpdated = [this] { ++updates; };
    }
};

TEST(MeterLevelMonitor, AnUpdateReachesOnlyTheShownMonitorsOfItsChannels)
{
    Bus bus;
    Viewers viewers;
    // Kept apart from Viewers so that it can be deleted before the first update.
    auto gone = std::make_unique<juce::Component>();
    viewers.window.addAndMakeVisible(*gone);
    const auto range = getStandardMeterRange();
    const auto input = [&](int id)
    { return std::make_unique<InputMeterLevelMonitor>(std::vector { source(id) }, range, bus.dispatcher); };

    struct Case
    {
        const char* name;
        juce::Component* viewer;
        int channel;
        int expectedUpdates;
        std::vector<float> expectedLevels;
    };
    const Case cases[] = {
        { "shown", &viewers.shown, 1, 1, { -10.0f } },
        { "shown by no component", nullptr, 1, 1, { -10.0f } },
        { "shown, its channel not in the update", &viewers.shown, 9, 1, {} },
        { "hidden", &viewers.hidden, 1, 0, {} },
        { "in a hidden parent", &viewers.inHiddenParent, 1, 0, {} },
        { "not in a window", &viewers.detached, 1, 0, {} },
        { "its component gone", gone.get(), 1, 0, {} },
    };
    std::vector<std::unique_ptr<CountedMonitor>> monitors;
    for (const auto& c : cases)
        monitors.push_back(std::make_unique<CountedMonitor>(input(c.channel), c.viewer));
    // From here the last case's viewer pointer dangles, and the loop below reads only the other
    // fields. A monitor whose component was deleted must go quiet, not act like one that never had
    // a component.
    gone.reset();

    bus.send({ reading(source(1), -10.0f), reading(source(2), -20.0f) });
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        // The third case counts an update although its channel is not in it: being shown decides
        // the call, and the ids decide only the levels.
        EXPECT_EQ(monitors[i]->updates, cases[i].expectedUpdates);
        expectDecibels(decibelsOf(*monitors[i]->monitor), cases[i].expectedLevels);
    }

    // Shown again, a monitor takes the next update.
    viewers.hidden.setVisible(true);
    // This one becomes shown by gaining a window, not by a change of its own flag. The component
    // in the hidden parent stays as it was, for comparison.
    viewers.window.addAndMakeVisible(viewers.detached);
    bus.send({ reading(source(1), -6.0f) });
    // The update missed while hidden is not made up for: the count is one, and the level is the
    // new -6.
    EXPECT_EQ(monitors[3]->updates, 1);
    expectDecibels(decibelsOf(*monitors[3]->monitor), { -6.0f });
    EXPECT_EQ(monitors[5]->updates, 1);
    EXPECT_EQ(monitors[4]->updates, 0);

    // A window taken off the desktop, which no component tells: its monitors take nothing until it
    // is back, while those of another window and one shown by no component take every update.
    juce::Component otherWindow;
    otherWindow.setSize(10, 10);
    otherWindow.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    otherWindow.setVisible(true);
    CountedMonitor inOtherWindow(input(1), &otherWindow);
    viewers.window.removeFromDesktop();
    bus.send({ reading(source(1), -4.0f) });
    // Two calls from the first two sends and none from this one, while the monitor without a
    // component has had all three.
    EXPECT_EQ(monitors[0]->updates, 2);
    EXPECT_EQ(monitors[1]->updates, 3);
    EXPECT_EQ(inOtherWindow.updates, 1);
    viewers.window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    bus.send({ reading(source(1), -3.0f) });
    EXPECT_EQ(monitors[0]->updates, 3);
    expectDecibels(decibelsOf(*monitors[0]->monitor), { -3.0f });
    EXPECT_EQ(inOtherWindow.updates, 2);
    viewers.window.removeChildComponent(&viewers.detached);
}

// The watcher answers as the walk up does, and tells of every change of that answer, while
// components are hidden and shown, moved between trees, their window taken off the desktop and put
// back, and parents deleted under them.
TEST(VisibilityWatcher, AnswersAsTheWalkUpDoesThroughEveryChangeOfTheTree)
{
    Viewers viewers;
    // Eight columns of six nested components under the shown child, and one under the detached tree.
    std::vector<std::unique_ptr<juce::Component>> components;
    // Appends a chain from the top down, so the component at depth d of a column starting at index
    // n is at n + d.
    const auto nestUnder = [&](juce::Component& top)
    {
        auto* parent = &top;
        for (int depth = 0; depth < 6; ++depth)
        {
            components.push_back(std::make_unique<juce::Component>());
            parent->addAndMakeVisible(*components.back());
            parent = components.back().get();
        }
    };
    for (int column = 0; column < 8; ++column)
        nestUnder(viewers.shown);
    // These get indices 48 to 53, after the 8 * 6 = 48 components of the other columns.
    nestUnder(viewers.detached);

    struct Watched
    {
        std::unique_ptr<VisibilityWatcher> watcher;
        int changes = 0;
    };
    std::vector<std::unique_ptr<Watched>> watched;
    for (auto& c : components)
    {
        auto entry = std::make_unique<Watched>();
        // The callback keeps the entry's address, which does not change when the unique_ptr is
        // moved into the vector.
        entry->watcher = std::make_unique<VisibilityWatcher>(*c, [raw = entry.get()] { ++raw->changes; });
        watched.push_back(std::move(entry));
    }
    std::vector<bool> before;
    for (const auto& c : components)
        before.push_back(isVisibleUpToItsWindow(*c));
    // Compares each watcher with isVisibleUpToItsWindow and makes that answer the base for the
    // next step. Extra notifications are allowed; a missing one fails unless desktopChanged is
    // set.
    const auto expectAsTheWalk = [&](const char* step, bool desktopChanged)
    {
        SCOPED_TRACE(step);
        for (std::size_t i = 0; i < components.size(); ++i)
        {
            // Has to come before watched[i] is used, since the watcher of a deleted component is
            // destroyed and null in the last step.
            if (components[i] == nullptr)
                continue;
            const auto walk = isVisibleUpToItsWindow(*components[i]);
            // A failed ASSERT ends this lambda only. Later steps still run, but the components not
            // reached keep their old before and changes.
            ASSERT_EQ(watched[i]->watcher->isShown(), walk) << "component " << i;
            if (walk != before[i] && ! desktopChanged)
            {
                ASSERT_GT(watched[i]->changes, 0) << "component " << i << " was not told";
            }
            before[i] = walk;
            watched[i]->changes = 0;
        }
    };
    expectAsTheWalk("built", false);

    // The fixed seed gives the same sequence of changes in each run.
    juce::Random random(7);
    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE(round);
        auto& c = *components[static_cast<std::size_t>(random.nextInt(static_cast<int>(components.size())))];
        c.setVisible(! c.isVisible());
        expectAsTheWalk("visibility", false);
        // A column moved between the shown child and the detached tree.
        auto& moved = *components[static_cast<std::size_t>(6 * random.nextInt(8))];
        // A multiple of 6 is the top of one of the first eight columns, so the whole chain moves
        // with it. addAndMakeVisible takes it out of its old parent and also shows it if an
        // earlier round had hidden it.
        if (moved.getParentComponent() == &viewers.shown)
            viewers.detached.addAndMakeVisible(moved);
        else
            viewers.shown.addAndMakeVisible(moved);
        expectAsTheWalk("move", false);
    }

    viewers.window.removeFromDesktop();
    // Here the watchers need not have told anyone, but they must answer correctly when asked.
    // Putting the window back is not exempt and has to be told.
    expectAsTheWalk("off the desktop", true);
    viewers.window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    expectAsTheWalk("back on the desktop", false);

    // A parent in the middle of a shown column deleted: what was below it is in no window; a
    // watcher of the deleted component itself says not shown and is destroyed safely.
    for (auto& c : components)
        c->setVisible(true);
    // The ninth column starts out under the detached tree, and the random moves may have left
    // others there.
    for (auto& c : components)
    {
        if (c->getParentComponent() == &viewers.detached)
            viewers.shown.addAndMakeVisible(*c);
    }
    expectAsTheWalk("all shown", false);
    auto* below = components[3].get();
    // Index 3 is the child of index 2. JUCE does not delete children with their parent, so 3, 4
    // and 5 live on as a chain without a window.
    components[2].reset();
    ASSERT_FALSE(watched[3]->watcher->isShown());
    expectAsTheWalk("parent deleted", false);
    ASSERT_FALSE(watched[2]->watcher->isShown());
    watched[2].reset();
    viewers.shown.addAndMakeVisible(*below);
    expectAsTheWalk("moved under a window again", false);

    // The watchers go while their components still exist, so none is left to follow the tree being
    // taken apart.
    watched.clear();
    viewers.shown.removeAllChildren();
    viewers.detached.removeAllChildren();
    for (auto& c : components)
    {
        if (c != nullptr)
            c->removeAllChildren();
    }
}

TEST(MeterLevelMonitor, ARoutedChannelChangeTakesTheNewSourceOnly)
{
    Bus bus;
    MixerMeterLevelMonitor monitor(mono(1, 0.0f), MixerMeterLevelMonitor::Type::main, MeteringMode::preFade,
        getStandardMeterRange(), bus.dispatcher);
    bus.send({ reading(source(1), -3.0f), reading(source(5), -5.0f) });
    expectDecibels(decibelsOf(monitor), { -3.0f });

    // The strip's channel now starts at another source; a fader change keeps the source it has.
    monitor.setMixerChannel(mono(5, 0.0f));
    // Both sources are in the update, so holding on to the old one would show as -3, and taking
    // both would show as two levels.
    bus.send({ reading(source(1), -3.0f), reading(source(5), -5.0f) });
    expectDecibels(decibelsOf(monitor), { -5.0f });
    monitor.setMixerChannel(mono(5, -6.0f));
    // Pre-fade mode keeps the new fader out of the result: -5 and not -11.
    bus.send({ reading(source(1), -3.0f), reading(source(5), -5.0f) });
    expectDecibels(decibelsOf(monitor), { -5.0f });
}

// The callback of one monitor may destroy others or make new ones while the update is delivered:
// one destroyed is not called, one made takes the next update.
TEST(MeterLevelMonitor, MonitorsMadeOrDestroyedByACallbackDuringAnUpdate)
{
    Bus bus;
    const auto range = getStandardMeterRange();
    std::map<std::string, int> calls;
    const auto make = [&](std::string name)
    {
        auto monitor = std::make_unique<InputMeterLevelMonitor>(std::vector { source(1) }, range, bus.dispatcher);
        // The name is captured by value because the parameter is gone once make returns.
        monitor->onLevelsUpdated = [&calls, name] { ++calls[name]; };
        return monitor;
    };
    auto first = make("first");
    auto second = make("second");
    auto third = make("third");
    std::unique_ptr<InputMeterLevelMonitor> made;
    // Replaces the counting callback, so first itself does not appear in calls. The test relies on
    // first being called before second and third, in the order they were made.
    first->onLevelsUpdated = [&]
    {
        second.reset();
        third.reset();
        made = make("made");
    };

    bus.send({ reading(source(1), -1.0f) });
    // Has to come before the lookups with calls[...], which insert an entry when there is none.
    EXPECT_TRUE(calls.empty()) << "the monitors destroyed during the update are not called, the one made is not";
    // Left in place, the callback would replace made during the next update, destroying the
    // monitor whose count is checked.
    first->onLevelsUpdated = nullptr;
    bus.send({ reading(source(1), -2.0f) });
    EXPECT_EQ(calls["made"], 1);
    expectDecibels(decibelsOf(*made), { -2.0f });

    // The bus's router goes with its last monitor, and a new monitor finds a new one.
    bus.dispatcher.dispatch<actions::UpdateMeterLevels>(std::vector { reading(source(1), -3.0f) });
    // The update is still queued when the last two monitors go, so it is delivered with none left
    // to take it.
    first.reset();
    made.reset();
    testsupport::drainMessageLoop();
    auto later = make("later");
    bus.send({ reading(source(1), -4.0f) });
    // The queued -3 was drained before this monitor existed, so only the -4 counts.
    EXPECT_EQ(calls["later"], 1);
}

TEST(MeterScale, StandardScaleHasSeventeenPointsWithColourStopsAndMajorLabels)
{
    const auto points = getStandardMeterPoints();
    ASSERT_EQ(points.size(), 17u);

    juce::StringArray labels;
    std::vector<std::pair<float, int>> colours;
    for (const auto& point : points)
    {
        if (point.label)
        {
            // Checked in one direction only: a major tick without a label would pass.
            EXPECT_EQ(point.tick, MeterPoint::Tick::major);
            labels.add(*point.label);
        }
        if (point.colour)
            colours.emplace_back(point.level.toDecibels(), *point.colour);
    }
    // The labels carry no minus sign, and their order shows that the points run from the loudest
    // down.
    EXPECT_EQ(labels.joinIntoString(" "), "0 6 12 18 24 30 36 48 60");
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0].second, 80);
    EXPECT_NEAR(colours[1].first, -12.0f, 1e-4f);
    EXPECT_EQ(colours[1].second, 79);
    EXPECT_NEAR(colours[2].first, -24.0f, 1e-4f);
    EXPECT_EQ(colours[2].second, 78);
    // A gain of 0.001 is -60 dB, so the last point lies 3 dB above the bottom of the range, at
    // position 0.05.
    EXPECT_NEAR(points.back().level.toGain(), 0.001f, 1e-7f);

    const auto range = getStandardMeterRange();
    const std::pair<double, double> positions[]
        = { { 0.0, -63.0 }, { 0.05, -60.0 }, { 0.15, -48.0 }, { 0.24, -36.0 }, { 0.333, -30.0 }, { 1.0, 0.0 } };
    // The scale is uneven: the 33 dB from -63 to -30 take a third of it and the top 30 dB the
    // other two thirds.
    for (const auto& [position, decibels] : positions)
        EXPECT_NEAR(range.fromRealToNormal(decibels), position, 1e-9) << decibels;
    // Between two of these points the mapping is linear: -15 is halfway from -30 to 0, which gives
    // 0.333 + 0.3335 = 0.6665.
    EXPECT_NEAR(range.fromRealToNormal(-15.0), 0.333 + 0.667 * 0.5, 1e-9);
}

} // namespace

} // namespace meterLevelMonitorTests
