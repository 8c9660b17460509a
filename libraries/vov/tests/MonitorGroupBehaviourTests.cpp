/*
 * Tests reading, writing and switching monitor groups on an emulated device. The fixture starts
 * the device, builds the routing behaviours on it and then the group entries behaviour on top of
 * those, because emptying or shrinking a group also writes to the router. Tests put a group record
 * straight into App Space, call a behaviour, and then compare the record, the router tables, the
 * save requests and the reported events. Groups and routes are compared as text, so a failed read
 * shows up as its error message.
 */
#include "vov/behaviours/MonitorGroupBehaviours.h"

#include "vov/behaviours/NotImplementedBehaviours.h"
#include "vov/behaviours/RoutingBehaviours.h"
#include "vov/conversions/DeviceValueConversions.h"

#include "RoutingFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace monitorGroupBehaviourTests
{

namespace
{

using namespace routingtest;
using vov::MonitorGroup;
using vov::MonitorGroupEntry;
using vov::kdp::OutputGroupEntry;
using Strings = std::vector<std::string>;

// Monitor-group source numbers of the fixture.
constexpr int analogue1 = 0;
constexpr int adat1 = 4;
constexpr int adat2 = 5;
// A real source number as far as reading goes: its output stays in the group, with an invalid
// source id. A number that names no source, such as 50, drops the output instead.
constexpr int silence = 40;

// Output positions: the analogue destinations in list order.
namespace position
{
// A position is both the bit in a record's map and the index into its sources and trims. Positions
// are not destination ids: Monitor 2 is bit 6 here, while events report it as 151.
constexpr int line1 = 0;
constexpr int line2 = 1;
constexpr int headphoneOut2 = 2;
constexpr int monitor2 = 6;
} // namespace position

// The behaviours are optionals because they need the context, proxy and metadata, which SetUp uses
// only after start().
class MonitorGroups : public RoutingDevice
{
protected:
    void SetUp() override
    {
        start();
        // The sample rate is fixed at 48 kHz, and setting it succeeds without doing anything, so
        // these tests do not depend on a device clock.
        routing.emplace(vov::kdp::makeDynamicAndStaticRoutingBehaviours(
            vov::kdp::SampleRateBehaviour::fromFunctions([](const vov::kdp::Context&) -> vov::Result<utils::Hertz>
                { return utils::Hertz(48000); },
                [](vov::kdp::Context&, utils::Hertz) -> vov::Result<void> { return {}; }),
            vov::kdp::RouterToRoutingsAdapter(*proxy, vov::kdp::metadata::getInputChannels(metadata),
                vov::kdp::metadata::getOutputChannels(metadata), vov::kdp::metadata::getStaticRoutings(metadata),
                vov::kdp::NotImplementedReadonlyPropertyBehaviour("kdp::ChannelAvailabilityBehaviour"))));
        // Must follow the routing behaviours, since it is built with their routing member.
        entries.emplace(std::in_place_type<vov::kdp::StandardMonitorGroupEntriesBehaviour>, *context, routing->routing);
    }

    // Sources and trims (in dB) by output position; positions not given play silence at 0 dB.
    void store(const char* member, std::uint16_t map, const std::vector<std::pair<int, std::pair<int, int>>>& outputs)
    {
        // Each record has 16 slots, so positions passed in must be 0 to 15; the indexing below
        // does not check them. The map alone decides which slots belong to the group, whatever the
        // slots hold.
        OutputGroupEntry record { map, std::vector<int>(16, silence),
            std::vector<utils::Level>(16, utils::Level(1.0f)) };
        for (const auto& [at, sourceAndTrim] : outputs)
        {
            record.sources[at] = sourceAndTrim.first;
            record.trims[at] = utils::Decibels(sourceAndTrim.second).toLevel();
        }
        ASSERT_TRUE(appSpace->set<OutputGroupEntry>(member, record, { 0 }));
    }

    // Reads the raw record back, so tests can check what was written without going through the
    // entries behaviour.
    OutputGroupEntry stored(const char* member) { return appSpace->get<OutputGroupEntry>(member, { 0 }).value(); }

    // "Line 1 <- Analogue 1 -3dB".
    Strings described(const vov::Result<std::vector<MonitorGroupEntry>>& read)
    {
        // An error becomes a one-line list, which lets a case table expect failures in the same
        // column as entries.
        if (! read)
            return { read.error().what() };
        const auto sources = vov::kdp::metadata::getInputChannels(metadata);
        const auto destinations = vov::kdp::metadata::getOutputChannels(metadata);
        const auto nameOf = [](const auto& channels, const auto& id)
        {
            const auto found
                = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.getId() == id; });
            return found == channels.end() ? std::string("?") : found->getName();
        };
        Strings texts;
        // Trims are stored as levels, so converting back to dB can be slightly off; rounding makes
        // -3 dB print as -3.
        for (const auto& entry : *read)
            texts.push_back(fmt::format("{} <- {} {}dB", nameOf(destinations, entry.destinationId),
                entry.sourceId.isValid() ? nameOf(sources, entry.sourceId) : std::string("silence"),
                std::lround(entry.trim.toDecibels())));
        return texts;
    }

    std::vector<std::uint32_t> flashRequests() const { return memory->getReceivedNotifications(); }

    std::optional<vov::kdp::RoutingBehaviours> routing;
    std::optional<vov::kdp::MonitorGroupEntriesBehaviour> entries;
};

TEST_F(MonitorGroups, GroupEntriesReadTheOutputsOfTheMapWithTheirSourcesAndTrims)
{
    // Bits 0, 1 and 2 select the three outputs given. The alternate group has an empty map, so it
    // reads as an empty list, which is distinct from the error for a group the device does not
    // have.
    store("outputGroupMain", 0b111,
        { { position::line1, { analogue1, -3 } }, { position::line2, { adat1, 0 } },
            { position::headphoneOut2, { silence, -6 } } });
    store("outputGroupAlt", 0, {});

    struct Case
    {
        MonitorGroup group;
        Strings expected;
    };
    const Case cases[] = {
        { MonitorGroup::main,
            { "Line 1 <- Analogue 1 -3dB", "Line 2 <- ADAT 1 0dB", "Headphone Out 2 <- silence -6dB" } },
        { MonitorGroup::alternate, {} },
        { MonitorGroup::alternate2, { "Monitor group does not exist" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.group));
        EXPECT_EQ(described(entries->get(*context, c.group)), c.expected);
    }

    // An index that names no source leaves its output out.
    store("outputGroupMain", 0b11, { { position::line1, { 50, 0 } }, { position::line2, { adat1, 0 } } });
    EXPECT_EQ(described(entries->get(*context, MonitorGroup::main)), (Strings { "Line 2 <- ADAT 1 0dB" }));
}

TEST_F(MonitorGroups, EmptyingAGroupRestoresRoutesOnlyForOutputsInNoOtherGroupThatHadASource)
{
    // Line 2 is also in the alternate group; Headphone Out 2 is silent in the main group.
    store("outputGroupMain", 0b111,
        { { position::line1, { analogue1, -3 } }, { position::line2, { adat1, 0 } },
            { position::headphoneOut2, { silence, 0 } } });
    store("outputGroupAlt", 0b10, { { position::line2, { adat2, 0 } } });
    // Drops earlier notifications so that the check below sees only what the set call causes.
    memory->clearReceivedNotifications();

    ASSERT_TRUE(entries->set(*context, MonitorGroup::main, {}));

    EXPECT_EQ(stored("outputGroupMain").map, 0);
    EXPECT_EQ(flashRequests(), (std::vector<std::uint32_t> { 21 }));
    for (int band = 0; band < 3; ++band)
    {
        SCOPED_TRACE(band);
        EXPECT_EQ(table(band)[0], word(pins::analogue, pins::analogue));
        EXPECT_EQ(table(band)[1], 0u);
    }
    EXPECT_EQ(events(), (Strings { "group 0:" }));
}

TEST_F(MonitorGroups, SettingEntriesStoresThemByOutputAndReportsThemSortedByDestination)
{
    store("outputGroupAlt", 0b10, { { position::line2, { adat2, -1 } } });
    // Only one side of the looked-up routing is used in each helper; the other name is just a
    // valid partner for the lookup.
    const auto id = [&](const char* name) { return names("Analogue 1", name).destination; };
    const auto source = [&](const char* name) { return vov::SourceId(names(name, "Line 1").source); };

    // Given in no order, with an output twice (the first counts) and a destination that is no
    // monitor-group output.
    const std::vector<MonitorGroupEntry> given {
        { id("Monitor 2"), source("Mixer 2"), utils::Decibels(-2).toLevel() },
        { id("Headphones 1"), source("USB 1"), utils::Level(1.0f) },
        { id("Line 1"), vov::SourceId(), utils::Decibels(-4).toLevel() },
        { id("Monitor 2"), source("ADAT 1"), utils::Level(1.0f) },
    };
    ASSERT_TRUE(entries->set(*context, MonitorGroup::alternate, given));

    const auto record = stored("outputGroupAlt");
    // Bits 0 and 6 are set. Headphones 1 gets no bit because it is not a monitor-group output.
    EXPECT_EQ(record.map, (1 << position::line1) | (1 << position::monitor2));
    EXPECT_EQ(record.sources[position::line1], silence);
    // The record holds the monitor-group number of Mixer 2, not its source id, which is the 769 in
    // the event below.
    EXPECT_EQ(record.sources[position::monitor2], 29);
    EXPECT_EQ(std::lround(record.trims[position::monitor2].toDecibels()), -2);
    // Line 2 left the group and is in no other: ADAT 2 plays on it through the router.
    EXPECT_EQ(table(0)[0], word(pins::adat + 1, pins::analogue + 1));
    // The event carries all four given entries, including the repeated output and Headphones 1,
    // while the record keeps two. Sorting leaves the two entries for 151 in the order given.
    EXPECT_EQ(events(), (Strings { "group 1: 128<-muted 130<-384 151<-769 151<-640" }));
    EXPECT_EQ(described(entries->get(*context, MonitorGroup::alternate)),
        (Strings { "Line 1 <- silence -4dB", "Monitor 2 <- Mixer 2 -2dB" }));
}

TEST_F(MonitorGroups, WritingAGroupTheDeviceLacksFailsAndWritesNothing)
{
    // Even an empty list is refused, so the group's existence matters and not its contents.
    EXPECT_EQ(entries->set(*context, MonitorGroup::alternate2, {}).error().what(),
        std::string("App Space member missing for monitor group"));
    EXPECT_TRUE(flashRequests().empty());
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(vov::kdp::getAvailableMonitorGroups(*appSpace),
        (std::unordered_set<MonitorGroup> { MonitorGroup::main, MonitorGroup::alternate }));
}

TEST_F(MonitorGroups, TheActiveGroupIsTheAltSwitch)
{
    vov::kdp::ActiveMonitorGroupBehaviour active(
        std::in_place_type<vov::kdp::StandardActiveMonitorGroupBehaviour>, *context);
    EXPECT_EQ(active.get(*context).value(), MonitorGroup::main);

    ASSERT_TRUE(active.set(*context, MonitorGroup::alternate));
    EXPECT_EQ(appSpace->get<std::uint8_t>("altSwitch", { 0 }).value(), 1);
    EXPECT_EQ(active.get(*context).value(), MonitorGroup::alternate);

    // The refused switch leaves the alternate group active and adds no event: the list at the end
    // holds only the two successful switches.
    EXPECT_EQ(active.set(*context, MonitorGroup::alternate2).error().what(),
        std::string("'Alt 2' is not supported on this device"));
    EXPECT_EQ(appSpace->get<std::uint8_t>("altSwitch", { 0 }).value(), 1);

    ASSERT_TRUE(active.set(*context, MonitorGroup::main));
    EXPECT_EQ(events(), (Strings { "active group 1", "active group 0" }));
}

TEST_F(MonitorGroups, TheStandardSetSwitchesOnTalkbackEnableWithoutASave)
{
    auto standard = vov::kdp::makeStandardMonitorGroupBehaviours(*context, routing->routing);
    // Counted after the set is built, so only requests made by the switch itself would change the
    // number.
    const auto saves = flashRequests().size();
    ASSERT_TRUE(standard.switchingEnabled.set(*context, true));
    EXPECT_EQ(appSpace->get<std::uint8_t>("talkbackEnable", { 0 }).value(), 1);
    EXPECT_TRUE(standard.switchingEnabled.get(*context).value());
    EXPECT_EQ(flashRequests().size(), saves);

    ASSERT_TRUE(standard.activeGroup.set(*context, MonitorGroup::alternate));
    // Written directly to App Space, so it adds no event to the list checked at the end.
    store("outputGroupMain", 0b1, { { position::line1, { analogue1, -3 } } });
    EXPECT_EQ(described(standard.entries.get(*context, MonitorGroup::main)), (Strings { "Line 1 <- Analogue 1 -3dB" }));
    EXPECT_EQ(events(), (Strings { "switching on", "active group 1" }));
}

} // namespace

} // namespace monitorGroupBehaviourTests
