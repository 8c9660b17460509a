// An exception that nothing catches ends a benchmark program with a one-line message from the
// standard library and no hint of where it was thrown; a rare one cannot be run again to find out.
// This prints the exception and the stack of the thread that threw it (still whole: the runtime
// calls the handler before unwinding, as no handler was found) on the standard error stream.
// Addresses read `program(+offset)`: `addr2line -Cfe program offset` names the line.

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

namespace
{

void reportAndAbort()
{
    char threadName[32] = "?";
    pthread_getname_np(pthread_self(), threadName, sizeof threadName);
    const char* type = "none";
    if (const auto* thrown = abi::__cxa_current_exception_type())
    {
        int status = 0;
        const char* demangled = abi::__cxa_demangle(thrown->name(), nullptr, nullptr, &status);
        type = demangled != nullptr ? demangled : thrown->name();
    }
    const char* what = "";
    if (const auto current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            what = exception.what();
        }
        catch (...)
        {
        }
    }
    std::fprintf(stderr, "terminate on thread \"%s\": uncaught %s (%s); stack:\n", threadName, type, what);
    std::fflush(stderr);
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
    std::abort();
}

[[maybe_unused]] const auto installed = std::set_terminate(reportAndAbort);

} // namespace
