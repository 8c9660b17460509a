/*
 * Draws 100 identifiers and checks that their hexadecimal texts all differ and that their fixed
 * bits are set.
 */
#include "utils/Bytes.h"
#include "utils/Uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace uuidTests
{

namespace
{

TEST(Uuid, EachIsNewAndRandom)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i)
    {
        const auto uuid = utils::Uuid::get();
        const auto text = utils::toHexString(uuid.bytes);
        EXPECT_EQ(text.size(), 32u);
        EXPECT_TRUE(seen.insert(text).second) << text;
        // Random identifiers carry version 4 and the standard variant.
        EXPECT_EQ(std::to_integer<int>(uuid.bytes[6]) >> 4, 4);
        // The top two bits must be binary 10, so this byte lies between 0x80 and 0xbf.
        EXPECT_EQ(std::to_integer<int>(uuid.bytes[8]) >> 6, 2);
    }
}

} // namespace

} // namespace uuidTests
