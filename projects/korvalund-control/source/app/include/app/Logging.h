#pragma once

#include "utils/Log.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <mutex>

namespace tamberly
{

// Mebibytes as bytes.
constexpr std::int64_t toBytes(std::int64_t megabytes)
{
    return megabytes * 1024 * 1024;
}

// The folder of "kd2.log": the "--custom-user-preferences-location=" folder when the command line
// names one, else the user's settings folder.
juce::File getLogFileParentDirectory();
// "kd2.log" in that folder.
juce::File getLogFileLocation();

// The local time with milliseconds, such as "17 Dec 2026 05:50:34.042".
juce::String generateTimeStamp();

// The application's one text log. Every message, whatever thread writes it, becomes one stamped
// line with CRLF line ends; a file that cannot be written leaves the application running without
// a log.
class FileLogger : public juce::Logger
{
public:
    FileLogger();
    ~FileLogger() override = default;

    void writeLogHeader();
    void logMessage(const juce::String& message) override;
    // Appends the text as it stands, line feeds as CRLF.
    void appendToLogFile(const juce::String& text);

    const juce::File& getLogFile() const noexcept { return logFile; }

    static constexpr std::int64_t sizeLimit = toBytes(10);

private:
    juce::File logFile;
    std::mutex lock;
};

// Hands the device-side libraries' records to the framework logger, so that they reach the same
// file as the application's own messages. Debug records pass only when verbose.
class LogSink final : public utils::log::Sink
{
public:
    explicit LogSink(bool verbose);
    void log(const utils::log::Record& record) const override;

private:
    const bool verbose;
};

// The start of a run's log: a new file logger becomes the framework's current logger and writes
// "Application initialised: <name> <version> (<system>)". The caller keeps the logger until
// after stopLogFile, and installs a LogSink (verbose when isVerboseLogging) with utils::log::setSink.
std::unique_ptr<FileLogger> startLogFile();

// Writes "Application shut down" and detaches the logger.
void stopLogFile();

// A run's log from startLogFile to stopLogFile, which its destruction calls. Built before every
// part of the application that can report, it goes after the last of them: a part that reports as
// it goes (a final settings save that fails) still reaches the file, and the end is the last line.
class RunLog
{
public:
    RunLog();
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

private:
    std::unique_ptr<FileLogger> logger;
};

// "--verbose" is among the arguments: debug records reach the log.
bool isVerboseLogging();

} // namespace tamberly
