/*
 * Checks two lookups: the map between monitor-group indices and sources, and the bit mask that
 * picks output destinations by list position. The index tests build a device description from an
 * enums text, construct the map from it and query it in both directions; text() turns each result,
 * value or error, into a string, so one table can hold successes and failures. The output tests
 * use a channel list whose identifiers start at 10, so that a position can't pass for an
 * identifier, and read the mask back after changes.
 */
#include "vov/routing/MonitorGroupIndexMap.h"
#include "vov/routing/OutputGroupDestinations.h"

#include "../../kdp/tests/DescriptionText.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace monitorGroupIndexMapTests
{

namespace
{

using vov::kdp::monitors::MonitorGroupIndexMap;
using vov::kdp::monitors::MonitorGroupSource;
using vov::kdp::monitors::Muted;

// Analogue 1-8 (identifiers 1-8), USB 1-12 (101-112), a headphone and a DSP source (200, 201),
// the sources of every monitor-group description below.
kdp::metadata::Metadata describe(const std::string& enums)
{
    nlohmann::json sources = nlohmann::json::array();
    for (int n = 1; n <= 8; ++n)
        sources.push_back({ { "name", fmt::format("Analogue {}", n) }, { "type", "analogue" }, { "router-pin", n } });
    // Identifiers start at 101, so they can't be confused with positions: USB 3 has identifier 103
    // but index 10 under an offset of 8.
    for (int n = 1; n <= 12; ++n)
        sources.push_back({ { "name", fmt::format("USB {}", n) }, { "type", "host" }, { "router-pin", 100 + n } });
    sources.push_back({ { "name", "Headphones" }, { "type", "headphones" }, { "router-pin", 200 } });
    sources.push_back({ { "name", "Effects" }, { "type", "dsp" }, { "router-pin", 201 } });
    const nlohmann::json device { { "sources", sources }, { "destinations", nlohmann::json::array() } };
    // enums is pasted in as raw text, so it must be a complete JSON value; "{}" describes a device
    // without enumerations.
    return kdp::metadata::Metadata(kdptest::descriptionText(device.dump(), R"("enums": )" + enums));
}

// USB's 12 sources fill indices 8 to 19, so the ADAT offset of 20 follows them directly, while
// silence lies apart at 40.
const std::string offsets
    = R"({"maximum_array_sizes": {"enumerators": {"kMIX_ANALOGUE_OFFSET": 0, "kMIX_USB_OFFSET": 8, "kMIX_MUTE_OFFSET": 40,
         "kMIX_ADAT_OFFSET": 20}}})";

std::string text(const vov::Result<MonitorGroupSource>& source)
{
    if (! source)
        return source.error().what();
    // Silence is a value with an index of its own, not an error.
    if (std::holds_alternative<Muted>(*source))
        return "silence";
    return fmt::format("source {}", std::get<vov::ValidSourceId>(*source).value());
}

// Serves the lookups that give an index. Source results go to the overload above, because a plain
// function is preferred to a template that matches equally well.
template <typename T>
std::string text(const vov::Result<T>& index)
{
    return index ? fmt::format("{}", *index) : index.error().what();
}

TEST(MonitorGroupIndexMap, SourceIndicesRunByTypeFromTheDescribedOffsets)
{
    const MonitorGroupIndexMap map(describe(offsets));

    struct Case
    {
        std::uint64_t index;
        const char* expected;
    };
    // An index less its type's offset is the position among the sources of that type: 10 - 8 = 2
    // is the third USB source, 103. Silence takes a single index, so 41 is already out of range.
    const Case cases[] = {
        { 0, "source 1" },
        { 3, "source 4" },
        { 7, "source 8" },
        { 8, "source 101" },
        { 10, "source 103" },
        { 19, "source 112" },
        // The device has no ADAT sources, so their offset is not used and 20 is beyond USB's.
        { 20, "Index out of range" },
        { 40, "silence" },
        { 41, "Index out of range" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(text(map.get(c.index)), c.expected);
    }

    // The reverse adds the offset: 101 is the first USB source, 0 + 8 = 8. An unknown identifier
    // and a known source whose type has no offset fail with different messages.
    EXPECT_EQ(text(map.get(vov::ValidSourceId(101))), "8");
    EXPECT_EQ(text(map.get(vov::ValidSourceId(4))), "3");
    EXPECT_EQ(text(map.get(Muted {})), "40");
    EXPECT_EQ(text(map.get(vov::ValidSourceId(999))), "Channel not found with that source ID");
    EXPECT_EQ(text(map.get(vov::ValidSourceId(200))), "Index information not found for source of that channel type");
    EXPECT_EQ(text(map.get(vov::ValidSourceId(201))), "Index information not found for source of that channel type");
}

TEST(MonitorGroupIndexMap, SilenceWinsInsideATypesRange)
{
    // Analogue runs from 0 to 7 here and the mute offset takes index 2 out of it. Index 3 still
    // gives source 4, so silence hides source 3 without shifting the ones behind it.
    const MonitorGroupIndexMap map(
        describe(R"({"maximum_array_sizes": {"enumerators": {"kMIX_ANALOGUE_OFFSET": 0, "kMIX_MUTE_OFFSET": 2}}})"));
    EXPECT_EQ(text(map.get(2)), "silence");
    EXPECT_EQ(text(map.get(3)), "source 4");
}

TEST(MonitorGroupIndexMap, MissingOffsetsFailEveryLookup)
{
    struct Case
    {
        const char* name;
        std::string enums;
        const char* index5;
        const char* analogue1;
        const char* silence;
    };
    // Each direction fails on its own. With an analogue offset of 6, index 5 lies below the range,
    // yet source 1 still maps to 0 + 6 = 6. An offset of -1 is not used for arithmetic: 5 - (-1) =
    // 6 would pick source 7, but the lookup fails.
    const Case cases[] = {
        { "no offsets enum", "{}", "Offset entry not found for that source index",
            "Index information not found for source of that channel type",
            "Index information not found for null source" },
        { "no silence", R"({"maximum_array_sizes": {"enumerators": {"kMIX_ANALOGUE_OFFSET": 0}}})", "source 6", "0",
            "Index information not found for null source" },
        { "index below the first offset", R"({"maximum_array_sizes": {"enumerators": {"kMIX_ANALOGUE_OFFSET": 6}}})",
            "Offset entry not found for that source index", "6", "Index information not found for null source" },
        { "negative offsets count as absent",
            R"({"maximum_array_sizes": {"enumerators": {"kMIX_ANALOGUE_OFFSET": -1, "kMIX_MUTE_OFFSET": -5}}})",
            "Offset entry not found for that source index",
            "Index information not found for source of that channel type",
            "Index information not found for null source" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const MonitorGroupIndexMap map(describe(c.enums));
        EXPECT_EQ(text(map.get(5)), c.index5);
        EXPECT_EQ(text(map.get(vov::ValidSourceId(1))), c.analogue1);
        EXPECT_EQ(text(map.get(Muted {})), c.silence);
    }
}

std::vector<vov::Channel<vov::DestinationId>> outputs(int count)
{
    std::vector<vov::Channel<vov::DestinationId>> list;
    for (int n = 0; n < count; ++n)
        list.emplace_back(vov::DestinationId(10 + n), vov::ChannelType::analogue, 10 + n, fmt::format("Out {}", n), "");
    return list;
}

std::vector<int> activeIds(const vov::OutputGroupDestinations& group)
{
    std::vector<int> ids;
    // Kept in a variable because value() may refer into the result, which has to outlive the loop.
    const auto active = group.getActiveDestinations();
    for (const auto& [position, id] : active.value())
        ids.push_back(id.value());
    return ids;
}

TEST(OutputGroupDestinations, TheMaskSelectsDestinationsByListPosition)
{
    // 0x0005 has bits 0 and 2 set, so positions 0 and 2 are active, identifiers 10 and 12.
    vov::OutputGroupDestinations group(0x0005, outputs(4));
    EXPECT_EQ(activeIds(group), (std::vector<int> { 10, 12 }));
    EXPECT_TRUE(group.isDestinationActive(vov::DestinationId(12)));
    // 11 is listed with its bit clear and 99 is not listed; both count as inactive.
    EXPECT_FALSE(group.isDestinationActive(vov::DestinationId(11)));
    EXPECT_FALSE(group.isDestinationActive(vov::DestinationId(99)));
    EXPECT_EQ(group.getDestinations().size(), 4u);
    EXPECT_EQ(group.getDestinationId(3), vov::DestinationId(13));
    EXPECT_EQ(group.getDestinationId(4).error().what(), "Index out of range");

    // Setting only adds a bit, so repeating it changes nothing: 13 is position 3, and 0x0005 |
    // 0x0008 = 0x000D.
    ASSERT_TRUE(group.setDestinationId(vov::DestinationId(13)));
    ASSERT_TRUE(group.setDestinationId(vov::DestinationId(13)));
    EXPECT_EQ(group.getOutputGroupMap(), 0x000D);

    // Stops at the unknown destination, keeping what it set before.
    const auto set
        = group.setDestinationIds({ vov::DestinationId(11), vov::DestinationId(99), vov::DestinationId(12) });
    EXPECT_EQ(set.error().what(), "Destination not found with the given ID");
    // Position 1 was added before the failure: 0x000D | 0x0002 = 0x000F.
    EXPECT_EQ(group.getOutputGroupMap(), 0x000F);

    EXPECT_EQ(vov::OutputGroupDestinations(outputs(2)).getOutputGroupMap(), 0);
}

TEST(OutputGroupDestinations, PositionsBeyondTheMaskAreErrorsNotExceptions)
{
    // Identifiers 10 to 27 take positions 0 to 17, but the mask has bits for 0 to 15 only.
    // Identifier 25 is position 15, the last one that can be set.
    vov::OutputGroupDestinations group(0x8001, outputs(18));
    EXPECT_TRUE(group.setDestinationId(vov::DestinationId(25)));
    EXPECT_FALSE(group.setDestinationId(vov::DestinationId(26)).has_value());
    EXPECT_FALSE(group.isDestinationActive(vov::DestinationId(26)));
    // Listing the active destinations fails as a whole when the list is longer than the mask, even
    // though both set bits have a destination.
    EXPECT_FALSE(group.getActiveDestinations().has_value());
    EXPECT_EQ(group.getOutputGroupMap(), 0x8001);
    // Looking up an identifier by position needs no bit, so position 17 still works.
    EXPECT_EQ(group.getDestinationId(17), vov::DestinationId(27));
}

} // namespace

} // namespace monitorGroupIndexMapTests
