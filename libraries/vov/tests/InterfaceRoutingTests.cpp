/*
 * Checks the functions that make default routings and the channel finders they can be built from,
 * with hand-made channel lists and no device. The helpers number the channels, the library makes
 * routings from identifiers, and named() turns these back into channel names for comparison. The
 * lists are deliberately not in the expected order in places, so that order by name or type can be
 * told from order in the list.
 */
#include "vov/ChannelFinders.h"
#include "vov/InterfaceRoutings.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace interfaceRoutingTests
{

namespace
{

using vov::ChannelType;
using vov::SequentialRoutingWrap;
using Sources = std::vector<vov::Channel<vov::SourceId>>;
using Destinations = std::vector<vov::Channel<vov::DestinationId>>;
using Strings = std::vector<std::string>;

// Identifiers are numbered in list order from 1 (sources) and 101 (destinations); a channel
// made with `unrouted` has none.
constexpr bool unrouted = false;

// An empty `routed` gives every channel an identifier. Otherwise it needs an entry per channel,
// since it is indexed without a check. The number advances for a channel without identifier too: {
// unrouted, true } leaves the first unset and gives the second 2, not 1.
Sources sources(std::initializer_list<std::pair<const char*, ChannelType>> channels, std::vector<bool> routed = {})
{
    Sources list;
    int n = 1;
    for (const auto& [name, type] : channels)
    {
        const bool hasId = routed.empty() || routed[static_cast<std::size_t>(n - 1)];
        list.push_back({ hasId ? vov::SourceId(n) : vov::SourceId(), type, static_cast<std::uint16_t>(n), name, "" });
        ++n;
    }
    return list;
}

Destinations destinations(
    std::initializer_list<std::pair<const char*, ChannelType>> channels, std::vector<bool> routed = {})
{
    Destinations list;
    int n = 101;
    for (const auto& [name, type] : channels)
    {
        // Numbering starts at 101, so 101 is subtracted to get the position in `routed`. The
        // separate range keeps source and destination numbers apart in a failure message.
        const bool hasId = routed.empty() || routed[static_cast<std::size_t>(n - 101)];
        list.push_back(
            { hasId ? vov::DestinationId(n) : vov::DestinationId(), type, static_cast<std::uint16_t>(n), name, "" });
        ++n;
    }
    return list;
}

// "source -> destination" by channel names.
Strings named(const vov::Routings& routings, const Sources& from, const Destinations& to)
{
    Strings texts;
    for (const auto& routing : routings)
    {
        // The routing holds a valid identifier, which is converted back to the optional form for
        // the comparison. If two channels share an identifier, the first one in the list gives the
        // name.
        const auto source = std::find_if(
            from.begin(), from.end(), [&](const auto& s) { return s.getId() == vov::SourceId(routing.source); });
        const auto destination = std::find_if(
            to.begin(), to.end(), [&](const auto& d) { return d.getId() == vov::DestinationId(routing.destination); });
        // A routing to or from an unlisted channel shows up as "?" in the comparison, so the end
        // iterator is not dereferenced.
        texts.push_back(fmt::format("{} -> {}", source == from.end() ? "?" : source->getName(),
            destination == to.end() ? "?" : destination->getName()));
    }
    return texts;
}

using enum ChannelType;

// Source and destination are paired by position. With wrapping, position 3 of three sources is the
// first again, so d3 gets s0 and d4 gets s1; without it d3 and d4 get nothing.
TEST(SequentialRoutings, TheDestinationsDriveTheLengthAndAMissingIdentifierKeepsItsPlace)
{
    const auto threeSources = sources({ { "s0", host }, { "s1", host }, { "s2", host } });
    const auto fiveDestinations = destinations(
        { { "d0", analogue }, { "d1", analogue }, { "d2", analogue }, { "d3", analogue }, { "d4", analogue } });
    // d1 has no identifier but still uses up s1, so d2 is paired with s2 and the channels after a
    // gap do not shift.
    const auto gap
        = destinations({ { "d0", analogue }, { "d1", analogue }, { "d2", analogue } }, { true, unrouted, true });
    const auto sourceGap = sources({ { "s0", host }, { "s1", host } }, { unrouted, true });

    struct Case
    {
        const char* name;
        Sources from;
        Destinations to;
        SequentialRoutingWrap wrap;
        Strings expected;
    };
    // In the wrapping case with a source gap, d0 and d2 both fall on s0, which has no identifier,
    // and just "s1 -> d1" is left. An empty source list must give an empty result even when
    // wrapping, where there is no first source to return to.
    const Case cases[] = {
        { "no wrap stops with the sources", threeSources, fiveDestinations, SequentialRoutingWrap::noWrap,
            { "s0 -> d0", "s1 -> d1", "s2 -> d2" } },
        { "wrap starts again with the first source", threeSources, fiveDestinations, SequentialRoutingWrap::wrap,
            { "s0 -> d0", "s1 -> d1", "s2 -> d2", "s0 -> d3", "s1 -> d4" } },
        { "destination without identifier", threeSources, gap, SequentialRoutingWrap::noWrap,
            { "s0 -> d0", "s2 -> d2" } },
        { "source without identifier, wrapping", sourceGap,
            destinations({ { "d0", analogue }, { "d1", analogue }, { "d2", analogue } }), SequentialRoutingWrap::wrap,
            { "s1 -> d1" } },
        { "no sources, wrapping", {}, fiveDestinations, SequentialRoutingWrap::wrap, {} },
        { "fewer destinations than sources", threeSources, destinations({ { "d0", adat } }),
            SequentialRoutingWrap::wrap, { "s0 -> d0" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(named(vov::makeSequentialRoutings(c.from, c.to, c.wrap), c.from, c.to), c.expected);
    }
}

TEST(InterfaceRoutings, MainLayoutPutsTheMixerOnHeadphonesPlaybackOnOutputsAndUsbOnLoopback)
{
    // Headphone outputs appear both as analogue channels with a telling name and with the
    // headphones type. Loopback 2 stands before Loopback 1, yet USB 1 is expected on Loopback 1.
    // Mixer Input 1 gets no routing in any case.
    const auto outputs = destinations({ { "Monitor 1", analogue }, { "Headphone 1L", analogue }, { "ADAT 1", adat },
        { "S/PDIF 1", spdif }, { "Headphones 1", headphones }, { "Monitor 2", analogue }, { "Loopback 2", host },
        { "Loopback 1", host }, { "Mixer Input 1", mixer }, { "Headphone 2L", headphones } });

    struct Case
    {
        const char* name;
        Sources inputs;
        Strings expected;
    };
    // Two mixer sources alternate over three headphone outputs: 1, 2, 1. Three playback sources
    // over four outputs bring USB 1 back on ADAT 1. Loopbacks do not repeat: with USB 1 alone, the
    // second case leaves Loopback 2 without a source.
    const Case cases[] = {
        { "both mixer sources, fewer playback sources than outputs",
            sources({ { "Mixer 2", mixer }, { "USB 1", host }, { "Mixer 1", mixer }, { "USB 2", host },
                { "USB 3", host } }),
            { "Mixer 1 -> Headphone 1L", "Mixer 2 -> Headphones 1", "Mixer 1 -> Headphone 2L",
                // Analogue outputs first, then S/PDIF, then ADAT; the playback sources repeat.
                "USB 1 -> Monitor 1", "USB 2 -> Monitor 2", "USB 3 -> S/PDIF 1", "USB 1 -> ADAT 1",
                "USB 1 -> Loopback 1", "USB 2 -> Loopback 2" } },
        { "only Mixer 1 takes every headphone output", sources({ { "Mixer 1", mixer }, { "USB 1", host } }),
            { "Mixer 1 -> Headphone 1L", "Mixer 1 -> Headphones 1", "Mixer 1 -> Headphone 2L", "USB 1 -> Monitor 1",
                "USB 1 -> Monitor 2", "USB 1 -> S/PDIF 1", "USB 1 -> ADAT 1", "USB 1 -> Loopback 1" } },
        { "no mixer sources, no headphone routings", sources({ { "USB 1", host }, { "USB 2", host } }),
            { "USB 1 -> Monitor 1", "USB 2 -> Monitor 2", "USB 1 -> S/PDIF 1", "USB 2 -> ADAT 1", "USB 1 -> Loopback 1",
                "USB 2 -> Loopback 2" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(named(vov::makeMainInterfaceRoutings(c.inputs, outputs), c.inputs, outputs), c.expected);
    }
}

// Headphones and monitors each start again at the first ADAT input, so ADAT 1 feeds both Headphone
// L and Monitor 1. ADAT 3 is left over because neither group has a third output, and the single
// ADAT output takes Analogue 1 and leaves Analogue 2 unused.
TEST(InterfaceRoutings, AdatExpansionLayoutFollowsTheAdatChannelsTheDeviceOffers)
{
    const auto inputs = sources({ { "Analogue 1", analogue }, { "ADAT 1", adat }, { "ADAT 2", adat },
        { "ADAT 3", adat }, { "Analogue 2", analogue }, { "USB 1", host } });
    const auto outputs = destinations({ { "Monitor 1", analogue }, { "Headphone L", analogue },
        { "Headphone R", analogue }, { "ADAT Out 1", adat }, { "Monitor 2", analogue } });

    EXPECT_EQ(named(vov::makeAdatExpansionRoutings(inputs, outputs), inputs, outputs),
        (Strings { "ADAT 1 -> Headphone L", "ADAT 2 -> Headphone R", "ADAT 1 -> Monitor 1", "ADAT 2 -> Monitor 2",
            "Analogue 1 -> ADAT Out 1" }));
}

TEST(InterfaceRoutings, UserOutputsAreFoundByTheFirstOutputWithTheRoutingsDestination)
{
    const auto inputs = sources({ { "USB 1", host } });
    auto outputs = destinations({ { "Loopback 1", host }, { "Mixer Input 1", mixer }, { "Monitor 1", analogue },
        { "Internal", analogueInternal }, { "Headphones", headphones } });
    // A second output with Monitor 1's identifier but of mixer type comes after it and is not asked.
    outputs.push_back({ vov::DestinationId(103), mixer, 103, "Shadow", "" });
    const vov::ValidSourceId usb { 1 };
    // Traced by destination: 102 is a mixer input, 104 is internal and 999 is in no list, so these
    // are dropped. 105, 101 and 103 stay, in the order of the routings and not of the outputs.
    // Loopback 1 is kept although it has the host type, which the other "USB" host outputs in the
    // interface mode tests are not.
    const vov::Routings routings { { usb, vov::ValidDestinationId(102) }, { usb, vov::ValidDestinationId(105) },
        { usb, vov::ValidDestinationId(101) }, { usb, vov::ValidDestinationId(104) },
        { usb, vov::ValidDestinationId(999) }, { usb, vov::ValidDestinationId(103) } };

    EXPECT_EQ(named(vov::getUserOutputRoutings(routings, outputs), inputs, outputs),
        (Strings { "USB 1 -> Headphones", "USB 1 -> Loopback 1", "USB 1 -> Monitor 1" }));
}

TEST(ChannelFinders, NamePairsTypesAndHeadphoneOutputs)
{
    const auto outputs
        = destinations({ { "Monitor 1", analogue }, { "Headphone 1L", analogue }, { "headphones", analogue },
            { "ADAT 1", adat }, { "Phones", headphones }, { "S/PDIF 1", spdif }, { "Monitor 2", analogue } });
    const auto names = [](const Destinations& list)
    {
        Strings texts;
        for (const auto& d : list)
            texts.push_back(d.getName());
        return texts;
    };

    // "Headphone 1L" is found by its name despite the analogue type, and "Phones" by its type
    // despite the name. The lower-case "headphones" is neither, so the name match depends on case.
    EXPECT_EQ(names(vov::getHeadphoneDestinations(outputs)), (Strings { "Headphone 1L", "Phones" }));
    EXPECT_EQ(names(vov::withoutHeadphoneDestinations(outputs)),
        (Strings { "Monitor 1", "headphones", "ADAT 1", "S/PDIF 1", "Monitor 2" }));
    // The order of the types asked for comes first and list order second: S/PDIF leads although it
    // stands near the end of the list.
    EXPECT_EQ(names(vov::filterChannelsByTypes(outputs, spdif, analogue, adat)),
        (Strings { "S/PDIF 1", "Monitor 1", "Headphone 1L", "headphones", "Monitor 2", "ADAT 1" }));
    // Results follow the order of the names asked for. The vector form skips a name it cannot
    // find, while findChannelsByName gives nothing at all if one is missing.
    EXPECT_EQ(names(vov::findChannelsByNameAsVector(outputs, "Monitor 2", "Monitor 1")),
        (Strings { "Monitor 2", "Monitor 1" }));
    EXPECT_EQ(names(vov::findChannelsByNameAsVector(outputs, "Monitor 3", "Monitor 1")), (Strings { "Monitor 1" }));
    EXPECT_EQ(vov::findChannelsByName(outputs, "Monitor 3", "Monitor 1"), std::nullopt);
}

} // namespace

} // namespace interfaceRoutingTests
