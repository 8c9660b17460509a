#pragma once

// The crash report written when the application dies from a fatal signal: "crash-log.json" in the
// "Analytics" folder of the user settings folder, echoed to the standard error stream, handed to
// the batching destination at the next start.
//
// The writer runs inside the signal's handling, where allocating, locking or building JSON could
// hang a process that crashed inside malloc. Everything but the signal's name, the backtrace and
// the running time is therefore prepared at start-up, and the writer only fills fixed buffers and
// calls open, write, backtrace and backtrace_symbols_fd.

#include <juce_core/juce_core.h>

#include <ctime>

namespace korvalund
{

// The user settings folder's "Analytics" folder.
juce::File getUserAnalyticsDirectory();

// The C library's description of the signal, or "Unknown error type" when it has none.
juce::String parseCrashHandlerData(void* signal);

} // namespace korvalund

namespace korvalund::analytics
{

// "crash-log.json" in the analytics folder.
juce::File getCrashLogFile();

// The crash record a crash log's text holds: its root object, or void when it holds none.
juce::var parseCrashRecord(const juce::String& text);

// The stack backtrace of the calling thread as the framework gives it.
juce::String getStackBacktrace();

// Gathers the metrics, the file's path and the record's fixed text, and creates the folder. Call
// on the message thread at start-up, before the crash handler can run; again to refresh them.
void prepareCrashLog();

// The crash handler's entry: the pointer-sized argument carries the signal number. Writes the
// record to the file and to the standard error stream; does nothing unless prepared.
void writeCrashLog(void* signal);

namespace detail
{
// Whole seconds from one monotonic time to a later one, truncated: 90.7 s is 90.
long long wholeSecondsBetween(const timespec& start, const timespec& end) noexcept;
} // namespace detail

namespace metrics
{
// "_app_version", "_os", "_os_version", "_device", "_cpu", "_resolution".
juce::var getCrashMetricsAsJson();
} // namespace metrics

} // namespace korvalund::analytics
