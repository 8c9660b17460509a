/*
 * Follows a record from the level functions through the process-wide logger to its sink, and
 * checks the mapping to system log types and the text format. A logger keeps the first sink it is
 * given. setSink() takes the caller's pointer by reference and empties it when it accepts the
 * sink, so the caller can see whether ownership passed.
 */
#include "utils/Log.h"
#include "utils/LogFormat.h"

#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace logTests
{

namespace
{

// Counts into a variable of the test, because the sink itself passes to the logger. The const
// log() may still increment it, as constness does not extend through a reference. The variable
// must live as long as records are logged.
class CountingSink final : public utils::log::Sink
{
public:
    explicit CountingSink(int& count)
        : count(count)
    {
    }
    void log(const utils::log::Record&) const override { ++count; }

private:
    int& count;
};

TEST(Logger, RecordsBeforeAnySinkAreDroppedAndTheFirstSinkStays)
{
    utils::log::Logger logger; // a private logger: the process-wide one can be installed only once
    int firstCount = 0;
    int secondCount = 0;

    // getSink() can be used before a sink is set. This record is not kept for later either:
    // firstCount ends at 1, not 2.
    logger.getSink().log({ utils::log::Level::info, "vov", "dropped", utils::source_location::current() });

    std::unique_ptr<utils::log::Sink> first = std::make_unique<CountingSink>(firstCount);
    std::unique_ptr<utils::log::Sink> second = std::make_unique<CountingSink>(secondCount);
    logger.setSink(first);
    EXPECT_EQ(first, nullptr) << "the logger takes the first sink";
    logger.setSink(second);
    ASSERT_NE(second, nullptr) << "a second sink stays with the caller";

    logger.getSink().log({ utils::log::Level::info, "vov", "kept", utils::source_location::current() });
    EXPECT_EQ(firstCount, 1);
    EXPECT_EQ(secondCount, 0);
}

TEST(Logger, LevelFunctionsReachTheSinkAsOneRecordOnTheCallingThread)
{
    // Must exist before the first record is logged, or that record would be missed.
    testsupport::LogCapture capture;
    struct Case
    {
        // Default arguments are not available through a function pointer, so the loop passes the
        // source location itself, unlike the direct call to info() further down.
        void (*log)(utils::log::Category, utils::string::NullTerminatedStringView, utils::source_location);
        utils::log::Level level;
    };
    const Case cases[] = {
        { utils::log::debug, utils::log::Level::debug },
        { utils::log::info, utils::log::Level::info },
        { utils::log::warning, utils::log::Level::warning },
        { utils::log::error, utils::log::Level::error },
    };
    for (const auto& c : cases)
        c.log("vov", "x", utils::source_location::current());

    const auto records = capture.records();
    // Stops on a different count, because the loop uses the record's position as an index into the
    // cases.
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].level, cases[i].level);
        EXPECT_EQ(records[i].category, "vov");
        EXPECT_EQ(records[i].message, "x");
        EXPECT_EQ(records[i].thread, std::this_thread::get_id());
    }

    // A second process-wide sink is ignored and handed back.
    std::unique_ptr<utils::log::Sink> late = std::make_unique<utils::log::NullSink>();
    utils::log::setSink(late);
    EXPECT_NE(late, nullptr);
    // Shows that the refused sink did not displace the capturing one.
    utils::log::info("pal", "still captured");
    EXPECT_EQ(capture.messages("pal"), std::vector<std::string> { "still captured" });
}

TEST(OperatingSystemSink, MapsLevelsAndWritesMessagesInClearText)
{
    using utils::log::Level;
    using utils::log::OsLogType;
    // Warnings and errors each go one step higher in the system log: warning becomes error, and
    // error becomes fault. A value outside the enumeration gets the default type.
    const std::pair<Level, OsLogType> mapping[] = {
        { Level::debug, OsLogType::debug },
        { Level::info, OsLogType::info },
        { Level::warning, OsLogType::error },
        { Level::error, OsLogType::fault },
        { static_cast<Level>(7), OsLogType::defaultType },
    };
    for (const auto& [level, type] : mapping)
        EXPECT_EQ(utils::log::OperatingSystemSink::getLogType(level), type);

    testsupport::SystemLogCapture system;
    const auto sink = utils::log::makeOperatingSystemSink();
    sink->log({ Level::error, "pal", "device 42 failed", utils::source_location::current() });

    const auto lines = system.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].type, OsLogType::fault);
    EXPECT_EQ(lines[0].category, "pal");
    // The message must arrive in full, number included, not with a placeholder in place of its
    // content.
    EXPECT_EQ(lines[0].message, "device 42 failed");
}

TEST(LogFormat, ARecordReadsAsCategoryLevelAndMessage)
{
    using utils::log::Level;
    // The source location is part of the record but not of the text. A level outside the
    // enumeration reads as UNKNOWN.
    const std::pair<Level, const char*> cases[] = {
        { Level::debug, "[vov] DEBUG: rate 48000" },
        { Level::info, "[vov] INFO: rate 48000" },
        { Level::warning, "[vov] WARNING: rate 48000" },
        { Level::error, "[vov] ERROR: rate 48000" },
        { static_cast<Level>(9), "[vov] UNKNOWN: rate 48000" },
    };
    for (const auto& [level, expected] : cases)
        EXPECT_EQ(
            utils::log::formatRecord({ level, "vov", "rate 48000", utils::source_location::current() }), expected);
    // Empty fields keep their punctuation, including the space after the colon.
    EXPECT_EQ(utils::log::formatRecord({ Level::info, "", "", utils::source_location::current() }), "[] INFO: ");
}

} // namespace

} // namespace logTests
