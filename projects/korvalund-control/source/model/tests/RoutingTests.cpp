/*
 * Checks how routings and routing sources are written to value trees and read back, how routings
 * are sorted, filtered and converted to the device's form, and how the lookup helpers treat a mono
 * source and a pair. Two small builders turn plain ints into ids, so a test can state a whole
 * routing in one call. The round-trip test sends its nodes through XML text, which means the
 * readers have to turn text back into numbers and flags. Each test builds its own values, so their
 * order doesn't matter.
 */
#include "model/Routing.h"

#include "TreeTestSupport.h"

#include <gtest/gtest.h>

namespace tamberly
{
namespace routingTests
{

namespace
{

// An empty optional becomes the invalid id, which stands for an unset end: route(std::nullopt, 4)
// has a destination but no source. An int is wrapped as it stands, 0 and negatives included.
Routing route(std::optional<int> source, std::optional<int> destination)
{
    return { source ? vov::SourceId { *source } : vov::SourceId::invalid,
        destination ? vov::DestinationId { *destination } : vov::DestinationId::invalid };
}

MonoRoutingSource source(int id, juce::String name = {})
{
    // An empty name is replaced by one made from the id, so source(5) is called "Source 5". A test
    // that needs a source with no name has to build the MonoRoutingSource itself.
    return { vov::SourceId { id }, name.isEmpty() ? "Source " + juce::String(id) : name };
}

TEST(Routing, ValueTypesSurviveTheTreeInStoredOrder)
{
    const auto routing = route(3, 7);
    const auto node = Routing::toValueTree(routing);
    EXPECT_TRUE(node.hasType("Routing"));
    // Property 0 is the first one set on the node, so this pins the order of writing as well as
    // the name.
    EXPECT_EQ(node.getPropertyName(0).toString(), "inputId");
    EXPECT_EQ(Routing::fromValueTree(test::throughXml(node)), routing);

    const auto mono = source(5, "Mic");
    EXPECT_EQ(mono.toValueTree().getPropertyName(0).toString(), "channelName");
    EXPECT_EQ(MonoRoutingSource::fromValueTree(test::throughXml(mono.toValueTree())), mono);

    const StereoRoutingSource stereo { true, "Inputs 1-2", source(0), source(1) };
    const auto stereoNode = test::throughXml(stereo.toValueTree());
    EXPECT_EQ(stereoNode.getPropertyName(0).toString(), "isAvailable");
    const auto readStereo = StereoRoutingSource::fromValueTree(stereoNode);
    EXPECT_EQ(readStereo, stereo);
    // Equality ignores isAvailable, as the end of this test shows. The comparison above would pass
    // even if the flag were lost, so it is checked separately.
    EXPECT_TRUE(readStereo.isAvailable);

    const RoutingSourceGroup group { "Inputs", { mono, stereo } };
    EXPECT_EQ(RoutingSourceGroup::fromValueTree(test::throughXml(group.toValueTree())), group);

    auto unavailable = stereo;
    unavailable.isAvailable = false;
    EXPECT_EQ(unavailable, stereo);
    EXPECT_NE((RoutingSourceGroup { "Inputs", { mono } }), (RoutingSourceGroup { "Inputs", { stereo } }));
}

TEST(Routing, ReadingNeverFails)
{
    // The node type isn't checked, and a missing id property reads as 0. The result therefore has
    // two ends with id 0, not two unset ones.
    EXPECT_EQ(Routing::fromValueTree(juce::ValueTree { "Anything" }), route(0, 0));

    const auto halfless = StereoRoutingSource::fromValueTree(juce::ValueTree { "StereoRoutingSource" });
    // The expected half is spelled out because source(0) would give it the name "Source 0" instead
    // of an empty one.
    EXPECT_EQ(halfless.left, (MonoRoutingSource { vov::SourceId { 0 }, {} }));
    EXPECT_EQ(halfless.right, (MonoRoutingSource { vov::SourceId { 0 }, {} }));
    EXPECT_FALSE(halfless.isAvailable);

    auto node = RoutingSourceGroup { "Group", { source(1) } }.toValueTree();
    node.appendChild(juce::ValueTree { "Unknown" }, nullptr);
    const auto group = RoutingSourceGroup::fromValueTree(node);
    ASSERT_EQ(group.sources.size(), 2);
    EXPECT_TRUE(isStereo(group.sources[1])) << "an unknown child reads as a pair";
}

TEST(Routing, WritingAnUnsetEndDoesNotThrow)
{
    // An unset end is left out of the node. Since a missing property reads as id 0, writing and
    // reading such a routing doesn't bring the unset end back.
    juce::ValueTree node;
    EXPECT_NO_THROW(node = Routing::toValueTree(route(std::nullopt, 4)));
    EXPECT_FALSE(node.hasProperty("inputId"));
    EXPECT_TRUE(node.hasProperty("outputId"));
}

TEST(Routing, SortedBySourceThenDestinationWithUnsetFirst)
{
    // The two routings from source 1 stand in the wrong order here, so they must be swapped by
    // destination, while -1 has to come after the unset source and before 0.
    const juce::Array<Routing> routings { route(3, 5), route(1, 7), route(std::nullopt, 4), route(1, 2), route(0, 1),
        route(-1, 9) };
    const juce::Array<Routing> expected { route(std::nullopt, 4), route(-1, 9), route(0, 1), route(1, 2), route(1, 7),
        route(3, 5) };
    EXPECT_EQ(getSortedRoutings(routings), expected);
    EXPECT_EQ(routings[0], route(3, 5)) << "the caller's array is left as it was";
}

TEST(Routing, DeviceRoutingsNeedBothEnds)
{
    // The middle routing has no destination and is dropped, so three routings give two and 4 to 5
    // moves from index 2 to index 1. Converting back at the end can't recover the dropped one.
    const juce::Array<Routing> routings { route(1, 2), route(3, std::nullopt), route(4, 5) };
    const auto device = Routing::toVovRoutings(routings);
    ASSERT_EQ(device.size(), 2u);
    EXPECT_EQ(device[0], (vov::Routing { vov::ValidSourceId { 1 }, vov::ValidDestinationId { 2 } }));
    EXPECT_EQ(device[1].source.value(), 4);
    EXPECT_EQ(Routing::toVovRouting(route(std::nullopt, 1)), std::nullopt);
    EXPECT_EQ(Routing::fromVovRoutings(device), juce::Array<Routing>({ route(1, 2), route(4, 5) }));
}

TEST(Routing, SourceHelpersTreatMonoAndPairAlike)
{
    // The id of either half finds the pair. The pair's own channel id is that of its left half, 0,
    // and its linked id that of the right, 1; a mono source has no linked id.
    const juce::Array<RoutingSource> sources { source(5), StereoRoutingSource { true, "Pair", source(0), source(1) } };
    EXPECT_TRUE(isStereo(*findById(sources, vov::SourceId { 0 })));
    EXPECT_TRUE(isStereo(*findById(sources, vov::SourceId { 1 })));
    EXPECT_EQ(findById(sources, vov::SourceId { 5 }), RoutingSource { source(5) });
    EXPECT_EQ(findById(sources, vov::SourceId { 7 }), std::nullopt);
    EXPECT_EQ(getChannelId(sources[1]), vov::SourceId { 0 });
    EXPECT_EQ(getLinkedId(sources[1]), vov::SourceId { 1 });
    EXPECT_EQ(getLinkedId(sources[0]), std::nullopt);
    EXPECT_EQ(getChannelName(sources[1]), "Pair");
    EXPECT_FALSE(hasId(sources[0], vov::SourceId::invalid));
}

TEST(Routing, UserConfigurableRoutings)
{
    const std::vector<vov::Channel<vov::SourceId>> sourceChannels {
        { vov::SourceId { 1 }, vov::ChannelType::analogue, 0, "Analogue 1", "A1" },
        { vov::SourceId { 2 }, vov::ChannelType::analogueInternal, 0, "Internal", "I" },
    };
    const std::vector<vov::Channel<vov::DestinationId>> destinationChannels {
        { vov::DestinationId { 40 }, vov::ChannelType::mixer, 0, "Mixer Input 1", "M1" },
        { vov::DestinationId { 10 }, vov::ChannelType::analogue, 0, "Line 1", "L1" },
    };
    const MonoOutputChannel line { "Line 1", "L1", vov::DestinationId { 10 }, OutputType::line, {} };
    const MonoOutputChannel recording { "Input 1", "I1", vov::DestinationId { 20 }, OutputType::host, {} };
    const juce::Array<OutputGroup> groups { { "Outputs", 0, { line, recording } } };

    // Traced through the filter: 1 to 10 is kept. 1 to 20 is dropped, as 20 is a host output in
    // the groups and has no destination channel. 1 to 40 is kept only when the last argument is
    // true, because 40 is a mixer channel. 2 to 10 is dropped for its internal source, yet 9 to 10
    // stays although no source channel has id 9.
    const auto toLine = route(1, 10);
    const auto toRecording = route(1, 20);
    const auto toMixer = route(1, 40);
    const auto fromInternal = route(2, 10);
    const auto fromUnknown = route(9, 10);
    const juce::Array<Routing> routings { toLine, toRecording, toMixer, fromInternal, fromUnknown };

    EXPECT_EQ(findUserConfigurableRoutings(routings, sourceChannels, destinationChannels, groups, false),
        juce::Array<Routing>({ toLine, fromUnknown }));
    EXPECT_EQ(findUserConfigurableRoutings(routings, sourceChannels, destinationChannels, groups, true),
        juce::Array<Routing>({ toLine, toMixer, fromUnknown }));
    // With no groups even 1 to 10 is left out, so a line destination has to be found in an output
    // group to count.
    EXPECT_TRUE(findUserConfigurableRoutings(routings, sourceChannels, destinationChannels, {}, false).isEmpty());
    EXPECT_TRUE(findUserConfigurableRoutings({}, sourceChannels, destinationChannels, groups, true).isEmpty());
}

} // namespace

} // namespace routingTests
} // namespace tamberly
