/*
 * Checks where the log file goes, what the file logger writes there and how the sink turns records
 * into text lines. The command line chooses the folder and the verbosity, so the tests set it
 * through a scoped object before they build a logger or a sink. Tests of the file read kd2.log
 * back from a temporary folder, while tests of the sink capture what reaches the JUCE logger. One
 * test runs the whole chain, from starting the log file through records sent by several threads to
 * detaching the logger.
 */
#include "app/Logging.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/ProjectInfo.h"

#include "testsupport/JuceLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

namespace loggingTests
{

namespace
{

using namespace tamberly;

juce::String customLocation(const juce::File& folder)
{
    return "--custom-user-preferences-location=" + folder.getFullPathName();
}

// The members depend on their order: the folder takes its path from the temporary file, and the
// command line is built from the folder. The folder does not exist yet when a test begins, so the
// logger has to create it.
struct LogFolder : ::testing::Test
{
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    korvalund::ScopedCommandLine commandLine { { "--verbose", customLocation(folder) } };

    juce::String fileText() const { return folder.getChildFile("kd2.log").loadFileAsString(); }
};

const juce::String asterisks = juce::String::repeatedString("*", 64);

TEST(LogFileFolder, TheFirstCustomLocationNamingAnAbsoluteFolderWinsElseTheDefault)
{
    const auto fallback = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                              .getChildFile("Korvalund/Korvalund Control 2");
    struct Case
    {
        juce::StringArray arguments;
        juce::String expected;
    };
    // The first location option alone decides. A relative path there gives the default even when
    // an absolute one follows, as does an empty value. Characters not allowed in a path are
    // dropped, so /tmp/a?b*c becomes /tmp/abc.
    const Case cases[] = {
        { {}, fallback.getFullPathName() },
        { { "--verbose" }, fallback.getFullPathName() },
        { { "--custom-user-preferences-location=/tmp/kc logs" }, "/tmp/kc logs" },
        { { "--custom-user-preferences-location=/tmp/a?b*c", "--custom-user-preferences-location=/tmp/second" },
            "/tmp/abc" },
        { { "--custom-user-preferences-location=relative/folder", "--custom-user-preferences-location=/tmp/x" },
            fallback.getFullPathName() },
        { { "--custom-user-preferences-location=" }, fallback.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments.joinIntoString(" "));
        korvalund::ScopedCommandLine commandLine(c.arguments);
        EXPECT_EQ(getLogFileParentDirectory().getFullPathName(), c.expected);
    }
}

TEST(LogFileFolder, TimeStampsCarryDateTimeAndThreeDigitMilliseconds)
{
    // Day and hour may have one digit, but milliseconds are padded: 7 ms must read .007.
    const std::regex pattern(R"(\d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2}:\d{2}\.\d{3})");
    const auto stamp = generateTimeStamp().toStdString();
    EXPECT_TRUE(std::regex_match(stamp, pattern)) << stamp;
}

TEST_F(LogFolder, EachRunAppendsAHeaderThenStampedLinesWithCrlfEnds)
{
    {
        FileLogger logger;
        logger.logMessage("first");
    }
    {
        FileLogger logger;
        logger.logMessage("two\nlines");
        logger.appendToLogFile("raw");
    }
    const auto text = fileText();
    const std::string header = "\r\n\\*{64}\r\n";
    // One message gets one stamp, even when it spans two lines, and its bare line feed becomes
    // CRLF. Text appended raw gets neither a stamp nor a line end.
    const std::regex pattern(header + "[^\r\n]+ first\r\n" + header + "[^\r\n]+ two\r\nlines\r\nraw");
    EXPECT_TRUE(std::regex_match(text.toStdString(), pattern)) << text;
}

TEST_F(LogFolder, AnOversizedFileKeepsItsLastTenMebibytesFromALineStart)
{
    // An output stream does not create missing folders, so this one must exist before the file is
    // written.
    ASSERT_TRUE(folder.createDirectory());
    {
        std::ofstream file(folder.getChildFile("kd2.log").getFullPathName().toStdString(), std::ios::binary);
        file << "OLDEST\n";
        const std::string line = std::string(99, 'x') + "\n";
        // Writes 100 bytes a turn until the file is at least 1 MiB over the limit, which puts the
        // first line well inside the part to be cut.
        for (std::int64_t written = 0; written < FileLogger::sizeLimit + 1024 * 1024; written += 100)
            file << line;
    }

    // Construction alone must trim the file and write the header, as no message is logged before
    // the file is read.
    FileLogger logger;
    const auto text = fileText();
    // The header comes after the trim and may exceed the limit by its own size: 64 asterisks and
    // two CRLF pairs, 68 bytes.
    EXPECT_LE(folder.getChildFile("kd2.log").getSize(), FileLogger::sizeLimit + asterisks.length() + 4);
    EXPECT_FALSE(text.contains("OLDEST"));
    EXPECT_TRUE(text.startsWith("\nx")) << "the cut starts at a line break: " << text.substring(0, 8).toStdString();
    EXPECT_TRUE(text.endsWith("\r\n" + asterisks + "\r\n"));
}

TEST_F(LogFolder, AFolderThatCannotBeCreatedLeavesTheLoggerQuiet)
{
    // A regular file now occupies the folder's path, so creating the directory fails.
    ASSERT_TRUE(folder.replaceWithText("a file where the folder should be"));
    FileLogger logger;
    logger.logMessage("lost");
    EXPECT_EQ(folder.loadFileAsString(), "a file where the folder should be");
}

TEST(LogSink, RecordsReachTheFrameworkLoggerInOnePatternAndDebugOnlyWhenVerbose)
{
    using utils::log::Level;
    testsupport::JuceLogCapture captured;
    const auto here = utils::source_location::current();
    const LogSink quiet(false);
    const LogSink verbose(true);
    quiet.log({ Level::debug, "vov", "dropped", here });
    quiet.log({ Level::info, "vov", "rate 48000", here });
    quiet.log({ Level::error, "kdp", "no answer", here });
    verbose.log({ Level::debug, "pal", "kept", here });
    // The byte 0xff is never valid in UTF-8 and comes out as a question mark.
    verbose.log({ Level::warning, "pal", "bad \xff byte", here });
    EXPECT_EQ(captured.lines(),
        (juce::StringArray {
            "[vov] INFO: rate 48000", "[kdp] ERROR: no answer", "[pal] DEBUG: kept", "[pal] WARNING: bad ? byte" }));
}

TEST_F(LogFolder, ARunStartsWithItsNameAndEndsDetachedAndRecordsFromManyThreadsArriveWhole)
{
    constexpr int threadCount = 4;
    constexpr int recordsPerThread = 200;
    {
        // JUCE does not own its current logger, so this object must live until stopLogFile has
        // detached it.
        const auto logger = startLogFile();
        const LogSink sink(isVerboseLogging());
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back(
                [&sink, t]
                {
                    const auto here = utils::source_location::current();
                    for (int i = 0; i < recordsPerThread; ++i)
                    {
                        // The record is given a bare character pointer, so the string needs a name
                        // that outlives the call.
                        const auto message = "thread " + std::to_string(t) + " record " + std::to_string(i);
                        sink.log({ utils::log::Level::debug, "vov", message.c_str(), here });
                    }
                });
        for (auto& thread : threads)
            thread.join();
        stopLogFile();
        juce::Logger::writeToLog("after the logger is detached");
    }

    const auto text = fileText().toStdString();
    // Searching backwards from position 0 can match only there, which makes this a test of how the
    // text starts.
    EXPECT_EQ(text.rfind("\r\n" + asterisks.toStdString() + "\r\n", 0), 0u);
    const std::regex start("[^\r\n]+ Application initialised: " + korvalund::getProjectName().toStdString() + " "
        + korvalund::getProjectVersion().toStdString() + " \\(Linux\\)\r\n");
    EXPECT_TRUE(std::regex_search(text, start)) << text.substr(0, 200);
    EXPECT_FALSE(text.find("after the logger is detached") != std::string::npos);

    // The thread number is a single digit here, so more than ten threads would need a wider
    // pattern.
    const std::regex record(
        R"(\d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2}:\d{2}\.\d{3} \[vov\] DEBUG: thread \d record \d+)");
    int records = 0;
    std::string lastLine;
    size_t begin = text.find("Application initialised");
    begin = text.find("\r\n", begin) + 2;
    // Each turn moves past one CRLF, so begin ends just after the last one; it equals the text's
    // size only if nothing trails.
    for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2)
    {
        const auto line = text.substr(begin, end - begin);
        if (line.find("[vov]") == std::string::npos)
        {
            // Keeps the latest line that is not a record, which must turn out to be the shutdown
            // message.
            lastLine = line;
            continue;
        }
        EXPECT_TRUE(std::regex_match(line, record)) << line;
        ++records;
    }
    // With 4 threads of 200 records, 800 lines must match; two records run together on one line
    // would lower the count.
    EXPECT_EQ(records, threadCount * recordsPerThread);
    EXPECT_NE(lastLine.find(" Application shut down"), std::string::npos) << lastLine;
    EXPECT_EQ(begin, text.size()) << "every line ends in CRLF";
    EXPECT_EQ(text.find('\n'), 1u) << "no bare line feed before the first CRLF";
}

TEST(LogSink, ALevelOutsideTheTableIsUnknownAndDebugPassesOnlyWithVerbose)
{
    testsupport::JuceLogCapture captured;
    const auto here = utils::source_location::current();
    {
        korvalund::ScopedCommandLine commandLine({ "--verbose" });
        EXPECT_TRUE(isVerboseLogging());
    }
    // Neither spelling counts as the verbose option: it must match exactly, case included, with no
    // value attached.
    korvalund::ScopedCommandLine commandLine({ "--verbose=1", "--Verbose" });
    const LogSink sink(isVerboseLogging());
    sink.log({ static_cast<utils::log::Level>(5), "kdp", "odd", here });
    sink.log({ utils::log::Level::debug, "kdp", "hidden", here });
    EXPECT_EQ(captured.lines(), juce::StringArray { "[kdp] UNKNOWN: odd" });
}

} // namespace

} // namespace loggingTests
