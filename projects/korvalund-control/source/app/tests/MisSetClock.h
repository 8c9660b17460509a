#pragma once

// While it lives, the time of day this process reads (gettimeofday, and clock_gettime for the
// real-time clock) is off by the offset given, as on a machine whose clock is set wrong or whose
// battery ran flat. Timers and waits keep to the monotonic clock, which goes on untouched. One at
// a time.

#include <chrono>

namespace tamberly::test
{

class MisSetClock
{
public:
    explicit MisSetClock(std::chrono::seconds offset);
    ~MisSetClock();

    MisSetClock(const MisSetClock&) = delete;
    MisSetClock& operator=(const MisSetClock&) = delete;
};

} // namespace tamberly::test
