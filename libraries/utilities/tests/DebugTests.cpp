/*
 * Checks that assertions which hold log nothing, and that failed ones are logged as errors while
 * the program carries on.
 */
#include "utils/Debug.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

namespace debugTests
{

namespace
{

TEST(Debug, FailedAssertionsAreLoggedAndSurvivedWithoutADebugger)
{
    testsupport::LogCapture capture;
    utils::assertTrue(true);
    utils::assertFalse(false);
    EXPECT_TRUE(capture.records().empty());

    utils::assertTrue(false);
    utils::assertFalse(true);
    const auto records = capture.records();
    // Two failing calls give exactly two records; stopping here on another count keeps the loop
    // from passing on none.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records)
    {
        EXPECT_EQ(record.level, utils::log::Level::error);
        EXPECT_EQ(record.message, "Assertion failed");
    }
}

} // namespace

} // namespace debugTests
