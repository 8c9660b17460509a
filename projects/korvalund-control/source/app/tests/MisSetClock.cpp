#include "MisSetClock.h"

#include <atomic>
#include <cstdint>

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

namespace misSetClock
{

std::atomic<std::int64_t> offsetSeconds { 0 };

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace misSetClock

// These take the place of the C library's in this test program; calls pass on to the ones that
// would have run (the sanitizer's or the C library's).
extern "C" int gettimeofday(struct timeval* __restrict time, void* __restrict zone) noexcept
{
    using GetTimeOfDay = int (*)(struct timeval*, void*);
    static const auto nextGetTimeOfDay = misSetClock::next<GetTimeOfDay>("gettimeofday");
    const auto result = nextGetTimeOfDay(time, zone);
    if (result == 0)
        time->tv_sec += static_cast<time_t>(misSetClock::offsetSeconds.load(std::memory_order_relaxed));
    return result;
}

extern "C" int clock_gettime(clockid_t clock, struct timespec* time) noexcept
{
    using ClockGetTime = int (*)(clockid_t, struct timespec*);
    static const auto nextClockGetTime = misSetClock::next<ClockGetTime>("clock_gettime");
    const auto result = nextClockGetTime(clock, time);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        time->tv_sec += static_cast<time_t>(misSetClock::offsetSeconds.load(std::memory_order_relaxed));
    return result;
}

namespace tamberly::test
{

MisSetClock::MisSetClock(std::chrono::seconds offset)
{
    misSetClock::offsetSeconds.store(offset.count());
}

MisSetClock::~MisSetClock()
{
    misSetClock::offsetSeconds.store(0);
}

} // namespace tamberly::test
