#include "vov/DeviceState.h"
#include "vov/Firmware.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace firmwareTests
{

namespace
{

using vov::FirmwareAppType;
using vov::FirmwareVersion;

FirmwareVersion version(FirmwareAppType type, int major, int minor, int patch, int build)
{
    return FirmwareVersion { type, utils::Version { major, minor, patch, build } };
}

TEST(FirmwareVersion, ComparesPartByPartWithinOneAppType)
{
    struct Case
    {
        const char* what;
        FirmwareVersion a;
        FirmwareVersion b;
        std::strong_ordering expected;
    };
    const auto t1 = FirmwareAppType::type1;
    const Case cases[] = {
        { "build decides as a number", version(t1, 1, 2, 3, 4), version(t1, 1, 2, 3, 10), std::strong_ordering::less },
        { "equal", version(t1, 1, 2, 3, 4), version(t1, 1, 2, 3, 4), std::strong_ordering::equal },
        { "major before minor", version(t1, 2, 0, 0, 0), version(t1, 1, 9, 9, 9), std::strong_ordering::greater },
        { "minor before patch", version(t1, 1, 1, 9, 9), version(t1, 1, 2, 0, 0), std::strong_ordering::less },
        { "signed parts", version(t1, -1, 0, 0, 0), version(t1, 0, 0, 0, 0), std::strong_ordering::less },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto result = c.a.compare(c.b);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(FirmwareVersion, DifferentAppTypesHaveNoOrder)
{
    const auto result
        = version(FirmwareAppType::type1, 1, 2, 3, 4).compare(version(FirmwareAppType::type2, 1, 2, 3, 4));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().what(), "App types not valid to compare");
}

TEST(FirmwareUpdateProgress, MakeProgressStaysWithinZeroToHundred)
{
    struct Case
    {
        std::uint64_t transferred;
        std::uint64_t total;
        float expected;
    };
    const Case cases[] = {
        { 0, 0, 0.0f },
        { 5, 0, 0.0f },
        { 11, 10, 100.0f },
        { 1, 4, 25.0f },
        { 10, 10, 100.0f },
        { 0, 7, 0.0f },
        { std::numeric_limits<std::uint64_t>::max() - 1, std::numeric_limits<std::uint64_t>::max(), 100.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.transferred) + "/" + std::to_string(c.total));
        EXPECT_EQ(vov::makeProgress(vov::BytesTransferred { c.transferred }, vov::TotalBytes { c.total }).percent(),
            c.expected);
    }
}

TEST(FirmwareUpdateProgress, OnlyZeroToHundredCanBeBuilt)
{
    for (const float inside : { 0.0f, 0.5f, 100.0f })
    {
        SCOPED_TRACE(inside);
        ASSERT_TRUE(vov::FirmwareUpdateProgress::construct(inside).has_value());
        EXPECT_EQ(vov::FirmwareUpdateProgress::construct(inside)->percent(), inside);
    }
    for (const float outside : { -0.001f, 100.001f, std::nanf(""), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE(outside);
        EXPECT_EQ(vov::FirmwareUpdateProgress::construct(outside), std::nullopt);
    }
}

TEST(FirmwareSegment, JsonFormIsTheBareName)
{
    const nlohmann::json json = vov::FirmwareSegment { "App_Upgrade" };
    EXPECT_EQ(json, nlohmann::json("App_Upgrade"));
    EXPECT_EQ(nlohmann::json("ESP32").get<vov::FirmwareSegment>(), vov::FirmwareSegment { "ESP32" });
    EXPECT_THROW(nlohmann::json(3).get<vov::FirmwareSegment>(), nlohmann::json::type_error);
}

TEST(PowerMode, DeviceKeysGiveModesAndUnknownKeysNormal)
{
    struct Case
    {
        const char* key;
        vov::PowerMode expected;
    };
    const Case cases[] = {
        { "eNormalLVSM", vov::PowerMode::normal },
        { "eWaitingLVSM", vov::PowerMode::waiting },
        { "eLatchedLVSM", vov::PowerMode::latched },
        { "eLatchedLVSM ", vov::PowerMode::normal },
        { "elatchedlvsm", vov::PowerMode::normal },
        { "", vov::PowerMode::normal },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(vov::toPowerMode(c.key), c.expected);
    }
    EXPECT_EQ(static_cast<int>(vov::PowerMode::latched), 2);
}

} // namespace

} // namespace firmwareTests
