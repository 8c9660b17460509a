#pragma once

// Time that moves only when the test says so, behind the server's countdown seam: each countdown
// fires once the clock reaches its deadline. Message thread, as the countdowns are.

#include "app/remote/Countdown.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace remoteServerTestSupport
{

class ManualClock
{
public:
    class Countdown final : public tamberly::Countdown
    {
    public:
        Countdown(ManualClock& clock, std::function<void()> expired)
            : clock(clock)
            , expired(std::move(expired))
        {
            clock.countdowns.push_back(this);
        }
        ~Countdown() override { std::erase(clock.countdowns, this); }

        void restart(std::chrono::duration<double> delay) override { deadline = clock.now + delay; }

        ManualClock& clock;
        std::function<void()> expired;
        std::optional<std::chrono::duration<double>> deadline;
    };

    tamberly::MakeCountdown makeCountdown()
    {
        return [this](std::function<void()> expired) { return std::make_unique<Countdown>(*this, std::move(expired)); };
    }

    void advanceTo(std::chrono::duration<double> time)
    {
        now = time;
        // A countdown's function may destroy countdowns, its own among them: each runs from a
        // copy, and only countdowns that still exist are looked at.
        for (auto* countdown : std::vector(countdowns))
            if (std::find(countdowns.begin(), countdowns.end(), countdown) != countdowns.end() && countdown->deadline
                && *countdown->deadline <= now)
            {
                countdown->deadline.reset();
                const auto expiredNow = countdown->expired;
                expiredNow();
            }
    }

    std::size_t size() const { return countdowns.size(); }

private:
    std::chrono::duration<double> now { 0.0 };
    std::vector<Countdown*> countdowns;
};

} // namespace remoteServerTestSupport
