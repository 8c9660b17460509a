#pragma once

// A thread that calls a callback periodically: first one period after start(), then one
// period after each wake-up, so the schedule drifts by the wake-up latency but not by the
// callback's run time. The callback runs on the timer thread. Owned by one owner.

#include "utils/Thread.h"

#include <chrono>
#include <functional>
#include <string>

namespace utils
{

class TimerThread
{
public:
    explicit TimerThread(std::string name = {});

    // Stops and joins a previous run first.
    void start(const std::chrono::duration<double>& period, const std::function<void()>& callback);

    // Ends a wait at once. Called from the callback it only asks the thread to end.
    void stop() { thread.stop(); }

private:
    Thread thread;
};

} // namespace utils
