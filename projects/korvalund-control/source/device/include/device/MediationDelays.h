#pragma once

// How the device mediation waits: a settle time before a read-back, a retry, a long
// update time-out. Behind this seam tests fire a delay when they choose, without the time
// passing. Message thread only: delays are scheduled, fire and are cancelled there.

#include <chrono>
#include <functional>
#include <memory>

namespace tamberly
{

class MediationDelays
{
public:
    // Cancels its delay when destroyed: the task never runs afterwards.
    class Pending
    {
    public:
        virtual ~Pending() = default;
    };

    virtual ~MediationDelays() = default;

    // Runs the task once the delay has passed, unless the returned handle went first.
    [[nodiscard]] virtual std::unique_ptr<Pending> schedule(std::chrono::milliseconds delay, std::function<void()> task)
        = 0;
};

// Real time, on the message thread.
std::unique_ptr<MediationDelays> makeMessageThreadDelays();

} // namespace tamberly
