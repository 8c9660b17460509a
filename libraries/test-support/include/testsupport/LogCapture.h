#pragma once

#include "utils/Log.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

struct CapturedRecord
{
    utils::log::Level level;
    std::string category;
    std::string message;
    std::thread::id thread;
};

// Collects the records logged through utils::log while it lives. The first capture installs a
// process-wide forwarding sink (a sink can be installed only once per process).
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedRecord> records() const;
    std::vector<std::string> messages(std::string_view category = {}) const;
    // Each record as "LEVEL: message", as the log file shows it after the category.
    std::vector<std::string> lines(std::string_view category = {}) const;
    void clear();

    void add(const utils::log::Record& record);

private:
    mutable std::mutex mutex;
    std::vector<CapturedRecord> captured;
};

// Records operating-system log lines instead of sending them to syslog, while it lives.
class SystemLogCapture
{
public:
    struct Line
    {
        utils::log::OsLogType type;
        std::string category;
        std::string message;
    };

    SystemLogCapture();
    ~SystemLogCapture();

    std::vector<Line> lines() const;

private:
    struct Writer;
    std::shared_ptr<Writer> writer;
};

} // namespace testsupport
