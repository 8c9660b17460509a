#include "testsupport/MessageLoop.h"
#include "ui/meters/MeterLevelMonitor.h"
#include "ui/meters/MeterScale.h"

#include "model/actions/InputActions.h"

#include <gtest/gtest.h>

#include <memory>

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
utils::Level dB(float decibels)
{
    return utils::Level::fromDecibels(decibels, -200.0f);
}

vov::MeterLevel reading(vov::SourceOrDestinationId id, float decibels)
{
    return { id, dB(decibels) };
}

struct Bus
{
    korvalund::ActionDispatcher dispatcher;

    void send(std::vector<vov::MeterLevel> levels)
    {
        dispatcher.dispatch<actions::UpdateMeterLevels>(std::move(levels));
        testsupport::drainMessageLoop();
    }
};

MonoMixerChannel mono(int id, float faderDecibels, std::optional<float> pan = {})
{
    MonoMixerChannel channel;
    channel.id = source(id);
    channel.controls.level = dB(faderDecibels);
    if (pan)
        channel.controls.pan = vov::PanPosition::construct(*pan);
    return channel;
}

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
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "level " << i;
}

struct Case
{
    const char* name;
    std::function<std::unique_ptr<MeterLevelMonitor>(const korvalund::ActionDispatcher&)> make;
    std::vector<std::vector<vov::MeterLevel>> updates;
    std::vector<float> expected;
};

TEST(MeterLevelMonitor, PicksTheWatchedLevelsOfTheLastUpdate)
{
    const auto range = getStandardMeterRange();
    const std::vector<Case> cases {
        { "a stereo input reports in update order",
            [&](auto& bus) {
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
                return std::make_unique<MixerMeterLevelMonitor>(
                    stereo(-6.0f, 1.0f), MixerMeterLevelMonitor::Type::linked, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), -3.0f), reading(source(2), -3.0f) } }, { -9.0f } },
        { "just off centre the balance steps to half power",
            [&](auto& bus)
            {
                return std::make_unique<MixerMeterLevelMonitor>(
                    stereo(0.0f, 0.001f), MixerMeterLevelMonitor::Type::main, MeteringMode::postFade, range, bus);
            },
            { { reading(source(1), 0.0f) } },
            { 20.0f * std::log10(std::sin(0.4995f * juce::MathConstants<float>::halfPi)) } },
        { "a mono channel's pan never moves its meter",
            [&](auto& bus)
            {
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
        Bus bus;
        auto monitor = testCase.make(bus.dispatcher);
        auto callbacks = 0;
        monitor->onLevelsUpdated = [&] { ++callbacks; };
        for (const auto& update : testCase.updates)
            bus.send(update);
        EXPECT_EQ(callbacks, static_cast<int>(testCase.updates.size()));
        expectDecibels(decibelsOf(*monitor), testCase.expected);
        EXPECT_EQ(monitor->getLevelWithEnvelopeApplied(testCase.expected.size()), utils::Level());
    }
}

TEST(MeterLevelMonitor, InputChannelsAreMeteredAfterTheirProcessingWhereTheyCanBe)
{
    InputChannel channel;
    channel.id = source(1);
    channel.postDspId = source(11);
    channel.isStereo = true;
    channel.stereoLinkedId = source(2);

    Bus bus;
    InputMeterLevelMonitor monitor(channel, getStandardMeterRange(), bus.dispatcher);
    bus.send({ reading(source(1), -1.0f), reading(source(2), -2.0f), reading(source(11), -11.0f) });
    expectDecibels(decibelsOf(monitor), { -2.0f, -11.0f });
    EXPECT_NEAR(monitor.getLeftLevel().toDecibels(), -2.0f, 1e-3f);
    EXPECT_NEAR(monitor.getRightLevel().toDecibels(), -11.0f, 1e-3f);
}

TEST(MeterLevelMonitor, EnvelopeFallsOverTheReleaseSetBeforeTheFirstUpdate)
{
    Bus bus;
    auto now = juce::Time(1'000'000);
    InputMeterLevelMonitor monitor(std::vector { source(1) }, getStandardMeterRange(), bus.dispatcher);
    monitor.setClock([&] { return now; });
    monitor.setReleaseTime(juce::RelativeTime::seconds(1.0));

    bus.send({ reading(source(1), 0.0f) });
    EXPECT_NEAR(monitor.getLeftLevelWithEnvelopeApplied().toDecibels(), 0.0f, 1e-3f);

    now += juce::RelativeTime::seconds(1.0);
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
        now += juce::RelativeTime::milliseconds(400);
    }
    EXPECT_EQ(unread.getLeftLevelWithEnvelopeApplied(), watched.getLeftLevelWithEnvelopeApplied());
    EXPECT_EQ(unread.getRightLevelWithEnvelopeApplied(), watched.getRightLevelWithEnvelopeApplied());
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
    monitor.setMixerChannel(mono(1, -20.0f));
    expectDecibels(decibelsOf(monitor), { -6.0f });

    bus.send({ reading(source(1), 0.0f) });
    monitor.setMode(MeteringMode::preFade);
    expectDecibels(decibelsOf(monitor), { -20.0f });
    bus.send({ reading(source(1), -3.0f) });
    expectDecibels(decibelsOf(monitor), { -3.0f });
}

// The readings of an update are worked out once for every monitor and kept while it is delivered;
// a later update, whatever address it is given, is read afresh.
TEST(MeterLevelMonitor, EveryUpdateIsReadAfreshByEveryMonitor)
{
    Bus bus;
    const auto range = getStandardMeterRange();
    InputMeterLevelMonitor input(std::vector { source(3) }, range, bus.dispatcher);
    OutputMeterLevelMonitor output(std::vector { destination(3) }, range, bus.dispatcher);
    for (int i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const auto decibels = -1.0f - static_cast<float>(i);
        bus.send({ reading(destination(3), decibels - 1.0f), reading(source(3), decibels) });
        expectDecibels(decibelsOf(input), { decibels });
        expectDecibels(decibelsOf(output), { decibels - 1.0f });
    }

    // An update handed over directly, not posted, is read without being kept.
    actions::UpdateMeterLevels direct(std::vector { reading(source(3), -33.0f) });
    input.handleAction(direct);
    expectDecibels(decibelsOf(input), { -33.0f });
    bus.send({ reading(source(3), -44.0f) });
    expectDecibels(decibelsOf(input), { -44.0f });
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
    first.reset();
    testsupport::drainMessageLoop();
    bus.send({ reading(destination(1), -3.0f) });

    EXPECT_EQ(secondCalls, 2);
    static_assert(! std::is_copy_assignable_v<OutputMeterLevelMonitor>);
    static_assert(! std::is_copy_constructible_v<OutputMeterLevelMonitor>);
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
            EXPECT_EQ(point.tick, MeterPoint::Tick::major);
            labels.add(*point.label);
        }
        if (point.colour)
            colours.emplace_back(point.level.toDecibels(), *point.colour);
    }
    EXPECT_EQ(labels.joinIntoString(" "), "0 6 12 18 24 30 36 48 60");
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours[0].second, 80);
    EXPECT_NEAR(colours[1].first, -12.0f, 1e-4f);
    EXPECT_EQ(colours[1].second, 79);
    EXPECT_NEAR(colours[2].first, -24.0f, 1e-4f);
    EXPECT_EQ(colours[2].second, 78);
    EXPECT_NEAR(points.back().level.toGain(), 0.001f, 1e-7f);

    const auto range = getStandardMeterRange();
    const std::pair<double, double> positions[]
        = { { 0.0, -63.0 }, { 0.05, -60.0 }, { 0.15, -48.0 }, { 0.24, -36.0 }, { 0.333, -30.0 }, { 1.0, 0.0 } };
    for (const auto& [position, decibels] : positions)
        EXPECT_NEAR(range.fromRealToNormal(decibels), position, 1e-9) << decibels;
    EXPECT_NEAR(range.fromRealToNormal(-15.0), 0.333 + 0.667 * 0.5, 1e-9);
}

} // namespace

} // namespace meterLevelMonitorTests
