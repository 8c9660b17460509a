/*
 * Checks how monitor groups are queried, named and stored, both in the dynamic form, whose entries
 * hold a destination, a source and a trim, and in the static form, which lists plain destinations.
 * The cases build a switching value by hand and then either query it or send it through
 * toValueTree, an XML pass and fromValueTree before comparing. Damaged trees are built node by
 * node, to fix what a reader falls back to and what makes it refuse. No state is shared between
 * cases, so they can run in any order.
 */
#include "model/MonitorSwitching.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace monitorSwitchingTests
{

namespace
{

using vov::MonitorGroup;

// A missing source becomes SourceId::invalid and not 0, because 0 is a real source here: entry(3,
// 0, 0.0f) is routed from source 0, while entry(3) has none. The default trim of 1.0f equals what
// the reader puts in for a missing trim.
vov::MonitorGroupEntry entry(int destination, std::optional<int> source = std::nullopt, float trim = 1.0f)
{
    return { vov::DestinationId { destination }, source ? vov::SourceId { *source } : vov::SourceId::invalid,
        utils::Level(trim) };
}

// Apart from the id and the name made from it, the fields are constant, so two calls with the same
// id compare equal. The removal test below depends on that.
MonoOutputChannel mono(int id)
{
    return { "Out " + juce::String(id), "O", vov::DestinationId { id }, OutputType::line, {} };
}

TEST(DynamicMonitorSwitching, EnabledByAnAlternateGroupWithOutputs)
{
    // An alternate group that exists but is empty does not enable switching, and the two outputs
    // in main do not count towards it.
    DynamicMonitorSwitching switching { MonitorGroup::main,
        { { MonitorGroup::main, { entry(1), entry(2) } }, { MonitorGroup::alternate, {} } } };
    EXPECT_FALSE(switching.isEnabled());
    switching.groups[MonitorGroup::alternate].push_back(entry(3));
    EXPECT_TRUE(switching.isEnabled());
    // A main group is not required: alternate2 alone, with one output, is enough.
    EXPECT_TRUE(
        (DynamicMonitorSwitching { MonitorGroup::main, { { MonitorGroup::alternate2, { entry(1) } } } }.isEnabled()));
}

TEST(MonitorSwitching, DisplayNames)
{
    // Names depend on which groups exist, not on whether they hold outputs: both lists are empty
    // here.
    DynamicMonitorSwitching twoGroups { MonitorGroup::main,
        { { MonitorGroup::main, {} }, { MonitorGroup::alternate, {} } } };
    EXPECT_EQ(twoGroups.getDisplayNameFor(MonitorGroup::main), "Main");
    EXPECT_EQ(twoGroups.getDisplayNameFor(MonitorGroup::alternate), "Alt");
    auto threeGroups = twoGroups;
    // Adding the key alone turns "Alt" into "Alt 1", so a name fetched before a group was added
    // may be out of date.
    threeGroups.groups[MonitorGroup::alternate2] = {};
    EXPECT_EQ(threeGroups.getDisplayNameFor(MonitorGroup::alternate), "Alt 1");
    EXPECT_EQ(threeGroups.getDisplayNameFor(MonitorGroup::alternate2), "Alt 2");
    // A value outside the enumerators gives an empty string.
    EXPECT_EQ(threeGroups.getDisplayNameFor(static_cast<MonitorGroup>(3)), "");

    // The static form is asked without an instance, so its "Alt" cannot depend on the groups
    // present, and alternate2 has no name there.
    EXPECT_EQ(StaticMonitorSwitching::getDisplayNameFor(MonitorGroup::alternate), "Alt");
    EXPECT_EQ(StaticMonitorSwitching::getDisplayNameFor(MonitorGroup::alternate2), "");
}

TEST(DynamicMonitorSwitching, TreeRoundTripWithUnsetSources)
{
    // The entries cover a set source, an unset source, source 0 and a trim of zero, with an empty
    // group between them that must survive as well.
    const DynamicMonitorSwitching switching { MonitorGroup::alternate,
        { { MonitorGroup::main, { entry(1, 4, 0.5f), entry(2) } }, { MonitorGroup::alternate, {} },
            { MonitorGroup::alternate2, { entry(3, 0, 0.0f) } } } };
    const auto node = switching.toValueTree();
    EXPECT_EQ(node.getType().toString(), "MonitorSwitching");
    // The stored name is "Alt" even though three groups exist and the display name would be "Alt
    // 1". Display names must not leak into the stored form.
    EXPECT_EQ(node["activeGroup"], juce::var("Alt"));
    const auto unsetSource = node.getChild(0).getChild(1);
    EXPECT_EQ(unsetSource["routingSource"], juce::var("-"));
    // The tree holds the trim on another scale than Level: a level of 0 is written as -128.
    EXPECT_DOUBLE_EQ(static_cast<double>(node.getChild(2).getChild(0)["trim"]), -128.0);

    const auto restored = DynamicMonitorSwitching::fromValueTree(test::throughXml(node));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->activeGroup, MonitorGroup::alternate);
    ASSERT_EQ(restored->groups.size(), 3u);
    EXPECT_TRUE(restored->groups.at(MonitorGroup::alternate).empty());
    EXPECT_EQ(restored->groups.at(MonitorGroup::main)[1], entry(2));
    // A trim of 0.5 is converted for storage and back again, so it is compared within 1e-4 instead
    // of exactly.
    EXPECT_TRUE(restored->groups.at(MonitorGroup::main)[0].trim.isApproximatelyEqualTo(utils::Level(0.5f), 1e-4f));
    EXPECT_EQ(restored->groups.at(MonitorGroup::alternate2)[0], entry(3, 0, 0.0f));

    // The node type tells the two forms apart, so a static node yields nothing here instead of a
    // partly filled value.
    EXPECT_EQ(DynamicMonitorSwitching::fromValueTree(StaticMonitorSwitching {}.toValueTree()), std::nullopt);
}

TEST(DynamicMonitorSwitching, ReadsMalformedNodesTolerantly)
{
    const auto onlyOutput = DynamicMonitorSwitching::monitorGroupEntryFromValueTree(
        juce::ValueTree("MonitorChannel").setProperty("outputId", 3, nullptr));
    EXPECT_EQ(onlyOutput, entry(3));
    // A trim that is not a number reads as 1.0, and a missing output id reads as invalid; neither
    // makes the reader drop the entry.
    const auto nanTrim = DynamicMonitorSwitching::monitorGroupEntryFromValueTree(
        juce::ValueTree("MonitorChannel").setProperty("trim", "nan", nullptr));
    EXPECT_EQ(
        nanTrim, (vov::MonitorGroupEntry { vov::DestinationId::invalid, vov::SourceId::invalid, utils::Level(1.0f) }));
    // A wrong node type, by contrast, is refused outright.
    EXPECT_EQ(DynamicMonitorSwitching::monitorGroupEntryFromValueTree(juce::ValueTree("MonitorGroup")), std::nullopt);

    juce::ValueTree node("MonitorSwitching");
    // "Alt3" matches no group, so the active group falls back to main, even though this tree has
    // no main group.
    node.setProperty("activeGroup", "Alt3", nullptr);
    // Besides one proper channel, the group gets a child of a foreign type, which the reader has
    // to skip.
    const auto group = [](const char* name, int destination)
    {
        return test::withChildren(juce::ValueTree("MonitorGroup").setProperty("groupName", name, nullptr),
            { DynamicMonitorSwitching::monitorGroupEntryToValueTree(entry(destination)),
                juce::ValueTree("NotAChannel") });
    };
    // Two groups carry the same name. The first one read stays, so the result holds entry(1) and
    // entry(2) is dropped, not merged.
    node.appendChild(group("Alt", 1), nullptr);
    node.appendChild(group("Alt", 2), nullptr);
    const auto switching = DynamicMonitorSwitching::fromValueTree(node);
    ASSERT_TRUE(switching);
    EXPECT_EQ(switching->activeGroup, MonitorGroup::main);
    EXPECT_EQ(switching->groups, (DynamicMonitorSwitching::Groups { { MonitorGroup::alternate, { entry(1) } } }));
}

TEST(DynamicMonitorSwitching, GroupQueries)
{
    // Destination 1 sits in two groups, which is why the lookup returns a set, and the active
    // group is empty.
    const DynamicMonitorSwitching switching { MonitorGroup::alternate2,
        { { MonitorGroup::main, { entry(1), entry(2) } }, { MonitorGroup::alternate, { entry(1) } },
            { MonitorGroup::alternate2, {} } } };
    EXPECT_EQ(switching.findMonitorGroupsContaining(vov::DestinationId { 1 }),
        (std::set { MonitorGroup::main, MonitorGroup::alternate }));
    EXPECT_TRUE(switching.findMonitorGroupsContaining(vov::DestinationId { 9 }).empty());
    EXPECT_TRUE(switching.isInMonitorGroup(MonitorGroup::alternate, vov::DestinationId { 1 }));
    EXPECT_FALSE(switching.isInMonitorGroup(MonitorGroup::alternate, vov::DestinationId { 2 }));
    EXPECT_FALSE(switching.isInAnyMonitorGroup(vov::DestinationId { 9 }));
    EXPECT_TRUE(switching.getActiveEntries().empty());

    EXPECT_EQ(DynamicMonitorSwitching::withEmptyGroupsRemoved(
                  { { MonitorGroup::main, { entry(1) } }, { MonitorGroup::alternate, {} } }),
        (DynamicMonitorSwitching::Groups { { MonitorGroup::main, { entry(1) } } }));

    auto withoutActive = switching;
    // An active group with no key in the map gives an empty list, just like one that is present
    // but empty.
    withoutActive.groups.erase(MonitorGroup::alternate2);
    EXPECT_TRUE(withoutActive.getActiveEntries().empty());
    withoutActive.activeGroup = MonitorGroup::main;
    EXPECT_EQ(withoutActive.getActiveEntries(), (std::vector { entry(1), entry(2) }));
}

TEST(DynamicMonitorSwitching, OutputsInGroupsAreRemovedHalfByHalf)
{
    // Destinations 2, 5 and 6 are taken by the group.
    const DynamicMonitorSwitching switching { MonitorGroup::main,
        { { MonitorGroup::main, { entry(2), entry(5), entry(6) } } } };
    const StereoOutputChannel rightInGroup { true, "1-2", "1-2", mono(1), mono(2), {} };
    const StereoOutputChannel leftInGroup { true, "5-4", "5-4", mono(5), mono(4), {} };
    const StereoOutputChannel bothInGroup { true, "6-2", "6-2", mono(6), mono(2), {} };
    const StereoOutputChannel free { true, "7-8", "7-8", mono(7), mono(8), {} };
    const juce::Array<OutputChannel> outputs { rightInGroup, mono(3), leftInGroup, bothInGroup, free, mono(5) };
    // Pair 1-2 loses its right half and leaves mono 1, pair 5-4 loses its left half and leaves
    // mono 4, and pair 6-2 and mono 5 vanish. Mono 3 and pair 7-8 pass unchanged, and the order of
    // the input is kept.
    EXPECT_EQ(withMonitorGroupChannelsRemoved(outputs, switching),
        juce::Array<OutputChannel>({ mono(1), mono(3), mono(4), free }));
}

TEST(StaticMonitorSwitching, TreeRoundTripAndLookup)
{
    // An invalid destination keeps its place in the list. It is written as "-" and comes back as
    // invalid, so the positions of the others do not shift.
    const StaticMonitorSwitching switching { false, MonitorGroup::alternate,
        { { MonitorGroup::main, { vov::DestinationId { 0 }, vov::DestinationId { 1 } } },
            { MonitorGroup::alternate, { vov::DestinationId { 2 }, vov::DestinationId::invalid } } } };
    const auto node = switching.toValueTree();
    EXPECT_EQ(node.getType().toString(), "StaticMonitorSwitching");
    EXPECT_EQ(node.getChild(1).getChild(1)["outputId"], juce::var("-"));
    EXPECT_EQ(StaticMonitorSwitching::fromValueTree(test::throughXml(node)), switching);
    EXPECT_EQ(StaticMonitorSwitching::fromValueTree(juce::ValueTree("MonitorSwitching")), std::nullopt);

    // A channel without an output id reads as destination 0 in the static form, whereas the
    // dynamic reader gives an invalid id. A missing enabled flag reads as false.
    juce::ValueTree missingOutput("StaticMonitorSwitching");
    missingOutput.appendChild(
        test::withChildren(juce::ValueTree("MonitorGroup").setProperty("groupName", "Main", nullptr),
            { juce::ValueTree("MonitorChannel") }),
        nullptr);
    const auto read = StaticMonitorSwitching::fromValueTree(missingOutput);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->enabled);
    EXPECT_EQ(read->groups.at(MonitorGroup::main), (std::vector { vov::DestinationId { 0 } }));

    // The static lookup takes the groups as an argument and returns one group or nothing, unlike
    // the set returned by the dynamic form.
    EXPECT_EQ(
        StaticMonitorSwitching::findMonitorGroup(vov::DestinationId { 2 }, switching.groups), MonitorGroup::alternate);
    EXPECT_EQ(StaticMonitorSwitching::findMonitorGroup(vov::DestinationId { 7 }, switching.groups), std::nullopt);
}

} // namespace

} // namespace monitorSwitchingTests
} // namespace tamberly
