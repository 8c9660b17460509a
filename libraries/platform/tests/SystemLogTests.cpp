/*
 * Pins the exact text, level and category that the syslog functions and the Trace scope object
 * produce. Each test installs a LogCapture before it logs anything and then compares whole records
 * in order, so a change in quoting, tag or sequence fails.
 */
#include "pal/SystemLog.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace systemLogTests
{

namespace
{

TEST(SystemLog, EachTagIsLoggedAtItsLevelInThePlatformsCategory)
{
    testsupport::LogCapture capture;
    Pal::syslog::verbose("trace %d", 1);
    Pal::syslog::info("note %s", "two");
    Pal::syslog::warning("careful %x", 3u);
    Pal::syslog::error("failed %lu", 4ul);

    struct Expected
    {
        utils::log::Level level;
        std::string message;
    };
    const Expected expected[] = {
        { utils::log::Level::debug, R"x(VRB:"trace 1")x" },
        { utils::log::Level::info, R"x(INF:"note two")x" },
        { utils::log::Level::warning, R"x(WRN:"careful 3")x" },
        { utils::log::Level::error, R"x(ERR:"failed 4")x" },
    };
    const auto records = capture.records();
    // Has to stop the test on a mismatch, because the loop below indexes expected by the position
    // in records.
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE(expected[i].message);
        EXPECT_EQ(records[i].level, expected[i].level);
        EXPECT_EQ(records[i].category, "Pal");
        EXPECT_EQ(records[i].message, expected[i].message);
    }
}

TEST(SystemLog, ATraceLogsItsExitLineWhenAnExceptionLeavesItsScope)
{
    testsupport::LogCapture capture;
    try
    {
        // The second argument is the exit text, which is why the "--" line lacks the 5. The
        // destructor writes it during unwinding, before the catch block runs.
        Pal::syslog::Trace trace(Pal::syslog::format("Pal::Thing::run(%d)", 5), "Pal::Thing::run()");
        Pal::syslog::verbose("inside");
        throw std::runtime_error("cable pulled");
    }
    catch (const std::runtime_error&)
    {
    }
    {
        Pal::syslog::Trace trace("Pal::Thing::count()");
        // Sets the exit text after construction, for a result known only at the end: 7 becomes "--
        // 7: Pal::Thing::count()".
        trace.setExit(Pal::syslog::format("%u: Pal::Thing::count()", 7u));
    }

    EXPECT_EQ(capture.messages("Pal"),
        (std::vector<std::string> { R"x(VRB:"++ Pal::Thing::run(5)")x", R"x(VRB:"inside")x",
            R"x(VRB:"-- Pal::Thing::run()")x", R"x(VRB:"++ Pal::Thing::count()")x",
            R"x(VRB:"-- 7: Pal::Thing::count()")x" }));
}

} // namespace

} // namespace systemLogTests
