/*
 * Pins how a device description becomes channels, stereo links, control maps, mixes, peak indices,
 * static routes and clocks. Many tests read one shared description, smallInterface, which holds
 * good entries beside ones that cannot be converted; others build a small description or plain
 * structs for a single rule. An entry of unknown type, or one that names an absent channel, is
 * left out and the rest kept, and where two entries claim the same name, index or identifier the
 * first one stays. A JSON value of the wrong type is treated differently and throws.
 */
#include "../../kdp/tests/DescriptionText.h"
#include "vov/description/DeviceFacts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace deviceFactsTests
{

namespace
{

using namespace vov::kdp::metadata;
// The description accessors of the same names are found by argument lookup too.
namespace facts = vov::kdp::metadata;
using vov::Channel;
using vov::ChannelType;
using vov::DestinationId;
using vov::SourceId;
using Description = ::kdp::metadata::Metadata;
using Field = ::kdp::metadata::AppSpaceField;
using nlohmann::json;

// Tests write only the device section; descriptionText makes the full text that the parser takes.
Description withDeviceSection(const char* deviceSection)
{
    return Description(kdptest::descriptionText(deviceSection));
}

// A small interface: two analogue inputs with a stereo pair, a mixer with two buses, monitor
// outputs with a stereo pair, and a loopback fed by a static route.
const Description& smallInterface()
{
    // Built once and shared by reference between tests. Some entries are there to be rejected:
    // Talkback has the type "Analogue" with a capital, Loopback 2 names a source that is not
    // described, and Monitor 3 - 4 pairs two undescribed outputs. Others collide: Mix A and
    // Monitor 1 both claim peak index 3, and split-to-mono is given by Analogue 1 and by its pair.
    // A change to one entry can therefore alter what several tests expect.
    static const Description description = withDeviceSection(R"({
        "sources": [
            {"name": "Analogue 1", "type": "analogue", "router-pin": 128, "peak-index": 0,
             "controls": {"gain": {"member": "gain", "index": 0}, "split-to-mono": {"member": "own", "index": 0}}},
            {"name": "Analogue 2", "type": "analogue", "router-pin": 129, "peak-index": 1,
             "controls": {"gain": {"member": "gain", "index": 1}}},
            {"name": "Talkback", "type": "Analogue", "router-pin": 130, "peak-index": 2},
            {"name": "Mix A", "type": "mixer", "router-pin": 768, "mixer-output-index": 0, "peak-index": 3},
            {"name": "Mix B", "type": "mixer", "router-pin": 769, "mixer-output-index": 1},
            {"name": "Host 1", "type": "host", "router-pin": 1536}
        ],
        "stereo-sources": [
            {"name": "Analogue 1 - 2", "left": "Analogue 1", "right": "Analogue 2",
             "controls": {"split-to-mono": {"member": "pair", "index": 0}, "link": {"member": "link", "index": 0}}}
        ],
        "destinations": [
            {"name": "Monitor 1 / HP 1L", "type": "analogue", "router-pin": 128, "peak-index": 3},
            {"name": "Monitor 2 / HP 1R", "type": "analogue", "router-pin": 129, "peak-index": 4},
            {"name": "Loopback 1", "type": "host", "router-pin": 1600, "static-source": "Analogue 1"},
            {"name": "Loopback 2", "type": "host", "router-pin": 1601, "static-source": "Analogue 9"},
            {"name": "Loopback 3", "type": "host", "router-pin": 1602, "static-source": "Host 1"}
        ],
        "stereo-destinations": [
            {"name": "Monitor 1 - 2 / HP 1", "left": "Monitor 1 / HP 1L", "right": "Monitor 2 / HP 1R",
             "controls": {"mute": {"member": "mute", "index": 0}}},
            {"name": "Monitor 3 - 4", "left": "Monitor 3", "right": "Monitor 4"}
        ],
        "mixes": [
            {"name": "A", "mixer-source-left": "Mix A", "mixer-source-right": "Mix B"}
        ]
    })");
    return description;
}

TEST(DeviceFacts, ShortNameRunsFromTheFirstDigitToTheFirstSlash)
{
    struct Case
    {
        const char* name;
        const char* shortName;
    };
    // The space before the ending slash is dropped, so "Monitor 3 / HP L" gives "3". In "S/PDIF 1"
    // the slash comes before the digit and does not end anything. A name without a digit gives an
    // empty short name, not an error.
    const Case cases[] = {
        { "Analogue 1", "1" },
        { "Mixer 10", "10" },
        { "S/PDIF 1", "1" },
        { "Monitor 3 / HP L", "3" },
        { "Monitor 1 - 2 / HP 1", "1 - 2" },
        { "Loopback", "" },
        { "", "" },
        // A slash before the first digit cannot end the short name before it starts.
        { "Out / 3", "3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getShortNameFromName(c.name), c.shortName);
    }
}

TEST(DeviceFacts, ChannelsTakeIdentifierAndPinFromTheRouterPin)
{
    const auto inputs = getInputChannels(smallInterface());
    ASSERT_EQ(inputs.size(), 5u) << "the source typed \"Analogue\" is left out";
    EXPECT_EQ(inputs[0], (Channel<SourceId> { SourceId { 128 }, ChannelType::analogue, 128, "Analogue 1", "1" }));
    // Mix A is fourth in the description but third here, because the rejected Talkback leaves no
    // gap in the list.
    EXPECT_EQ(inputs[2].getName(), "Mix A");
    EXPECT_EQ(inputs[2].getType(), ChannelType::mixer);
    EXPECT_EQ(inputs[2].getShortName(), "");

    const auto outputs = getOutputChannels(smallInterface());
    ASSERT_EQ(outputs.size(), 5u);
    // The short name is the 2 before the slash, not the 1 of "HP 1R".
    EXPECT_EQ(outputs[1],
        (Channel<DestinationId> { DestinationId { 129 }, ChannelType::analogue, 129, "Monitor 2 / HP 1R", "2" }));

    // The pin keeps the low 16 bits; the identifier keeps the whole number.
    const ::kdp::metadata::Channel wide { .name = "Int 1", .type = { "analogue-internal" }, .routerPin = { 0x10002 } };
    // 0x10002 is 65538. The identifier keeps that number, while the pin is 65538 - 65536 = 2, so
    // channels with different identifiers can share a pin.
    EXPECT_EQ(convertChannel<SourceId>(wide),
        (Channel<SourceId> { SourceId { 0x10002 }, ChannelType::analogueInternal, 2, "Int 1", "1" }));
    // Type names are matched exactly: neither another case nor another spelling is accepted, and
    // an empty type is unknown too.
    for (const char* unknown : { "Analogue", "analog", "" })
    {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(convertChannel<DestinationId>({ .name = "X", .type = { unknown } }), std::nullopt);
    }
}

TEST(DeviceFacts, StereoPairsLinkTheFirstChannelsOfTheirNames)
{
    const auto outputs = getOutputChannels(smallInterface());
    // A pair's names are looked up among the converted channels passed in, not in the description.
    // Both sides have to be found, or the pair yields no link.
    const auto links = getOutputLinks(smallInterface(), outputs);
    ASSERT_EQ(links.size(), 1u) << "the pair over missing channels is left out";
    EXPECT_EQ(links[0],
        (vov::ChannelLink<Channel<DestinationId>> {
            DestinationId { 128 }, DestinationId { 129 }, "Monitor 1 - 2 / HP 1", "1 - 2" }));

    // Two channels are named "L" so that the lookup has a choice to make. The link below takes
    // identifier 1, the first of them, and not 2.
    const auto inputs = convertChannels<SourceId>({
        { .name = "L", .type = { "analogue" }, .routerPin = { 1 } },
        { .name = "L", .type = { "analogue" }, .routerPin = { 2 } },
        { .name = "R", .type = { "analogue" }, .routerPin = { 3 } },
    });
    EXPECT_EQ(convertLink(::kdp::metadata::StereoPair { "In 1", "L", "R", {} }, inputs),
        (vov::ChannelLink<Channel<SourceId>> { SourceId { 1 }, SourceId { 3 }, "In 1", "1" }));
    // Channel names are case sensitive: "r" does not find "R", and one side that is not found is
    // enough to drop the link.
    EXPECT_EQ(convertLink(::kdp::metadata::StereoPair { "In 1", "L", "r", {} }, inputs), std::nullopt);
    // The description does hold an input pair, but with no channels to look in there is nothing to
    // link.
    EXPECT_TRUE(getInputLinks(smallInterface(), {}).empty());
}

TEST(DeviceFacts, ChannelControlsWinOverTheirPairs)
{
    const auto inputs = getInputControlMap(smallInterface());
    // Each channel starts from its own controls and takes from its pair only those it does not
    // have. Channel 128 keeps split-to-mono at "own" and gains link; channel 129 has no
    // split-to-mono, so it takes "pair" as well as link. Channels without controls still get an
    // entry, an empty one, while Talkback gets none.
    const InputControlMap expected {
        { SourceId { 128 },
            { { "gain", Field { "gain", 0 } }, { "split-to-mono", Field { "own", 0 } },
                { "link", Field { "link", 0 } } } },
        { SourceId { 129 },
            { { "gain", Field { "gain", 1 } }, { "split-to-mono", Field { "pair", 0 } },
                { "link", Field { "link", 0 } } } },
        { SourceId { 768 }, {} },
        { SourceId { 769 }, {} },
        { SourceId { 1536 }, {} },
    };
    EXPECT_EQ(inputs, expected);

    const auto outputs = getOutputControlMap(smallInterface());
    ASSERT_EQ(outputs.size(), 5u);
    // Only the stereo pair names a mute, yet both of its channels carry it, pointing at the same
    // member and index.
    const ::kdp::metadata::ControlMap mute { { "mute", Field { "mute", 0 } } };
    EXPECT_EQ(outputs.at(DestinationId { 128 }), mute);
    EXPECT_EQ(outputs.at(DestinationId { 129 }), mute);
    EXPECT_TRUE(outputs.at(DestinationId { 1600 }).empty());
}

TEST(DeviceFacts, MixesTakeTheirBusChannelsOutputIndices)
{
    const auto mixes = facts::getMixes(smallInterface());
    ASSERT_EQ(mixes.size(), 1u);
    // The mix takes its identifier from its left bus channel, 768. The 0 and 1 are the mixer
    // output indices of Mix A and Mix B, not their positions in the source list.
    EXPECT_EQ(mixes[0], (Mix { vov::MixId { 768 }, "A", SourceId { 768 }, SourceId { 769 }, StereoMixIndex { 0, 1 } }));
    EXPECT_EQ(getMixIndexMap(mixes), (MixIndexMap { { vov::MixId { 768 }, StereoMixIndex { 0, 1 } } }));
}

TEST(DeviceFacts, MixFailuresNameTheirCause)
{
    // One channel for each state the mixer index can be in: an output index, an input index and
    // none. "Host" has a valid output index but the wrong type, which separates a failure by type
    // from a failure by index.
    const std::vector<::kdp::metadata::Channel> sources {
        { .name = "Out",
            .type = { "mixer" },
            .routerPin = { 1 },
            .mixerIndex = ::kdp::metadata::MixerOutputIndex { 4 } },
        { .name = "In", .type = { "mixer" }, .routerPin = { 2 }, .mixerIndex = ::kdp::metadata::MixerInputIndex { 5 } },
        { .name = "None", .type = { "mixer" }, .routerPin = { 3 } },
        { .name = "Host",
            .type = { "host" },
            .routerPin = { 4 },
            .mixerIndex = ::kdp::metadata::MixerOutputIndex { 6 } },
    };
    // The fourth source is held back, so "Host" can be found among the sources but not among the
    // mixer channels.
    const auto mixerChannels = convertChannels<SourceId>({ sources[0], sources[1], sources[2] });
    struct Case
    {
        const char* left;
        const char* right;
        // Null marks the case that is expected to succeed.
        const char* error;
    };
    const Case cases[] = {
        { "Out", "Out", nullptr },
        { "Out", "Missing", "no source channels found matching names" },
        { "Missing", "Out", "no source channels found matching names" },
        { "In", "Out", "channel doesn't have a mixer output index" },
        { "Out", "None", "channel has no mixer index" },
        // The left bus channel's failure is the one reported.
        { "None", "In", "channel has no mixer index" },
        { "In", "None", "channel doesn't have a mixer output index" },
        // Only mixer channels can carry a mix.
        { "Host", "Out", "no source channels found matching names" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + ", " + c.right);
        const auto mix = metadataToMix(sources, { "M", c.left, c.right }, mixerChannels);
        if (c.error == nullptr)
        {
            ASSERT_TRUE(mix.has_value());
            // One channel may serve as both buses; its index 4 then appears on both sides.
            EXPECT_EQ(mix->stereoMixIndex, (StereoMixIndex { 4, 4 }));
            // Skips the error checks, which would otherwise ask a successful result for its error
            // and compare that with a null text.
            continue;
        }
        ASSERT_FALSE(mix.has_value());
        EXPECT_TRUE(mix.error().is<vov::Exception>());
        EXPECT_EQ(mix.error().what(), c.error);
    }
    // Index lookup alone reads any source, mixer or not.
    EXPECT_EQ(getStereoMixIndicesForMix(sources, { "Host", "Out" }), (StereoMixIndex { 6, 4 }));
}

TEST(DeviceFacts, MixesThatFailAreLeftOutAndTheFirstOfAnIdentifierIsIndexed)
{
    // Mix A carries an input index, so AB fails. CD and CB share the left bus channel Mix C and
    // therefore the identifier 12.
    const auto description = withDeviceSection(R"({
        "sources": [
            {"name": "Mix A", "type": "mixer", "router-pin": 10, "mixer-input-index": 0},
            {"name": "Mix B", "type": "mixer", "router-pin": 11, "mixer-output-index": 1},
            {"name": "Mix C", "type": "mixer", "router-pin": 12, "mixer-output-index": 2},
            {"name": "Mix D", "type": "mixer", "router-pin": 13, "mixer-output-index": 3}
        ],
        "mixes": [
            {"name": "AB", "mixer-source-left": "Mix A", "mixer-source-right": "Mix B"},
            {"name": "CD", "mixer-source-left": "Mix C", "mixer-source-right": "Mix D"},
            {"name": "CB", "mixer-source-left": "Mix C", "mixer-source-right": "Mix B"}
        ]})");
    const auto mixes = facts::getMixes(description);
    ASSERT_EQ(mixes.size(), 2u);
    EXPECT_EQ(mixes[0].name, "CD");
    EXPECT_EQ(mixes[1].name, "CB");
    // Both mixes stay in the list, but the map has room for one entry under 12. It keeps CD's
    // indices 2 and 3; letting the later mix overwrite would give CB's 2 and 1.
    EXPECT_EQ(getMixIndexMap(mixes), (MixIndexMap { { vov::MixId { 12 }, StereoMixIndex { 2, 3 } } }));
}

TEST(DeviceFacts, PeakIndicesKeepTheFirstChannelSourcesBeforeDestinations)
{
    const auto peaks = getPeakIndexMap(smallInterface());
    // Sources are entered before destinations, so index 3 goes to Mix A and Monitor 1 gets no
    // entry. Index 2 stays unused, since a rejected channel does not claim its index.
    const vov::PeakIndexMap expected {
        { 0, SourceId { 128 } },
        { 1, SourceId { 129 } },
        // Index 2 belongs to a source of unknown type; index 3 to a source and a destination.
        { 3, SourceId { 768 } },
        { 4, DestinationId { 129 } },
    };
    EXPECT_EQ(peaks, expected);

    const auto destinationsOnly = withDeviceSection(R"({"destinations": [
        {"name": "A", "type": "spdif", "router-pin": 1, "peak-index": 7},
        {"name": "B", "type": "spdif", "router-pin": 2, "peak-index": 7},
        {"name": "C", "type": "spdif", "router-pin": 3, "peak-index": -1}]})");
    // A and B both claim index 7 and the first, identifier 1, keeps it. The negative index of C
    // makes no entry.
    EXPECT_EQ(getPeakIndexMap(destinationsOnly), (vov::PeakIndexMap { { 7, DestinationId { 1 } } }));
}

TEST(DeviceFacts, StaticRoutingsSkipRoutesNamingUnknownChannels)
{
    using vov::Routing;
    // Loopback 1 resolves to 128 and 1600, Loopback 3 to 1536 and 1602. Loopback 2 names "Analogue
    // 9", which is not described, so its route disappears without an error.
    EXPECT_EQ(getStaticRoutings(smallInterface()),
        (vov::Routings {
            Routing { vov::ValidSourceId { 128 }, vov::ValidDestinationId { 1600 } },
            Routing { vov::ValidSourceId { 1536 }, vov::ValidDestinationId { 1602 } },
        }));

    const ::kdp::metadata::Channel loopback { .name = "Loopback 1", .staticSource = "Host 1" };
    // Looks only at whether the channel names a source. Whether that source exists is settled
    // later, when the route is resolved.
    EXPECT_TRUE(hasStaticSource(loopback));
    EXPECT_FALSE(hasStaticSource({ .name = "Loopback 1" }));
    // Source first, then the channel's own name as the destination. Both are strings, so swapping
    // them would still compile.
    EXPECT_EQ(parseStaticRoute(loopback), (StaticRouteChannelNames { "Host 1", "Loopback 1" }));

    // The resolver is made once from the description and then used for several routes. It looks
    // the source up among the inputs and the destination among the outputs, and gives nothing
    // unless both are found.
    const auto resolve = toRouting(smallInterface());
    EXPECT_EQ(resolve({ "Host 1", "Monitor 1 / HP 1L" }),
        (Routing { vov::ValidSourceId { 1536 }, vov::ValidDestinationId { 128 } }));
    EXPECT_EQ(resolve({ "Talkback", "Monitor 1 / HP 1L" }), std::nullopt) << "a source of unknown type";
    EXPECT_EQ(resolve({ "Host 1", "Analogue 1" }), std::nullopt) << "a source is no destination";
}

TEST(DeviceFacts, EmptyDescriptionsGiveEmptyResults)
{
    // Three ways of being empty: a default description, a device section without keys, and one
    // whose lists are present but empty. An absent key has to behave like an empty list.
    for (const auto& description : { Description(), withDeviceSection("{}"),
             withDeviceSection(
                 R"({"sources": [], "destinations": [], "stereo-sources": [], "mixes": [], "clocks": []})") })
    {
        EXPECT_TRUE(getInputChannels(description).empty());
        EXPECT_TRUE(getOutputChannels(description).empty());
        EXPECT_TRUE(getInputLinks(description, {}).empty());
        EXPECT_TRUE(getOutputLinks(description, {}).empty());
        EXPECT_TRUE(getInputControlMap(description).empty());
        EXPECT_TRUE(getOutputControlMap(description).empty());
        EXPECT_TRUE(facts::getClocks(description).empty());
        EXPECT_TRUE(facts::getMixes(description).empty());
        EXPECT_TRUE(getMixIndexMap({}).empty());
        EXPECT_TRUE(getPeakIndexMap(description).empty());
        EXPECT_TRUE(getStaticRoutings(description).empty());
    }
}

TEST(DeviceFacts, AccessorErrorsPassThrough)
{
    // The name is a number where a string is expected.
    const auto description = withDeviceSection(R"({"sources": [{"name": 5, "type": "analogue"}]})");
    EXPECT_THROW(getInputChannels(description), json::type_error);
    // This description has no mixes, yet the call throws, because the sources are read all the
    // same. Catching the error there and returning an empty list would hide a malformed
    // description.
    EXPECT_THROW(facts::getMixes(description), json::type_error);
    EXPECT_THROW(getStaticRoutings(description), json::type_error);
}

TEST(DeviceFacts, ClocksKeepDescriptionOrderWithoutLockState)
{
    const auto description
        = withDeviceSection(R"({"clocks": [{"name": "Internal", "id": 0}, {"name": "S/PDIF", "id": 2}]})");
    // Identifier 0 is an ordinary clock. The lock status stays empty, as a description cannot tell
    // what the device is doing at the moment.
    EXPECT_EQ(facts::getClocks(description),
        (std::vector<vov::Clock> {
            { vov::toVovClockId(0), "Internal", std::nullopt }, { vov::toVovClockId(2), "S/PDIF", std::nullopt } }));
}

} // namespace

} // namespace deviceFactsTests
