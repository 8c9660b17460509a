/*
 * Assertions that log a failure with the given location and then stop in the debugger if one is
 * attached; otherwise execution carries on. Exceptions from reading the process status or from
 * logging are swallowed, as the functions are noexcept.
 */
#include "utils/Debug.h"

#include <csignal>
#include <fstream>
#include <string>

namespace utils
{

namespace
{
bool isDebuggerAttached() noexcept
{
    try
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        // The kernel writes "TracerPid:", a tab and the tracer's process id, 0 for none. The label
        // is 10 characters long and stoi skips the tab.
        while (std::getline(status, line))
            if (line.rfind("TracerPid:", 0) == 0)
                return std::stoi(line.substr(10)) != 0;
    }
    catch (...)
    {
    }
    return false;
}

void fail(source_location location) noexcept
{
    try
    {
        log::error("utils", "Assertion failed", location);
    }
    catch (...)
    {
    }
    debugBreak();
}
} // namespace

void debugBreak() noexcept
{
    // Without a tracer SIGTRAP would end the process.
    if (isDebuggerAttached())
        std::raise(SIGTRAP);
}

void assertTrue(bool condition, source_location location) noexcept
{
    if (! condition)
        fail(location);
}

void assertFalse(bool condition, source_location location) noexcept
{
    if (condition)
        fail(location);
}

} // namespace utils
