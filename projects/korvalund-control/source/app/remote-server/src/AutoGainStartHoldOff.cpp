#include "app/remote/AutoGainStartHoldOff.h"

namespace tamberly
{

AutoGainStartHoldOff::AutoGainStartHoldOff(std::function<void(vov::SourceId)> disable,
    std::function<void(vov::SourceId, std::uint64_t)> restore, MakeCountdown makeCountdown)
    : disable(std::move(disable))
    , restore(std::move(restore))
    , makeCountdown(std::move(makeCountdown))
{
}

// The countdowns go with the entries, so none fires into a hold-off that is gone.
AutoGainStartHoldOff::~AutoGainStartHoldOff() = default;

void AutoGainStartHoldOff::phantomPowerChanged(vov::SourceId source, std::uint64_t generation)
{
    disable(source);
    auto& entry = entries[source];
    entry.generation = generation;
    if (entry.countdown == nullptr)
        entry.countdown = makeCountdown(
            [this, source]
            {
                // The entry stays: the next change restarts the same countdown.
                restore(source, entries.at(source).generation);
            });
    entry.countdown->restart(holdOff);
}

} // namespace tamberly
