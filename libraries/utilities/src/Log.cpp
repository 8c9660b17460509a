/*
 * Routes log messages from the free functions to a single process-wide sink. debug(), info(),
 * warning() and error() build a Record and pass it to the sink held by the Logger, or to a
 * NullSink while none is installed. The operating system sink maps the record's level to an
 * OsLogType and hands the message to the current SystemLogWriter, by default one that uses syslog.
 * The sink can be installed once only, whereas the writer may be replaced.
 */
#include "utils/Log.h"
#include "utils/LogFormat.h"

#include <mutex>
#include <string>
#include <syslog.h>

namespace utils::log
{
namespace
{

class SyslogWriter final : public SystemLogWriter
{
public:
    // openlog may keep the pointer instead of copying the text, so the identifier has to outlive
    // all logging, as a string literal does.
    SyslogWriter() { ::openlog("com.korvalund", LOG_PID, LOG_USER); }

    // Values outside the enumeration end up at LOG_NOTICE, the same as defaultType.
    static int priorityOf(OsLogType type) noexcept
    {
        switch (type)
        {
            case OsLogType::debug:
                return LOG_DEBUG;
            case OsLogType::info:
                return LOG_INFO;
            case OsLogType::error:
                return LOG_ERR;
            case OsLogType::fault:
                return LOG_CRIT;
            case OsLogType::defaultType:
                break;
        }
        return LOG_NOTICE;
    }

    bool isEnabled(OsLogType type) const override
    {
        // setlogmask(0) reads the mask without changing it.
        return (::setlogmask(0) & LOG_MASK(priorityOf(type))) != 0;
    }

    void write(OsLogType type, std::string_view category, const char* message) const override
    {
        ::syslog(priorityOf(type), "[%.*s] %s", static_cast<int>(category.size()), category.data(), message);
    }
};

std::atomic<std::shared_ptr<const SystemLogWriter>>& writerSlot()
{
    // Built on first use, so logging from another file's static initialisation still finds a
    // writer in the slot.
    static std::atomic<std::shared_ptr<const SystemLogWriter>> slot { std::make_shared<SyslogWriter>() };
    return slot;
}

void logAt(Level level, Category category, string::NullTerminatedStringView message, source_location location)
{
    getSink().log(Record { level, category, message, location });
}

} // namespace

const SystemLogWriter& getSystemLogWriter()
{
    // Writers are never destroyed while in use: a replaced writer is kept alive here until the
    // next replacement, and tests replace it only while no other thread logs.
    thread_local std::shared_ptr<const SystemLogWriter> current;
    // This thread's own reference keeps the writer alive after another thread has replaced it. The
    // returned reference holds until this thread calls again, when the old writer may lose its
    // last owner.
    current = writerSlot().load(std::memory_order_acquire);
    return *current;
}

void setSystemLogWriter(std::shared_ptr<const SystemLogWriter> writer)
{
    // Null restores the syslog writer, so getSystemLogWriter always has something to dereference.
    if (writer == nullptr)
        writer = std::make_shared<SyslogWriter>();
    writerSlot().store(std::move(writer), std::memory_order_release);
}

// Warnings and errors each move up one step: a warning becomes error and an error becomes fault,
// which SyslogWriter sends as LOG_ERR and LOG_CRIT.
OsLogType OperatingSystemSink::getLogType(Level level) noexcept
{
    switch (level)
    {
        case Level::debug:
            return OsLogType::debug;
        case Level::info:
            return OsLogType::info;
        case Level::warning:
            return OsLogType::error;
        case Level::error:
            return OsLogType::fault;
    }
    return OsLogType::defaultType;
}

void OperatingSystemSink::log(const Record& record) const
{
    const auto& writer = getSystemLogWriter();
    const auto type = getLogType(record.level);
    if (writer.isEnabled(type))
        writer.write(type, record.category.view(), record.message.c_str());
}

Sink& Logger::getSink() const noexcept
{
    static NullSink nullSink;
    // The acquire load pairs with the release store in setSink: a thread that sees installed also
    // sees the finished sink pointer. Records logged while another thread is still installing go
    // to the null sink.
    if (state.load(std::memory_order_acquire) == installed)
        return *sink;
    return nullSink;
}

// newSink is moved from only if this call wins the installation; otherwise the caller still owns
// it. It must hold a sink, as getSink dereferences it without a check.
void Logger::setSink(std::unique_ptr<Sink>& newSink)
{
    // The state goes from noSink to installing to installed and never back. The exchange lets a
    // single thread through, and the middle state keeps readers away from sink while it is being
    // assigned.
    std::uint32_t expected = noSink;
    if (! state.compare_exchange_strong(expected, installing, std::memory_order_acq_rel))
        return; // installed once and never replaced: getSink relies on that to run without a lock
    sink = std::move(newSink);
    state.store(installed, std::memory_order_release);
}

Logger& getLogger()
{
    static Logger logger;
    return logger;
}

Sink& getSink()
{
    return getLogger().getSink();
}

void setSink(std::unique_ptr<Sink>& sink)
{
    getLogger().setSink(sink);
}

// Being a reference, the argument keeps its object when a sink is already installed; it isn't
// emptied merely by being passed with std::move.
void setSink(std::unique_ptr<Sink>&& sink)
{
    getLogger().setSink(sink);
}

std::unique_ptr<Sink> makeOperatingSystemSink()
{
    return std::make_unique<OperatingSystemSink>();
}

void debug(Category category, string::NullTerminatedStringView message, source_location location)
{
    logAt(Level::debug, category, message, location);
}

void info(Category category, string::NullTerminatedStringView message, source_location location)
{
    logAt(Level::info, category, message, location);
}

void warning(Category category, string::NullTerminatedStringView message, source_location location)
{
    logAt(Level::warning, category, message, location);
}

void error(Category category, string::NullTerminatedStringView message, source_location location)
{
    logAt(Level::error, category, message, location);
}

std::string_view levelName(Level level) noexcept
{
    switch (level)
    {
        case Level::debug:
            return "DEBUG";
        case Level::info:
            return "INFO";
        case Level::warning:
            return "WARNING";
        case Level::error:
            return "ERROR";
    }
    return "UNKNOWN";
}

std::string formatRecord(const Record& record)
{
    const auto level = levelName(record.level);
    std::string line;
    // The 5 counts the punctuation: "[", "] " and ": ". A finished line looks like "[utils] ERROR:
    // Assertion failed".
    line.reserve(record.category.size() + level.size() + record.message.size() + 5);
    line.append("[").append(record.category.view()).append("] ").append(level).append(": ");
    line.append(record.message.view());
    return line;
}

} // namespace utils::log
