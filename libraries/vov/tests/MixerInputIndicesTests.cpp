/*
 * Tests the two-way lookup between source ids and mixer input indices, which is built from a
 * destination list and a routing list. Two tests share one destination list and differ in their
 * routings; another uses a list with no mixer inputs. Linked pairs come in only at lookup time, as
 * an argument beside the built indices. The last test stands apart and reads the width of a mix
 * from App Space metadata on an emulated device.
 */
#include "vov/routing/MixerInputIndices.h"

#include "kdp/AppSpace.h"

#include "../../kdp/tests/AppSpaceFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mixerInputIndicesTests
{

namespace
{

using Destination = vov::Channel<vov::DestinationId>;

Destination destination(int id, vov::ChannelType type)
{
    // The id also fills the 16-bit third field, so ids must stay below 65536 for the two to agree.
    return { vov::DestinationId(id), type, static_cast<std::uint16_t>(id), "", "" };
}

vov::Routing routing(int source, int destination)
{
    return { vov::ValidSourceId(source), vov::ValidDestinationId(destination) };
}

// An output at 128, then mixer inputs 768 to 771, then a second output at 129.
const std::vector<Destination> destinations { destination(128, vov::ChannelType::analogue),
    destination(768, vov::ChannelType::mixer), destination(769, vov::ChannelType::mixer),
    destination(770, vov::ChannelType::mixer), destination(771, vov::ChannelType::mixer),
    destination(129, vov::ChannelType::analogue) };

TEST(MixerInputIndices, AnInputIsItsDestinationsDistanceFromTheFirstMixerInput)
{
    // Input 768 is the zero point, so 1 to 770 gives 770 - 768 = 2. The outputs on either side of
    // the mixer block do not shift the count.
    const auto indices = vov::MixerInputIndices::build(destinations,
        { routing(1, 770), routing(2, 128), routing(3, 768), routing(4, 771), routing(3, 769), routing(5, 772) });

    struct Case
    {
        int source;
        std::optional<int> index;
    };
    const Case cases[] = {
        { 1, 2 },
        { 2, std::nullopt }, // to an output
        { 3, 1 }, // the later of its two routings
        { 4, 3 },
        { 5, std::nullopt }, // to a destination that is not in the list
        { 6, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(indices.toIndex(vov::SourceId(c.source)), c.index);
    }
    EXPECT_EQ(indices.toIndex(vov::SourceId {}), std::nullopt);

    EXPECT_EQ(indices.fromIndex(2), vov::SourceId(1));
    EXPECT_EQ(indices.fromIndex(1), vov::SourceId(3));
    // Source 3 was first routed to 768, but its later routing to 769 replaced that, so input 0 has
    // no source left.
    EXPECT_EQ(indices.fromIndex(0), std::nullopt);
    EXPECT_EQ(indices.fromIndex(-1), std::nullopt);
}

TEST(MixerInputIndices, WithoutMixerDestinationsNothingHasAnInput)
{
    // These ids are mixer inputs in the shared list, but here their types differ: the channel type
    // decides, not the number.
    const std::vector outputs { destination(768, vov::ChannelType::analogue), destination(769, vov::ChannelType::dsp) };
    const auto indices = vov::MixerInputIndices::build(outputs, { routing(1, 768), routing(2, 769) });
    EXPECT_EQ(indices.toIndex(vov::SourceId(1)), std::nullopt);
    EXPECT_EQ(indices.toIndex(vov::SourceId(2)), std::nullopt);
    EXPECT_EQ(indices.fromIndex(0), std::nullopt);
    EXPECT_EQ(vov::getMixerIndexOffset(vov::getMixerDestinations(outputs)), std::nullopt);
    EXPECT_TRUE(vov::getRoutingsToMixer({ routing(1, 768) }, outputs).empty());
}

TEST(MixerInputIndices, ALinkedSourceGivesBothInputsMainFirst)
{
    const std::vector<vov::SourceLink> links { { vov::SourceId(7), vov::SourceId(8), "", "" },
        { vov::SourceId(1), vov::SourceId(2), "", "" }, { vov::SourceId(3), vov::SourceId(4), "", "" } };
    // 2 (right of its pair) on input 0, 1 on input 3; of the pair 3/4 only 4 is routed.
    const auto indices = vov::MixerInputIndices::build(
        destinations, { routing(2, 768), routing(1, 771), routing(4, 769), routing(5, 770) });

    struct Case
    {
        int source;
        std::vector<int> indices;
    };
    // Either half of a pair finds both indices, with the left source's first and not in numeric
    // order: 1 sits on 3 and 2 on 0, so both give 3, 0. Source 3 has no routing of its own and
    // still gets its partner's index. 7 is linked, but neither half is routed, so the result is
    // empty.
    const Case cases[] = {
        { 1, { 3, 0 } },
        { 2, { 3, 0 } },
        { 3, { 1 } },
        { 4, { 1 } },
        { 5, { 2 } },
        { 6, {} },
        { 7, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(indices.findIndicesForInput(vov::SourceId(c.source), links), c.indices);
    }
    // The link is found through its right-hand source too.
    EXPECT_EQ(vov::findChannelLink(vov::SourceId(4), links), links[2]);
    EXPECT_EQ(vov::findChannelLink(vov::SourceId(5), links), std::nullopt);
}

TEST(MixerInputIndices, TheNumberOfChannelsInAMixIsTheMixerStatesSecondDimension)
{
    struct Case
    {
        const char* members;
        // Holds the count in decimal or the error text, so one column covers success and failure.
        std::string expected;
    };
    // The last entry has a valid 2D shape under another member name, so the error is about the
    // missing member and not the shape.
    const Case cases[] = {
        { R"({"mixerState": {"type": "uint8", "offset": 0, "size": 90, "array-shape": [5, 18]}})", "18" },
        { R"({"mixerState": {"type": "uint8", "offset": 0, "size": 4, "array-shape": [4]}})",
            "Mixer state should be a 2D array" },
        { R"({"mixerState": {"type": "uint8", "offset": 0, "size": 8, "array-shape": [2, 2, 2]}})",
            "Mixer state should be a 2D array" },
        { R"({"mixerState": {"type": "uint8", "offset": 0, "size": 1}})", "Mixer state should be a 2D array" },
        { R"({"mixBusStates": {"type": "uint8", "offset": 0, "size": 4, "array-shape": [2, 2]}})",
            "No mixer state in App Space" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.members);
        const auto metadata = appspacetest::document(c.members);
        appspacetest::EmulatedAppSpaceDevice device(metadata);
        // Declared after the device it is built on, so it is destroyed first.
        const kdp::AppSpace appSpace(*device.device, metadata);
        const auto count = vov::getNumberOfChannelsInMix(appSpace);
        EXPECT_EQ(count ? std::to_string(*count) : std::string(count.error().what()), c.expected);
    }
}

} // namespace

} // namespace mixerInputIndicesTests
