/*
 * Checks how the controls of a channel are merged into a map and how that map is searched for the
 * channels that use a given field.
 */
#include "kdp/metadata/ChannelControlMap.h"

#include <gtest/gtest.h>

namespace channelControlMapTests
{

using namespace kdp::metadata;

TEST(ChannelControlMap, AChannelAlreadyPresentOnlyGainsControlsItLacks)
{
    ChannelControlMap<int> map;
    addControlMapEntry(map, std::pair { 1, ControlMap { { "phantom-power", { "phantom", 0 } } } });
    addControlMapEntry(map, std::pair { 2, ControlMap {} });
    // Channel 1 already has phantom-power at index 0, so the later entry with index 3 is ignored
    // and only level is added.
    addControlMapEntry(
        map, std::pair { 1, ControlMap { { "level", { "level", 1 } }, { "phantom-power", { "phantom", 3 } } } });
    addControlMapEntry(map, std::pair { 1, ControlMap {} });

    const ChannelControlMap<int> expected {
        { 1, { { "level", { "level", 1 } }, { "phantom-power", { "phantom", 0 } } } },
        { 2, {} },
    };
    EXPECT_EQ(map, expected);
}

TEST(ChannelControlMap, ChannelsUsingAFieldMatchMemberAndIndexAndAreListedOnceInIdentifierOrder)
{
    const ChannelControlMap<int> map {
        { 7, { { "a", { "m", 2 } }, { "b", { "m", 2 } } } },
        { 3, { { "phantom-power", { "m", 2 } } } },
        { 4, { { "pad", { "m", 0 } } } },
        { 5, { { "pad", { "other", 2 } } } },
        { 6, {} },
    };

    // Channel 7 reaches the field through two controls yet appears once; channel 4 has another
    // index and channel 5 another member, so neither matches.
    EXPECT_EQ(findChannelsWhichUseAppSpaceField(AppSpaceField { "m", 2 }, map), (std::vector<int> { 3, 7 }));
    EXPECT_EQ(findChannelsWhichUseAppSpaceField(AppSpaceField { "m", 0 }, map), (std::vector<int> { 4 }));
    EXPECT_TRUE(findChannelsWhichUseAppSpaceField(AppSpaceField { "m", 1 }, map).empty());
}

} // namespace channelControlMapTests
