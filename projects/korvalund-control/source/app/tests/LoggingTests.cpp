#include "app/Logging.h"

#include "korvalund/CommandLine.h"

#include "testsupport/JuceLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace loggingTests
{

namespace
{

using namespace tamberly;

juce::String customLocation(const juce::File& folder)
{
    return "--custom-user-preferences-location=" + folder.getFullPathName();
}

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
    const auto fallback
        = juce::FileLogger::getSystemLogFileFolder().getChildFile("Korvalund").getChildFile("Korvalund Control 2");
    struct Case
    {
        juce::StringArray arguments;
        juce::String expected;
    };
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
    const std::regex pattern(header + "[^\r\n]+ first\r\n" + header + "[^\r\n]+ two\r\nlines\r\nraw");
    EXPECT_TRUE(std::regex_match(text.toStdString(), pattern)) << text;
}

TEST_F(LogFolder, AnOversizedFileKeepsItsLastTenMebibytesFromALineStart)
{
    ASSERT_TRUE(folder.createDirectory());
    {
        std::ofstream file(folder.getChildFile("kd2.log").getFullPathName().toStdString(), std::ios::binary);
        file << "OLDEST\n";
        const std::string line = std::string(99, 'x') + "\n";
        for (std::int64_t written = 0; written < FileLogger::sizeLimit + 1024 * 1024; written += 100)
            file << line;
    }

    FileLogger logger;
    const auto text = fileText();
    EXPECT_LE(folder.getChildFile("kd2.log").getSize(), FileLogger::sizeLimit + asterisks.length() + 4);
    EXPECT_FALSE(text.contains("OLDEST"));
    EXPECT_TRUE(text.startsWith("\nx")) << "the cut starts at a line break: " << text.substring(0, 8).toStdString();
    EXPECT_TRUE(text.endsWith("\r\n" + asterisks + "\r\n"));
}

TEST_F(LogFolder, AFolderThatCannotBeCreatedLeavesTheLoggerQuiet)
{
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
    verbose.log({ Level::warning, "pal", "bad \xff byte", here });
    EXPECT_EQ(captured.lines(),
        (juce::StringArray {
            "[vov] INFO: rate 48000", "[kdp] ERROR: no answer", "[pal] DEBUG: kept", "[pal] WARNING: bad ? byte" }));
}

} // namespace

} // namespace loggingTests
