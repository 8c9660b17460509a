/*
 * Checks when the lazy and least-recently-used caches run their compute function, and what they
 * keep afterwards. The lambdas work on locals captured by reference, so a test can count calls,
 * record keys or switch a failure on and off between calls. An error returned as a value is kept
 * by LazyValue like any other result, while a thrown exception leaves nothing behind and the next
 * get tries again.
 */
#include "utils/Error.h"
#include "utils/LazyMap.h"
#include "utils/LazyValue.h"
#include "utils/LruCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cacheTests
{

namespace
{

TEST(LazyValue, ComputesOnceUntilResetAndKeepsAnErrorResult)
{
    int calls = 0;
    utils::LazyValue<utils::Result<int>, int> value(
        [&](int argument) -> utils::Result<int>
        {
            ++calls;
            if (argument < 0)
                return utils::unexpected(utils::error("negative"));
            return argument * 10;
        });

    EXPECT_EQ(*value.get(2), 20);
    EXPECT_EQ(*value.get(3), 20) << "later arguments must not recompute";
    EXPECT_EQ(calls, 1);

    value.reset();
    const auto failed = value.get(-1);
    // The call with -1 was the second computation. The later get(4) meets the kept error instead
    // of giving 40, so the count stays at 2.
    ASSERT_FALSE(failed.has_value());
    EXPECT_FALSE(value.get(4).has_value()) << "a kept error stays until reset";
    EXPECT_EQ(calls, 2);
}

TEST(LazyValue, ThrowingComputeKeepsNothingAndEmptyFunctionThrows)
{
    bool fail = true;
    utils::LazyValue<int> value(
        [&]
        {
            if (fail)
                throw std::runtime_error("not yet");
            return 7;
        });
    EXPECT_THROW(value.get(), std::runtime_error);
    fail = false;
    EXPECT_EQ(value.get(), 7);

    // An empty function is accepted at construction and shows only when get has to call it.
    utils::LazyValue<int> empty({});
    EXPECT_THROW(empty.get(), std::bad_function_call);
}

TEST(LazyMap, ComputesPerKeyAndAgainAfterErase)
{
    std::vector<int> computed;
    // The suffix is passed to the function but is not part of the key: get(1, "c") still returns
    // "1a" from the first call.
    utils::LazyMap<int, std::string, const std::string&> map(
        [&](const int& key, const std::string& suffix)
        {
            computed.push_back(key);
            return std::to_string(key) + suffix;
        });

    EXPECT_EQ(map.get(1, "a"), "1a");
    EXPECT_EQ(map.get(2, "b"), "2b");
    EXPECT_EQ(map.get(1, "c"), "1a");
    // Erasing key 1 leaves key 2 alone, so only 1 is computed a second time.
    map.erase(1);
    EXPECT_EQ(map.get(1, "d"), "1d");
    EXPECT_EQ(map.get(2, "e"), "2b");
    EXPECT_EQ(computed, (std::vector<int> { 1, 2, 1 }));
}

TEST(LruCache, DropsTheLeastRecentlyUsedEntry)
{
    std::vector<int> created;
    // Move-only values make sure the cache hands out what it stores without copying it.
    utils::LruCache<int, std::unique_ptr<std::string>> cache(2);
    const auto make = [&](const int& key)
    {
        created.push_back(key);
        return std::make_unique<std::string>(std::to_string(key));
    };

    EXPECT_EQ(*cache.get(1, make), "1");
    EXPECT_EQ(*cache.get(2, make), "2");
    EXPECT_EQ(*cache.get(1, make), "1"); // 1 is now the most recent, 2 the least
    EXPECT_EQ(*cache.get(3, make), "3"); // drops 2
    EXPECT_EQ(cache.size(), 2u);
    // The cache now holds 1 and 3. This hit makes 3 the oldest, so the next miss drops 3 and key 1
    // survives to the end.
    EXPECT_EQ(*cache.get(1, make), "1");
    EXPECT_EQ(*cache.get(2, make), "2"); // made again, drops 3
    EXPECT_EQ(*cache.get(1, make), "1");
    EXPECT_EQ(created, (std::vector<int> { 1, 2, 3, 2 }));
}

TEST(LruCache, MissWithoutCreateThrowsAndZeroCapacityIsRefused)
{
    utils::LruCache<int, int> cache(1);
    EXPECT_THROW(cache.get(1, {}), std::bad_function_call);
    // The failed miss must not leave a half-made entry, or the next get would find it instead of
    // computing 1 + 1.
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.get(1, [](const int& k) { return k + 1; }), 2);
    EXPECT_EQ(cache.get(1, {}), 2) << "a hit must not need create";

    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_THROW((utils::LruCache<int, int>(0)), std::invalid_argument);
}

} // namespace

} // namespace cacheTests
