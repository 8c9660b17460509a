#pragma once

// Process-wide logging for the device-side libraries. The application installs one sink at
// start; records logged before that are dropped.

#include "utils/NullTerminatedStringView.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#if defined(__cpp_lib_source_location)                                                                                 \
    || (defined(__has_include) && __has_include(<source_location>) && defined(__GNUC__) && ! defined(__clang__))
#include <source_location>
#endif

namespace utils
{

#if defined(__cpp_lib_source_location)
using source_location = std::source_location;
#else
// clang 14 (used for the fuzz build) cannot compile libstdc++'s std::source_location.
struct source_location
{
    static constexpr source_location current(const char* file = __builtin_FILE(),
        const char* function = __builtin_FUNCTION(), std::uint_least32_t line = __builtin_LINE()) noexcept
    {
        source_location l;
        l.fileName = file;
        l.functionName = function;
        l.lineNumber = line;
        return l;
    }
    constexpr const char* file_name() const noexcept { return fileName; }
    constexpr const char* function_name() const noexcept { return functionName; }
    constexpr std::uint_least32_t line() const noexcept { return lineNumber; }
    constexpr std::uint_least32_t column() const noexcept { return 0; }

    const char* fileName = "";
    const char* functionName = "";
    std::uint_least32_t lineNumber = 0;
};
#endif

} // namespace utils

namespace utils::log
{

enum class Level : std::uint32_t
{
    debug = 0,
    info = 1,
    warning = 2,
    error = 3,
};

class Category
{
public:
    constexpr Category(const char* name) noexcept
        : text(name)
        , length(std::char_traits<char>::length(name))
    {
    }
    constexpr Category(const char* name, std::size_t length) noexcept
        : text(name)
        , length(length)
    {
    }

    constexpr const char* name() const noexcept { return text; }
    constexpr std::size_t size() const noexcept { return length; }
    constexpr std::string_view view() const noexcept { return { text, length }; }

private:
    const char* text;
    std::size_t length;
};

struct Record
{
    Level level;
    Category category;
    string::NullTerminatedStringView message;
    source_location location;
};

// Called from any thread, concurrently.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void log(const Record& record) const = 0;
};

class NullSink final : public Sink
{
public:
    void log(const Record&) const override { }
};

// The unified-log entry types that records are mapped to.
enum class OsLogType : std::uint8_t
{
    defaultType = 0x00,
    info = 0x01,
    debug = 0x02,
    error = 0x10,
    fault = 0x11,
};

// Where operating-system log lines go: syslog(3) in the application, a recorder in tests.
// Called from any thread, concurrently.
class SystemLogWriter
{
public:
    virtual ~SystemLogWriter() = default;
    virtual bool isEnabled(OsLogType type) const = 0;
    virtual void write(OsLogType type, std::string_view category, const char* message) const = 0;
};

// The process-wide writer; syslog with ident "com.korvalund" unless replaced.
const SystemLogWriter& getSystemLogWriter();
// Replaces the process-wide writer (tests); nullptr restores syslog.
void setSystemLogWriter(std::shared_ptr<const SystemLogWriter> writer);

class OperatingSystemSink final : public Sink
{
public:
    void log(const Record& record) const override;
    static OsLogType getLogType(Level level) noexcept;
};

class Logger
{
public:
    Sink& getSink() const noexcept;
    // Takes the sink only when none is installed yet; otherwise leaves it with the caller.
    void setSink(std::unique_ptr<Sink>& sink);

private:
    enum State : std::uint32_t
    {
        noSink = 0,
        installing = 1,
        installed = 2,
    };

    std::atomic<std::uint32_t> state { noSink };
    std::unique_ptr<Sink> sink;
};

Logger& getLogger();
Sink& getSink();
// Installs the sink once per process. A later call is ignored and leaves its sink with the caller.
void setSink(std::unique_ptr<Sink>& sink);
void setSink(std::unique_ptr<Sink>&& sink);
std::unique_ptr<Sink> makeOperatingSystemSink();

void debug(
    Category category, string::NullTerminatedStringView message, source_location location = source_location::current());
void info(
    Category category, string::NullTerminatedStringView message, source_location location = source_location::current());
void warning(
    Category category, string::NullTerminatedStringView message, source_location location = source_location::current());
void error(
    Category category, string::NullTerminatedStringView message, source_location location = source_location::current());

} // namespace utils::log
