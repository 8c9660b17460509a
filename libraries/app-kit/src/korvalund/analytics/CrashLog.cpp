/*
 * Writes a JSON crash record from a signal handler, with the work that allocates memory done
 * beforehand. prepareCrashLog builds the record around placeholders, cuts it into fixed pieces and
 * publishes them through an atomic pointer. writeCrashLog joins those pieces with the signal's
 * description, the backtrace and the run time in static buffers, then writes the result to the log
 * file and to stderr. Without a successful preparation it writes nothing.
 */
#include "korvalund/analytics/CrashLog.h"

#include "korvalund/analytics/AnalyticsMetrics.h"
#include "korvalund/analytics/CountlyController.h"
#include "korvalund/analytics/CountlyKeys.h"
#include "korvalund/documents/JsonDocument.h"
#include "korvalund/platform/ProjectInfo.h"
#include "korvalund/platform/UserSettingsDirectory.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <string>

namespace korvalund
{

juce::File getUserAnalyticsDirectory()
{
    return getUserSettingsDirectory().getChildFile("Analytics");
}

namespace
{
const char* describeSignal(int signal) noexcept
{
    // sigdescr_np reads a fixed table: no locale, no allocation, usable inside the handler.
    const char* description = ::sigdescr_np(signal);
    return description != nullptr ? description : "Unknown error type";
}
} // namespace

// The pointer is not an address: its value is the signal number itself, so 11 arrives as the
// pointer value 11 and gives "Segmentation fault".
juce::String parseCrashHandlerData(void* signal)
{
    return describeSignal(static_cast<int>(reinterpret_cast<juce::pointer_sized_int>(signal)));
}

} // namespace korvalund

namespace korvalund::analytics
{

namespace detail
{
namespace
{
// The monotonic clock is unaffected by changes to the system time, and clock_gettime may be called
// in a signal handler.
timespec monotonicNow() noexcept
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}
} // namespace

// Program start: taken when the library loads.
const timespec startTime = monotonicNow();

// Takes one second off when the nanoseconds have to borrow: from 10.9 s to 12.1 s the seconds
// differ by 2, but just 1 whole second has passed.
long long wholeSecondsBetween(const timespec& start, const timespec& end) noexcept
{
    return static_cast<long long>(end.tv_sec - start.tv_sec) - (end.tv_nsec < start.tv_nsec ? 1 : 0);
}
} // namespace detail

namespace
{

// prepareCrashLog searches the finished JSON for these, so they must differ from each other, occur
// nowhere else in the record and contain nothing that JSON escapes.
const char* const namePlaceholder = "@@crash-name@@";
const char* const errorPlaceholder = "@@crash-error@@";
const char* const runPlaceholder = "@@crash-run@@";

// The record's text around its three variable parts, and where it goes; built before any crash
// and never changed afterwards (a new preparation publishes a new object).
struct PreparedCrashLog
{
    std::string path;
    std::string beforeName;
    std::string beforeError;
    std::string beforeRun;
    std::string afterRun;
    // Stays -1 when no pipe could be made; the record is then written with an empty backtrace.
    int pipeRead = -1;
    int pipeWrite = -1;
};

std::atomic<const PreparedCrashLog*> prepared { nullptr };

// A fixed buffer the handler fills; text that does not fit is cut.
struct Buffer
{
    // Twice the size of backtraceText, as escaping lengthens the trace: a newline takes two bytes,
    // other control characters up to six.
    static constexpr std::size_t capacity = 128 * 1024;
    char data[capacity];
    std::size_t size = 0;

    void append(const char* text, std::size_t length) noexcept
    {
        // size never exceeds capacity, so this cannot wrap; once the buffer is full, nothing more
        // is copied.
        const auto room = capacity - size;
        const auto count = length < room ? length : room;
        std::memcpy(data + size, text, count);
        size += count;
    }
    void append(const std::string& text) noexcept { append(text.data(), text.size()); }
    void append(char c) noexcept { append(&c, 1); }

    // As the JSON writer escapes: quotes, backslashes and control characters.
    void appendEscaped(const char* text, std::size_t length) noexcept
    {
        static const char hex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < length; ++i)
        {
            // Unsigned, because a byte above 127 could otherwise be negative, pass the c < 32 test
            // and index hex out of range. Such bytes, as in UTF-8 text, are copied unchanged.
            const auto c = static_cast<unsigned char>(text[i]);
            switch (c)
            {
                case '"':
                    append("\\\"", 2);
                    break;
                case '\\':
                    append("\\\\", 2);
                    break;
                case '\b':
                    append("\\b", 2);
                    break;
                case '\f':
                    append("\\f", 2);
                    break;
                case '\t':
                    append("\\t", 2);
                    break;
                case '\r':
                    append("\\r", 2);
                    break;
                case '\n':
                    append("\\n", 2);
                    break;
                default:
                    if (c < 32 || c == 127)
                    {
                        const char escaped[] = { '\\', 'u', '0', '0', hex[c >> 4], hex[c & 15] };
                        append(escaped, sizeof(escaped));
                    }
                    else
                        append(static_cast<char>(c));
            }
        }
    }

    void appendNumber(long long value) noexcept
    {
        char digits[24];
        std::size_t count = 0;
        const bool negative = value < 0;
        // Negating as unsigned also works for the lowest long long, whose positive counterpart
        // does not fit the signed type.
        auto magnitude = negative ? -static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        // The digits come out last first, 42 as '2' then '4', and are appended backwards below.
        // Testing at the end makes 0 print as "0".
        do
        {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            append('-');
        while (count > 0)
            append(digits[--count]);
    }
};

// Static, so the handler needs neither the heap nor much of what may be a small signal stack.
Buffer recordBuffer;
char backtraceText[64 * 1024];

// A write may take just part of the data, so the rest is tried again from where it stopped. An
// error ends it silently.
void writeAll(int fd, const char* data, std::size_t size) noexcept
{
    while (size > 0)
    {
        const auto written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The backtrace as backtrace_symbols_fd prints it, read back through a pipe made at preparation:
// backtrace_symbols would allocate.
std::size_t captureBacktrace(const PreparedCrashLog& log) noexcept
{
    if (log.pipeRead < 0)
        return 0;
    void* frames[64];
    const auto count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, log.pipeWrite);
    std::size_t size = 0;
    for (;;)
    {
        // This thread both fills and empties the pipe, so neither end may block. Once the pipe is
        // empty, the non-blocking read fails and ends the loop; a trace larger than the pipe holds
        // is cut.
        const auto got = ::read(log.pipeRead, backtraceText + size, sizeof(backtraceText) - size);
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
        if (size == sizeof(backtraceText))
            break;
    }
    return size;
}

// Line ends are first reduced to \n, or an existing \r\n would become \r\r\n.
std::string toCrlf(const juce::String& text)
{
    return text.replace("\r\n", "\n").replace("\n", "\r\n").toStdString();
}

} // namespace

juce::File getCrashLogFile()
{
    return getUserAnalyticsDirectory().getChildFile("crash-log.json");
}

// Text that does not parse, or whose root is not an object, such as "[1]", gives a void value.
juce::var parseCrashRecord(const juce::String& text)
{
    const JsonDocument document(text);
    const auto root = document.getDocumentElement().getElement();
    if (! document.parsedCorrectly() || root.getDynamicObject() == nullptr)
        return {};
    return root;
}

juce::String getStackBacktrace()
{
    return juce::SystemStats::getStackBacktrace();
}

juce::var metrics::getCrashMetricsAsJson()
{
    auto* object = new juce::DynamicObject();
    juce::var json(object);
    object->setProperty(countlyKeys::metricAppVersionKey, getProjectVersion());
    object->setProperty(countlyKeys::metricPlatformKey, getPlatformName());
    object->setProperty(countlyKeys::metricOsVersionKey, getOsVersion());
    object->setProperty(countlyKeys::metricDeviceKey, getDeviceDescription());
    object->setProperty(countlyKeys::metricCpuKey, getCpuModel());
    object->setProperty(countlyKeys::metricResolutionKey, getScreenArea());
    return json;
}

void prepareCrashLog()
{
    auto record = metrics::getCrashMetricsAsJson();
    auto* object = record.getDynamicObject();
    object->setProperty(countlyKeys::crashNameKey, namePlaceholder);
    object->setProperty(countlyKeys::crashNonFatalKey, false);
    object->setProperty(countlyKeys::crashStackTraceKey, errorPlaceholder);
    object->setProperty(countlyKeys::crashRunningTime, runPlaceholder);
    const auto text = toCrlf(JsonDocument(JsonElement(record)).toString(false));

    const auto name = text.find(namePlaceholder);
    const auto error = text.find(errorPlaceholder);
    // Searched with its quotes, so that they are cut out too and the run time stands as a bare
    // number: "@@crash-run@@" in quotes becomes 42. The other two placeholders keep their quotes,
    // being text.
    const auto run = text.find(std::string("\"") + runPlaceholder + "\"");
    // Returns before publishing anything, so an earlier preparation stays in use.
    if (name == std::string::npos || error == std::string::npos || run == std::string::npos)
        return;

    auto* log = new PreparedCrashLog();
    const auto file = getCrashLogFile();
    (void)file.getParentDirectory().createDirectory();
    log->path = file.getFullPathName().toStdString();
    log->beforeName = text.substr(0, name);
    const auto afterName = name + std::strlen(namePlaceholder);
    // The cuts rely on the placeholders standing in the order name, error, run, which is the order
    // the properties were set in.
    log->beforeError = text.substr(afterName, error - afterName);
    const auto afterError = error + std::strlen(errorPlaceholder);
    log->beforeRun = text.substr(afterError, run - afterError);
    // The 2 skips the quotes that were part of the search.
    log->afterRun = text.substr(run + std::strlen(runPlaceholder) + 2);

    int fds[2];
    // O_NONBLOCK is what lets captureBacktrace finish, and O_CLOEXEC keeps the pipe out of
    // programs this process starts. If the call fails, the record is still prepared, without a
    // trace.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        log->pipeRead = fds[0];
        log->pipeWrite = fds[1];
        // The first backtrace loads the unwinder, which allocates: better here than in the handler.
        void* frames[4];
        (void)::backtrace(frames, 4);
    }

    // An earlier preparation is kept alive: a crash on another thread may be reading it.
    prepared.store(log);
}

// Runs in the crashed process, where the heap may be locked or damaged, so it uses just the
// prepared text, static buffers and plain system calls.
void writeCrashLog(void* signal)
{
    const auto* log = prepared.load();
    if (log == nullptr)
        return;

    const auto elapsedSeconds = detail::wholeSecondsBetween(detail::startTime, detail::monotonicNow());
    const auto* name = describeSignal(static_cast<int>(reinterpret_cast<juce::pointer_sized_int>(signal)));
    const auto backtraceSize = captureBacktrace(*log);

    auto& buffer = recordBuffer;
    buffer.size = 0;
    buffer.append(log->beforeName);
    buffer.appendEscaped(name, std::strlen(name));
    buffer.append(log->beforeError);
    buffer.appendEscaped(backtraceText, backtraceSize);
    buffer.append(log->beforeRun);
    buffer.appendNumber(elapsedSeconds);
    buffer.append(log->afterRun);

    // Replaces an earlier record, so the file holds the latest crash, and a newly created file is
    // readable by its owner alone.
    const int fd = ::open(log->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
    {
        writeAll(fd, buffer.data, buffer.size);
        ::close(fd);
    }
    // Done even when the file could not be opened, so the record still reaches the console.
    writeAll(STDERR_FILENO, buffer.data, buffer.size);
    writeAll(STDERR_FILENO, "\n", 1);
}

} // namespace korvalund::analytics
