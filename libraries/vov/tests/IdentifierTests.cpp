/*
 * Checks the optional-number identifiers for sources, destinations and mixes: which conversions
 * compile, and how they compare, order, hash and print. The static assertions settle the
 * conversions at build time, and the tests settle the run-time rules, above all that "unset" is a
 * state of its own and not a reserved number.
 */
#include "vov/IdentifierValue.h"
#include "vov/Identifiers.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace identifierTests
{

namespace
{

using vov::DestinationId;
using vov::SourceId;

// Source and destination numbers overlap in practice, so a mix-up must stop the build. The second
// assertion rules out even an explicit construction of one from the other.
static_assert(! std::is_convertible_v<SourceId, DestinationId> && ! std::is_convertible_v<DestinationId, SourceId>);
static_assert(! std::is_constructible_v<DestinationId, SourceId>);
static_assert(! std::is_convertible_v<int, SourceId>, "a bare number is no identifier");
static_assert(std::is_convertible_v<vov::ValidSourceId, SourceId>);
static_assert(! std::is_convertible_v<vov::ValidSourceId, DestinationId>);

TEST(SourceId, UnsetIsNoChannelAndZeroIsAnOrdinaryOne)
{
    EXPECT_EQ(SourceId {}, SourceId::invalid);
    EXPECT_NE(SourceId { 0 }, SourceId::invalid);
    EXPECT_FALSE(SourceId::invalid.isValid());
    EXPECT_TRUE(SourceId { 0 }.isValid());
    EXPECT_EQ(SourceId { 128 }, SourceId { 128 });
    EXPECT_NE(SourceId { 128 }, SourceId { 129 });

    EXPECT_EQ(vov::getValue(SourceId { 0 }).value(), 0);
    EXPECT_EQ(vov::getValue(DestinationId { -7 }).value(), -7);
    EXPECT_FALSE(vov::getValue(DestinationId::invalid).has_value());
}

TEST(SourceId, UnsetOrdersFirstThenSignedNumbers)
{
    // Neighbours are compared in both directions, so two identifiers that wrongly counted as equal
    // would fail too.
    const std::vector<SourceId> ascending { SourceId::invalid, SourceId { -5 }, SourceId { 0 }, SourceId { 128 } };
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_LT(ascending[i], ascending[i + 1]);
        EXPECT_FALSE(ascending[i + 1] < ascending[i]);
    }
    // The set is filled as 3, unset, -1 and must iterate as unset, -1, 3, so an unset identifier
    // is a legal key in an ordered container.
    const std::set<DestinationId> keys { DestinationId { 3 }, DestinationId::invalid, DestinationId { -1 } };
    EXPECT_EQ(std::vector<DestinationId>(keys.begin(), keys.end()),
        (std::vector<DestinationId> { DestinationId::invalid, DestinationId { -1 }, DestinationId { 3 } }));
}

TEST(SourceId, ValidateGivesTheValidFormOnlyWhenSet)
{
    EXPECT_EQ(SourceId { 7 }.validate(), vov::ValidSourceId { 7 });
    EXPECT_EQ(SourceId::invalid.validate(), std::nullopt);
    // A routing's valid source compares with a channel's identifier again.
    EXPECT_EQ(SourceId(vov::ValidSourceId { 7 }), SourceId { 7 });
    EXPECT_THROW(SourceId::invalid.validate().value(), std::bad_optional_access);
}

TEST(SourceId, HashesSetIdentifiersByNumberAndRefusesUnset)
{
    const std::hash<SourceId> hash;
    EXPECT_EQ(hash(SourceId { 3 }), hash(SourceId { 3 }));
    // Hashing reads the number and therefore throws for an unset identifier. Unlike std::set
    // above, an unordered_map cannot take one as a key.
    EXPECT_EQ(hash(SourceId { 3 }), std::hash<std::int32_t> {}(3));
    EXPECT_THROW(hash(SourceId::invalid), std::bad_optional_access);
    EXPECT_THROW(SourceId::invalid.value(), std::bad_optional_access);

    std::unordered_map<SourceId, int> bySource { { SourceId { 1 }, 10 }, { SourceId { 2 }, 20 } };
    EXPECT_EQ(bySource.at(SourceId { 2 }), 20);
}

TEST(MixId, OrdersAndHashesByNumber)
{
    EXPECT_LT(vov::MixId { -1 }, vov::MixId { 0 });
    EXPECT_EQ(std::hash<vov::MixId> {}(vov::MixId { 4 }), std::hash<std::int32_t> {}(4));
    // 2 before 10 shows a comparison of numbers; as text, "10" would come first.
    EXPECT_LT(vov::ValidDestinationId { 2 }, vov::ValidDestinationId { 10 });
}

TEST(SourceId, FormatsAsOptionalOrNone)
{
    EXPECT_EQ(fmt::format("{}", SourceId { 12 }), "optional(12)");
    EXPECT_EQ(fmt::format("{}", SourceId { -3 }), "optional(-3)");
    EXPECT_EQ(fmt::format("{}", SourceId::invalid), "none");
}

} // namespace

} // namespace identifierTests
