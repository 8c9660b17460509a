#include "FailingClose.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace
{

// Set before the switch is turned on, read only while it is on.
std::string failingPathPart;
std::atomic<bool> failing { false };
std::atomic<int> failures { 0 };

using Close = int (*)(int);

Close nextClose()
{
    static const auto next = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
    return next;
}

bool isFailingFile(int descriptor)
{
    char path[PATH_MAX];
    const auto link = "/proc/self/fd/" + std::to_string(descriptor);
    const auto length = ::readlink(link.c_str(), path, sizeof(path) - 1);
    return length > 0 && std::string(path, static_cast<std::size_t>(length)).find(failingPathPart) != std::string::npos;
}

} // namespace

// Takes the place of the C library's close in this test program; calls pass on to the one that
// would have run (the sanitizer's or the C library's).
extern "C" int close(int descriptor) noexcept
{
    if (! failing.load(std::memory_order_acquire) || ! isFailingFile(descriptor))
        return nextClose()(descriptor);
    nextClose()(descriptor);
    failures.fetch_add(1);
    errno = EIO;
    return -1;
}

namespace tamberly::test
{

FailingClose::FailingClose(std::string pathPart)
{
    failingPathPart = std::move(pathPart);
    failures = 0;
    failing.store(true, std::memory_order_release);
}

FailingClose::~FailingClose()
{
    failing.store(false, std::memory_order_release);
}

int FailingClose::getFailures() const
{
    return failures.load();
}

} // namespace tamberly::test
