#pragma once

// A restartable countdown that calls its function once it has run out, and the seam through
// which the server makes its countdowns: tests move time by hand. Message thread: the countdowns
// run and fire there.

#include <chrono>
#include <functional>
#include <memory>

namespace tamberly
{

class Countdown
{
public:
    virtual ~Countdown() = default;
    // Starts again from the delay; a countdown that ran out may be restarted.
    virtual void restart(std::chrono::duration<double> delay) = 0;
};

using MakeCountdown = std::function<std::unique_ptr<Countdown>(std::function<void()> expired)>;

// Countdowns on the message thread's timers.
MakeCountdown messageThreadCountdowns();

} // namespace tamberly
