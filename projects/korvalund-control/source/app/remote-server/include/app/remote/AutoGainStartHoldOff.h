#pragma once

// The phone may not start an input's auto gain from a change of that input's phantom power until
// three seconds after the last such change: the preamp settles meanwhile, and a measurement
// taken then would set the wrong gain. One countdown per input, restarted by every change, kept
// for the owner's lifetime. Message thread: the countdowns run and fire there.

#include "app/remote/Countdown.h"

#include "vov/Identifiers.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tamberly
{

class AutoGainStartHoldOff
{
public:
    static constexpr std::chrono::duration<double> holdOff { 3.0 };

    // `disable` takes the start away from the phone; `restore` gives the input back what the
    // model now allows, given the device generation of the input's last change.
    AutoGainStartHoldOff(std::function<void(vov::SourceId)> disable,
        std::function<void(vov::SourceId, std::uint64_t generation)> restore, MakeCountdown makeCountdown);
    ~AutoGainStartHoldOff();
    AutoGainStartHoldOff(const AutoGainStartHoldOff&) = delete;
    AutoGainStartHoldOff& operator=(const AutoGainStartHoldOff&) = delete;

    // The phantom power of the input changed on the device of this generation.
    void phantomPowerChanged(vov::SourceId source, std::uint64_t generation);

private:
    struct Entry
    {
        std::unique_ptr<Countdown> countdown;
        std::uint64_t generation = 0;
    };

    std::function<void(vov::SourceId)> disable;
    std::function<void(vov::SourceId, std::uint64_t)> restore;
    MakeCountdown makeCountdown;
    std::map<vov::SourceId, Entry> entries;
};

} // namespace tamberly
