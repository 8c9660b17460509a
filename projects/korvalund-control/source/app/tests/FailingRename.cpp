#include "FailingRename.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>

namespace failingRename
{

// Set before the switch is turned on, read only while it is on.
std::string pathPart;
int error = 0;
std::atomic<bool> failing { false };
std::atomic<int> failures { 0 };

bool fails(const char* destination)
{
    if (! failing.load(std::memory_order_acquire) || destination == nullptr
        || std::string(destination).find(pathPart) == std::string::npos)
        return false;
    failures.fetch_add(1);
    errno = error;
    return true;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace failingRename

// These take the place of the C library's in this test program; calls pass on to the ones that
// would have run (the sanitizer's or the C library's).
extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const auto nextRename = failingRename::next<Rename>("rename");
    return failingRename::fails(to) ? -1 : nextRename(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) noexcept
{
    using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto nextRenameat2 = failingRename::next<Renameat2>("renameat2");
    return failingRename::fails(to) ? -1 : nextRenameat2(fromFolder, from, toFolder, to, flags);
}

namespace tamberly::test
{

FailingRename::FailingRename(std::string pathPart, int error)
{
    failingRename::pathPart = std::move(pathPart);
    failingRename::error = error;
    failingRename::failures = 0;
    failingRename::failing.store(true, std::memory_order_release);
}

FailingRename::~FailingRename()
{
    failingRename::failing.store(false, std::memory_order_release);
}

int FailingRename::getFailures() const
{
    return failingRename::failures.load();
}

} // namespace tamberly::test
