/*
 * Writes the application's log to a file beside the settings. Log records pass from the sink,
 * which filters by level and cleans the text, to the framework's current logger, which is the file
 * logger between `startLogFile` and `stopLogFile`. `RunLog` ties that span to its own lifetime.
 */
#include "app/Logging.h"
#include "app/SettingsFile.h"

#include "korvalund/platform/CommandLine.h"
#include "korvalund/platform/ProjectInfo.h"

#include "utils/LogFormat.h"

namespace tamberly
{
namespace
{

// Records can carry bytes read from a device; the framework's text class takes only valid UTF-8.
juce::String toText(const std::string& bytes)
{
    if (juce::CharPointer_UTF8::isValidString(bytes.data(), static_cast<int>(bytes.size())))
        return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    std::string printable = bytes;
    for (auto& c : printable)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = '?';
    return juce::String(printable);
}

} // namespace

juce::File getLogFileParentDirectory()
{
    // The log lives beside the settings.
    return getUserPreferencesDirectory();
}

juce::File getLogFileLocation()
{
    return getLogFileParentDirectory().getChildFile("kd2.log");
}

// The milliseconds are padded to three digits, so 7 reads as ".007".
juce::String generateTimeStamp()
{
    const auto now = juce::Time::getCurrentTime();
    return now.toString(true, true, true, true) + "." + juce::String(now.getMilliseconds()).paddedLeft('0', 3);
}

FileLogger::FileLogger()
    : logFile(getLogFileLocation())
{
    juce::FileLogger::trimFileSize(logFile, sizeLimit);
    if (! logFile.existsAsFile())
        (void)logFile.create();
    writeLogHeader();
}

void FileLogger::writeLogHeader()
{
    appendToLogFile("\n" + juce::String::repeatedString("*", 64) + "\n");
}

void FileLogger::logMessage(const juce::String& message)
{
    appendToLogFile(generateTimeStamp() + " " + message + "\n");
}

void FileLogger::appendToLogFile(const juce::String& text)
{
    // Held for the whole append, so lines logged from several threads do not mix.
    const std::lock_guard guard(lock);
    (void)logFile.appendText(text, false, false, "\r\n");
}

LogSink::LogSink(bool verbose)
    : verbose(verbose)
{
}

void LogSink::log(const utils::log::Record& record) const
{
    if (record.level < utils::log::Level::info && ! verbose)
        return;
    juce::Logger::writeToLog(toText(utils::log::formatRecord(record)));
}

std::unique_ptr<FileLogger> startLogFile()
{
    auto logger = std::make_unique<FileLogger>();
    // The framework does not take ownership: the returned pointer must outlive its use as the
    // current logger.
    juce::Logger::setCurrentLogger(logger.get());
    juce::Logger::writeToLog("Application initialised: " + korvalund::getProjectName() + " "
        + korvalund::getProjectVersion() + " (" + juce::SystemStats::getOperatingSystemName() + ")");
    return logger;
}

void stopLogFile()
{
    // Written while the file logger is still current, or the line would miss the file.
    juce::Logger::writeToLog("Application shut down");
    juce::Logger::setCurrentLogger(nullptr);
}

RunLog::RunLog()
    : logger(startLogFile())
{
}

RunLog::~RunLog()
{
    // Runs before the `logger` member is destroyed, so the framework is not left with a dangling
    // pointer.
    stopLogFile();
}

bool isVerboseLogging()
{
    return korvalund::getCommandLineParameters().contains("--verbose");
}

} // namespace tamberly
