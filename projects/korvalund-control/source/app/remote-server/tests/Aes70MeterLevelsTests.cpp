/*
 * Pushes decibel readings into a cache that keeps the loudest value of a meter, then checks the
 * updates that a plan makes from that cache and the model. In the tests of the plan, updatesFor
 * stores a device in the model, pushes the readings and asks for one batch, from which find picks
 * the update to compare. The cache holds its maxima until it is cleared, so tests that loop over
 * cases clear it between them. Model, cache and plan are shared through the fixture, and the plan
 * has to notice changes made to the model after it was built.
 */
#include "app/remote/Aes70MaxMeterLevelsCache.h"
#include "app/remote/Aes70MeterPlan.h"

#include "MeteredDeviceState.h"

#include "model/testsupport/Ids.h"
#include "model/Model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace aes70MeterLevelsTests
{

namespace
{

using namespace tamberly;
using Target = Aes70LevelUpdate::Target;

using test::source;
using test::destination;
using test::decibels;

using remoteServerTestSupport::monoMixerChannel;

// The right half takes the next source number, so left 11 gives the pair 11/12. Both halves sit at
// 0 dB, which leaves balance and split as the things that can alter a reading of the pair.
StereoMixerChannel pair(int left, float pan, std::optional<bool> split)
{
    StereoMixerChannel channel;
    channel.name = "Pair";
    channel.left = monoMixerChannel(left, 0.0, pan);
    channel.right = monoMixerChannel(left + 1, 0.0, pan);
    channel.controls.isSplitToMono = split;
    return channel;
}

// The metered interface with mix 20, whose channels are input 1 at -10 dB and the playback pair
// 11/12.
DeviceState device(float pairPan, std::optional<bool> split)
{
    return remoteServerTestSupport::meteredDeviceState(
        0x4E19, vov::MixId { 20 }, { monoMixerChannel(1, -10.0), pair(11, pairPan, split) });
}

// The meter may be a source or a destination, so source 2 and destination 2 are two different
// meters. The level is a plain number in dB and becomes a level when it is pushed.
struct Reading
{
    vov::SourceOrDestinationId meter;
    double decibels;
};

struct MeterFixture : testing::Test
{
    // Replaces the model's device and adds the readings to whatever the cache already holds. A
    // louder reading from an earlier call still wins unless the caller clears the cache first.
    std::vector<Aes70LevelUpdate> updatesFor(const DeviceState& state, const std::vector<Reading>& readings)
    {
        model.setDevice(state);
        for (const auto& reading : readings)
            cache.updateLevel(reading.meter, decibels(reading.decibels));
        return plan.makeUpdates().updates;
    }

    Model model;
    Aes70MaxMeterLevelsCache cache;
    // Stays below the model and the cache: members are initialised in the order of declaration,
    // and the plan is built from both.
    Aes70MeterPlan plan { model, cache };
};

// Turns a level into a plain optional number, so that expectations can be written as doubles and a
// missing level stays distinct from one at the -128 floor.
std::optional<double> valueOf(std::optional<utils::Decibels> level)
{
    if (! level)
        return std::nullopt;
    return level->value;
}

// The update of the target and number, or none.
std::optional<std::pair<std::optional<double>, std::optional<double>>> find(
    const std::vector<Aes70LevelUpdate>& updates, Target target, int number, int source = 0)
{
    // The first match is returned. A mixer channel is found by mix number and source number, for
    // example 20 and 11; the tests look up the other targets with the default source 0.
    for (const auto& update : updates)
        if (update.target == target && update.number == number && update.source == source)
            return std::pair(valueOf(update.left), valueOf(update.right));
    // No update at all is the outer empty value. An update that exists but lacks one side comes
    // back as a pair with that side empty, and the tests tell the two apart.
    return std::nullopt;
}

// The two sources get the same readings in opposite order, -20 then -6 and -6 then -20. Both must
// end at -6, which keeping the first or the last reading would not give.
TEST_F(MeterFixture, EachMeterKeepsItsLoudestReadingUntilCleared)
{
    cache.updateLevel(source(1), decibels(-20.0));
    cache.updateLevel(source(1), decibels(-6.0));
    cache.updateLevel(source(2), decibels(-6.0));
    cache.updateLevel(source(2), decibels(-20.0));
    // A linear level of zero has no finite value in decibels; it has to read back as the floor,
    // -128.
    cache.updateLevel(destination(1), utils::Level(0.0f));
    InputChannel first;
    first.id = source(1);
    InputChannel second;
    second.id = source(2);
    EXPECT_NEAR(cache.findInputChannelLevel(first)->value, -6.0, 1e-4);
    EXPECT_NEAR(cache.findInputChannelLevel(second)->value, -6.0, 1e-4);
    EXPECT_EQ(valueOf(cache.findMonitorGroupEntryLevel({ destination(1), source(0), {} })), -128.0);
    EXPECT_EQ(cache.findLevel(source(3)), std::nullopt) << "a source and a destination of one number are apart";
    EXPECT_EQ(cache.findLevel(destination(2)), std::nullopt);
    // An empty meter id must give no level.
    EXPECT_EQ(cache.findLevel(std::optional<Aes70MaxMeterLevelsCache::MeterId>()), std::nullopt);
    cache.clear();
    EXPECT_EQ(cache.findLevel(source(1)), std::nullopt);
}

// Batches of readings whose meters keep, swap, gain and lose their places from one batch to the
// next: each meter still keeps its own loudest reading, never one of the meter that held its
// place before.
TEST_F(MeterFixture, ReadingsInBatchesOfChangingOrderEachKeepTheirOwnMeter)
{
    // An expected level of nullopt means that the meter must have no reading after the batch.
    struct Case
    {
        const char* what;
        std::vector<vov::MeterLevel> batch;
        std::vector<std::pair<Aes70MaxMeterLevelsCache::MeterId, std::optional<double>>> expected;
    };
    // The order of the cases matters, since a batch is laid out against the places of the one
    // before. In the swapped batch source 2 stands where source 1 stood, yet source 1 must read
    // -12 and source 2 -22. In the last batch source 3 comes twice, -41 then -5, and keeps -5.
    const Case cases[] = {
        { "first batch", { { source(1), decibels(-10.0) }, { source(2), decibels(-20.0) } },
            { { source(1), -10.0 }, { source(2), -20.0 } } },
        { "same order", { { source(1), decibels(-11.0) }, { source(2), decibels(-21.0) } },
            { { source(1), -11.0 }, { source(2), -21.0 } } },
        { "swapped", { { source(2), decibels(-22.0) }, { source(1), decibels(-12.0) } },
            { { source(1), -12.0 }, { source(2), -22.0 } } },
        { "a destination of the same number takes a place",
            { { destination(2), decibels(-30.0) }, { source(1), decibels(-13.0) }, { source(3), decibels(-40.0) } },
            { { source(1), -13.0 }, { source(2), std::nullopt }, { destination(2), -30.0 }, { source(3), -40.0 } } },
        { "shorter, and a meter read twice", { { source(3), decibels(-41.0) }, { source(3), decibels(-5.0) } },
            { { source(3), -5.0 }, { source(1), std::nullopt }, { destination(2), std::nullopt } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clearing drops the old maxima, so the second batch gives -11 for source 1 although the
        // first one gave the louder -10.
        cache.clear();
        cache.updateLevels(c.batch);
        for (const auto& [meter, level] : c.expected)
        {
            const auto found = cache.findLevel(meter);
            // Asserted first, because the comparison below dereferences the found level.
            ASSERT_EQ(found.has_value(), level.has_value());
            if (level)
                EXPECT_NEAR(utils::Decibels(*found).value, *level, 1e-4);
        }
    }
}

// In this device output 0 is fed by source 20 and output 2 by nothing. Output 0 therefore shows
// -12 from its source and not its own -3, while output 2 falls back to its own reading.
TEST_F(MeterFixture, AnOutputShowsItsFirstRoutedSourceOrElseItself)
{
    struct Case
    {
        const char* name;
        std::vector<Reading> readings;
        std::optional<double> line, headphones;
    };
    const Case cases[] = {
        { "the routed source", { { source(20), -12.0 }, { destination(0), -3.0 } }, -12.0, std::nullopt },
        { "a routed source without a reading hides the output's own", { { destination(0), -3.0 } }, std::nullopt,
            std::nullopt },
        { "nothing routed: the output's own", { { destination(2), -9.0 } }, std::nullopt, -9.0 },
        { "silence at the floor", { { destination(2), -200.0 } }, std::nullopt, -128.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cache.clear();
        const auto updates = updatesFor(device(0.0f, std::nullopt), c.readings);
        const auto line = find(updates, Target::output, 0);
        const auto headphones = find(updates, Target::output, 2);
        // An absent update and an update with an empty left side both compare as nullopt here; the
        // has_value check on the line output tells them apart.
        EXPECT_EQ(line ? line->first : std::nullopt, c.line);
        EXPECT_EQ(headphones ? headphones->first : std::nullopt, c.headphones);
        EXPECT_EQ(line.has_value(), c.line.has_value()) << "an output without a value gets no update";
    }
}

// The pair's balance lowers the side it is turned away from and leaves the other as read. At pan
// 0.5 the left loses 20 * log10(sin(22.5 degrees)), about 8.34 dB, so -20 becomes about -28.34,
// while the right stays at -20.
TEST_F(MeterFixture, MixerChannelsShowBalanceAndFader)
{
    struct Case
    {
        const char* name;
        float pan;
        std::optional<double> left, right;
    };
    // Both halves of the pair read -20 dB.
    const Case cases[] = {
        { "centred", 0.0f, -20.0, -20.0 },
        { "hard right silences the left", 1.0f, -128.0, -20.0 },
        { "hard left silences the right", -1.0f, -20.0, -128.0 },
        { "half right lowers only the left", 0.5f, -20.0 + 20.0 * std::log10(std::sin(0.25 * M_PI / 2.0)), -20.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cache.clear();
        const auto updates
            = updatesFor(device(c.pan, false), { { source(11), -20.0 }, { source(12), -20.0 }, { source(1), -20.0 } });
        // An unsplit pair is listed under the source number of its left half, 11, with both sides
        // in one update.
        const auto stereo = find(updates, Target::mixerChannel, 20, 11);
        ASSERT_TRUE(stereo);
        ASSERT_TRUE(stereo->first && stereo->second);
        EXPECT_NEAR(*stereo->first, *c.left, 1e-3);
        EXPECT_NEAR(*stereo->second, *c.right, 1e-3);
        EXPECT_FALSE(find(updates, Target::mixerChannel, 20, 12)) << "one update for an unsplit pair";
        const auto mono = find(updates, Target::mixerChannel, 20, 1);
        ASSERT_TRUE(mono);
        EXPECT_NEAR(*mono->first, -30.0, 1e-3) << "the fader's -10 dB is added";
        // A mono channel fills the left side and leaves the right one empty.
        EXPECT_EQ(mono->second, std::nullopt);
    }
}

TEST_F(MeterFixture, ASplitPairGivesTwoChannelUpdates)
{
    // The pan is hard right on purpose: in an unsplit pair it would push source 11 down to -128.
    // The two readings differ so that a mix-up of the halves would show.
    const auto updates = updatesFor(device(1.0f, true), { { source(11), -20.0 }, { source(12), -6.0 } });
    const auto left = find(updates, Target::mixerChannel, 20, 11);
    const auto right = find(updates, Target::mixerChannel, 20, 12);
    ASSERT_TRUE(left && right);
    // Split, each half is a mono channel of its own: no balance applies.
    EXPECT_NEAR(*left->first, -20.0, 1e-3);
    EXPECT_NEAR(*right->first, -6.0, 1e-3);
    EXPECT_EQ(left->second, std::nullopt);
    EXPECT_FALSE(find(updates, Target::mixerChannel, 20, 1)) << "input 1 had no reading";
}

// With an active group that holds output 2, the main outputs show that output's -9. Without
// monitor switching they show the line pair, whose outputs are fed by sources 20 and 21, hence -12
// and -14.
TEST_F(MeterFixture, MainOutputsFollowTheActiveGroupOrTheFirstLinePair)
{
    auto withGroups = device(0.0f, std::nullopt);
    DynamicMonitorSwitching switching;
    switching.groups = { { vov::MonitorGroup::main, { { destination(2), source(0), decibels(0.0) } } } };
    withGroups.monitorSwitching = switching;
    const std::vector<Reading> readings { { destination(2), -9.0 }, { source(20), -12.0 }, { source(21), -14.0 } };

    const auto grouped = find(updatesFor(withGroups, readings), Target::mainOutputs, 0);
    ASSERT_TRUE(grouped);
    EXPECT_NEAR(*grouped->first, -9.0, 1e-3);
    EXPECT_EQ(grouped->second, std::nullopt) << "one output in the group updates only the left meter";

    // The new device state replaces the one with the group. The cache is not cleared, but the same
    // readings are pushed again, so the kept maxima do not move.
    const auto linePair = find(updatesFor(device(0.0f, std::nullopt), readings), Target::mainOutputs, 0);
    ASSERT_TRUE(linePair);
    EXPECT_NEAR(*linePair->first, -12.0, 1e-3);
    EXPECT_NEAR(*linePair->second, -14.0, 1e-3);

    const auto mix = find(updatesFor(device(0.0f, std::nullopt), readings), Target::mix, 20);
    ASSERT_TRUE(mix);
    EXPECT_NEAR(*mix->first, -12.0, 1e-3);
}

// The plan read from the model is kept between batches: every later change of what routes a meter
// to a sensor must show in the next batch, as a batch read from the model at once would show it.
TEST_F(MeterFixture, TheNextBatchFollowsEveryChangeOfTheModelSinceTheLast)
{
    // Covers the meters needed before and after the changes below, so an output can switch from a
    // source to its own reading without new values.
    const std::vector<Reading> readings { { source(1), -20.0 }, { source(11), -20.0 }, { source(12), -20.0 },
        { source(20), -12.0 }, { source(21), -14.0 }, { destination(0), -3.0 }, { destination(2), -9.0 } };
    struct Case
    {
        const char* name;
        std::function<void(Model&)> change;
        Target target;
        int number, source;
        std::optional<double> left, right;
    };
    // The faded channel gives -20 - 4 = -24. Output 2, once fed by source 1, shows -20 in place of
    // its own -9, and output 0, once its routing is gone, shows its own -3 in place of the mix's
    // -12.
    const Case cases[] = {
        { "a fader moved", [](Model& m) { m.setMixerLevelForSource(vov::MixId { 20 }, source(1), decibels(-4.0)); },
            Target::mixerChannel, 20, 1, -24.0, std::nullopt },
        { "a pair panned", [](Model& m) { m.setMixerPanForSource(vov::MixId { 20 }, source(11), *vov::PanPosition::construct(1.0f)); },
            Target::mixerChannel, 20, 11, -128.0, -20.0 },
        { "a pair split", [](Model& m) { m.setMixerSplitToMonoForSource(vov::MixId { 20 }, source(11), true); },
            Target::mixerChannel, 20, 12, -20.0, std::nullopt },
        { "an output routed afresh", [](Model& m) { m.setRoutings({ Routing { source(1), destination(2) } }); },
            Target::output, 2, 0, -20.0, std::nullopt },
        { "its routing removed", [](Model& m) { m.setRoutings({}); }, Target::output, 0, 0, -3.0, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // This first batch makes the plan read the model before the change; without it the second
        // batch would be the first read and could not show a stale plan.
        const auto before = updatesFor(device(0.0f, false), readings);
        ASSERT_FALSE(before.empty());
        // The change goes straight to the model. Another call of updatesFor would store the whole
        // device again and undo it.
        c.change(model);
        // The readings are pushed once more so that the second batch does not depend on what
        // makeUpdates leaves in the cache.
        for (const auto& reading : readings)
            cache.updateLevel(reading.meter, decibels(reading.decibels));
        const auto after = find(plan.makeUpdates().updates, c.target, c.number, c.source);
        ASSERT_TRUE(after);
        ASSERT_EQ(after->first.has_value(), c.left.has_value());
        if (c.left)
            EXPECT_NEAR(*after->first, *c.left, 1e-3);
        ASSERT_EQ(after->second.has_value(), c.right.has_value());
        if (c.right)
            EXPECT_NEAR(*after->second, *c.right, 1e-3);
        cache.clear();
    }
}

} // namespace

} // namespace aes70MeterLevelsTests
