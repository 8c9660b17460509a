#include "kdp/metadata/ChannelControlMap.h"

#include <gtest/gtest.h>

using namespace kdp::metadata;

TEST(ChannelControlMap, AChannelAlreadyPresentOnlyGainsControlsItLacks)
{
    ChannelControlMap<int> map;
    addControlMapEntry(map, std::pair { 1, ControlMap { { "phantom-power", { "phantom", 0 } } } });
    addControlMapEntry(map, std::pair { 2, ControlMap {} });
    addControlMapEntry(
        map, std::pair { 1, ControlMap { { "level", { "level", 1 } }, { "phantom-power", { "phantom", 3 } } } });
    addControlMapEntry(map, std::pair { 1, ControlMap {} });

    const ChannelControlMap<int> expected {
        { 1, { { "level", { "level", 1 } }, { "phantom-power", { "phantom", 0 } } } },
        { 2, {} },
    };
    EXPECT_EQ(map, expected);
}
