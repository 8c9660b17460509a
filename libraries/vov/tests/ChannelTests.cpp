/*
 * Checks the plain value types that describe channels: the type names and the numbers behind them,
 * equality, validation, and the link that joins two channels. Each test builds its values directly
 * and needs no device.
 */
#include "vov/Channel.h"
#include "vov/MonitorGroup.h"
#include "vov/Routing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string_view>

namespace channelTests
{

namespace
{

using vov::Channel;
using vov::ChannelType;
using vov::SourceId;

TEST(ChannelType, DescriptionNamesGiveFixedNumbers)
{
    struct Case
    {
        std::string_view name;
        std::optional<ChannelType> expected;
    };
    // The rows after bluetooth include near misses: the match is case-sensitive, allows no
    // trailing space and does not know the spelling "analog".
    const Case cases[] = {
        { "analogue", ChannelType::analogue },
        { "analogue-internal", ChannelType::analogueInternal },
        { "headphones", ChannelType::headphones },
        { "adat", ChannelType::adat },
        { "spdif", ChannelType::spdif },
        { "host", ChannelType::host },
        { "mixer", ChannelType::mixer },
        { "dsp", ChannelType::dsp },
        { "bluetooth", ChannelType::bluetooth },
        { "analog", std::nullopt },
        { "Analogue", std::nullopt },
        { "analogue ", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vov::stringToVovChannelType(c.name), c.expected);
    }
    // Hashed containers of channel types and monitor groups hash by number.
    EXPECT_EQ(std::hash<ChannelType> {}(ChannelType::bluetooth), 8u);
    // Pins the enumerator's number as well, as the hash is that number: giving alternate2 another
    // value fails here.
    EXPECT_EQ(std::hash<vov::MonitorGroup> {}(vov::MonitorGroup::alternate2), 2u);
}

TEST(Channel, EqualOnlyWhenAllSixFieldsAre)
{
    const Channel<SourceId> analogue1 { SourceId { 128 }, ChannelType::analogue, 128, "Analogue 1", "1" };
    EXPECT_TRUE(analogue1.isAvailable());
    // Leaving out the last argument means available, so spelling out true gives an equal channel.
    EXPECT_EQ(analogue1, (Channel<SourceId> { SourceId { 128 }, ChannelType::analogue, 128, "Analogue 1", "1", true }));

    // Each entry changes one field of analogue1 and no other, so a field left out of the
    // comparison makes its entry come out equal and fail.
    const Channel<SourceId> differing[] = {
        { SourceId { 129 }, ChannelType::analogue, 128, "Analogue 1", "1" },
        { SourceId::invalid, ChannelType::analogue, 128, "Analogue 1", "1" },
        { SourceId { 128 }, ChannelType::host, 128, "Analogue 1", "1" },
        { SourceId { 128 }, ChannelType::analogue, 129, "Analogue 1", "1" },
        { SourceId { 128 }, ChannelType::analogue, 128, "analogue 1", "1" },
        { SourceId { 128 }, ChannelType::analogue, 128, "Analogue 1", "A1" },
        { SourceId { 128 }, ChannelType::analogue, 128, "Analogue 1", "1", false },
    };
    for (const auto& other : differing)
    {
        SCOPED_TRACE(other.getName() + "/" + other.getShortName());
        EXPECT_NE(analogue1, other);
    }
}

TEST(Channel, ValidateKeepsEveryFieldOrGivesNothing)
{
    // Availability is false here, not the default, and the id 4 differs from the number 36, so a
    // field that is dropped or swapped in the conversion shows up.
    const Channel<vov::DestinationId> output { vov::DestinationId { 4 }, ChannelType::headphones, 36, "Headphones 1 L",
        "1 L", false };
    const auto valid = output.validate();
    ASSERT_TRUE(valid.has_value());
    EXPECT_EQ(*valid,
        (Channel<vov::ValidDestinationId> {
            vov::ValidDestinationId { 4 }, ChannelType::headphones, 36, "Headphones 1 L", "1 L", false }));

    // The other fields are filled in, so the invalid id is what leaves nothing to return.
    const Channel<SourceId> unset { SourceId::invalid, ChannelType::mixer, 0, "Mix A", "A" };
    EXPECT_EQ(unset.validate(), std::nullopt);
}

TEST(ChannelLink, MainIsLeftAndLinkedIsRight)
{
    const vov::ChannelLink<Channel<SourceId>> link { SourceId { 2 }, SourceId { 3 }, "Analogue 1 - 2", "1-2" };
    EXPECT_EQ(link.getMainId(), SourceId { 2 });
    EXPECT_EQ(link.getLinkedId(), SourceId { 3 });
    EXPECT_EQ(link.getName(), "Analogue 1 - 2");
    EXPECT_EQ(link.getShortName(), "1-2");
}

} // namespace

} // namespace channelTests
