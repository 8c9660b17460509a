/*
 * Pins down how version text is parsed, written and compared, including that normalised text
 * parses back to an equal version.
 */
#include "utils/Version.h"

#include <gtest/gtest.h>

#include <climits>

namespace versionTests
{

namespace
{

using utils::Version;

TEST(Version, FromStringIsStrictAboutEmptyAndNonNumericParts)
{
    struct Case
    {
        std::string_view text;
        std::optional<Version> expected;
    };
    // Missing parts become 0 and a fifth is ignored. Text after a part's digits is dropped, so
    // "3-beta" gives 3, but a part that starts with a letter fails, as does an empty one before a
    // number, as in "1..2". 2147483648 fails because it is one more than INT_MAX.
    const Case cases[] = {
        { "", Version { 0, 0, 0, 0 } },
        { "1", Version { 1, 0, 0, 0 } },
        { "1.2.3.4", Version { 1, 2, 3, 4 } },
        { "1.2.3.4.5", Version { 1, 2, 3, 4 } },
        { "1.2.3-beta", Version { 1, 2, 3, 0 } },
        { "1.", Version { 1, 0, 0, 0 } },
        { ".", Version { 0, 0, 0, 0 } },
        { "-1.+2. 3", Version { -1, 2, 3, 0 } },
        { "2147483647.0.0.1", Version { INT_MAX, 0, 0, 1 } },
        { "1..2", std::nullopt },
        { ".5", std::nullopt },
        { "x.1", std::nullopt },
        { "1.x", std::nullopt },
        { "1.2.3.x", std::nullopt },
        { "2147483648", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Version::fromString(c.text), c.expected);
    }
}

TEST(Version, NormalisedTextHasAllFourNumbersAndParsesBack)
{
    // The last case takes the round trip to both ends of int.
    const Version cases[] = { { 1, 2, 0, 0 }, { 0, 0, 0, 0 }, { -3, 40, 500, 6000 }, { INT_MIN, INT_MAX, 0, 1 } };
    EXPECT_EQ(utils::NormalisedVersionString(cases[0]), "1.2.0.0");
    EXPECT_EQ(utils::NormalisedVersionString(cases[2]), "-3.40.500.6000");
    for (const auto& version : cases)
        EXPECT_EQ(Version::fromString(utils::NormalisedVersionString(version)), version);
}

TEST(Version, OrdersPartByPartFromMajorToBuild)
{
    // The first part that differs decides: 3 against 4 here, although the last parts, 4 and 0,
    // point the other way.
    EXPECT_LT((Version { 1, 2, 3, 4 }), (Version { 1, 2, 4, 0 }));
    EXPECT_LT((Version { 1, 9, 9, 9 }), (Version { 2, 0, 0, 0 }));
    EXPECT_LT((Version { 1, 2, 3, 4 }), (Version { 1, 2, 3, 5 }));
}

} // namespace

} // namespace versionTests
