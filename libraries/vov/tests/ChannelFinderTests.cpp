/*
 * Checks channel lookup by name: the match is exact, the first of several equal names wins, and a
 * pair is found only when both of its names are. Two helpers build the channels, one for each
 * channel type the finders are tried on.
 */
#include "vov/ChannelFinders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace channelFinderTests
{

namespace
{

using Source = vov::Channel<vov::ValidSourceId>;

// The id also fills the 16-bit third field, so it must lie between 0 and 65535 to survive the
// cast.
Source source(int id, std::string name)
{
    return { vov::ValidSourceId { id }, vov::ChannelType::analogue, static_cast<std::uint16_t>(id), std::move(name),
        "" };
}

kdp::metadata::Channel described(std::string name, int pin)
{
    kdp::metadata::Channel channel;
    channel.name = std::move(name);
    channel.routerPin.value = pin;
    return channel;
}

TEST(ChannelFinders, NamesMatchExactlyAndTheFirstMatchWins)
{
    // Two channels share a name but not an id, so the id found tells which of them was taken.
    const std::vector channels { source(1, "Analogue 1"), source(2, "Analogue 1"), source(3, "Mix A") };

    struct Case
    {
        const char* name;
        std::optional<int> found;
    };
    const Case cases[] = {
        { "Analogue 1", 1 },
        { "Mix A", 3 },
        { "analogue 1", std::nullopt },
        { "Analogue 1 ", std::nullopt },
        { "Analogue", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto channel = vov::findChannelByName(channels, c.name);
        EXPECT_EQ(channel ? std::optional(channel->getId().value()) : std::nullopt, c.found);
    }

    // Unlike the lookup above, filtering keeps each match, in the order of the input.
    EXPECT_EQ(vov::filterChannels(channels, vov::getChannelsMatchingName("Analogue 1")),
        (std::vector { source(1, "Analogue 1"), source(2, "Analogue 1") }));
}

TEST(ChannelFinders, APairIsFoundOnlyWhenBothNamesAre)
{
    const std::vector channels { described("Mix A L", 1), described("Mix A R", 2), described("Mix A L", 3) };

    // "Mix A L" stands at pins 1 and 3; the first is taken.
    const auto pair = vov::findChannelsByName(channels, "Mix A L", "Mix A R");
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->first.routerPin.value, 1);
    EXPECT_EQ(pair->second.routerPin.value, 2);
    EXPECT_EQ(vov::findChannelsByName(channels, "Mix A L", "Mix B R"), std::nullopt);
    EXPECT_EQ(vov::findChannelsByName(channels, "Mix B L", "Mix A R"), std::nullopt);
}

} // namespace

} // namespace channelFinderTests
