/*
 * Hands the readings of each meter update to the monitors that watch their channels. handleAction
 * passes them to deliver, which rebuilds the candidate lists if they are stale, gathers the
 * readings in each shown monitor's own buffer, and only then calls take on the monitors. Monitors
 * that come, go, change channels or may have changed visibility mark the candidates stale, so the
 * rebuilding waits for the next update. Callbacks may change the lists during a delivery, which is
 * why removal works in two ways.
 */
#include "meters/MeterLevelRouter.h"

#include "meters/VisibilityWatcher.h"
#include "ui/meters/MeterRefreshDriver.h"

#include "korvalund/platform/ThreadCheck.h"

#include <algorithm>

namespace tamberly
{

void MeterLevelRouter::add(MeterLevelMonitor& monitor)
{
    monitor.takesUpdate = false;
    monitors.push_back(&monitor);
    candidatesStale = true;
}

void MeterLevelRouter::remove(MeterLevelMonitor& monitor)
{
    forget(monitor);
    if (delivering)
    {
        // Emptied in place, as deliver walks the candidates by position and an erased entry would
        // make it skip one. candidateWatches may keep the old pointer: it is read only before the
        // callbacks, and is rebuilt before the next update.
        std::replace(monitors.begin(), monitors.end(), &monitor, static_cast<MeterLevelMonitor*>(nullptr));
        for (auto& candidate : candidates)
            if (candidate.monitor == &monitor)
                candidate.monitor = nullptr;
    }
    else
    {
        monitors.erase(std::remove(monitors.begin(), monitors.end(), &monitor), monitors.end());
    }
}

void MeterLevelRouter::forget(const MeterLevelMonitor& monitor)
{
    watches.erase(std::remove_if(watches.begin(), watches.end(),
                      [&monitor](const Watch& entry) { return entry.monitor == &monitor; }),
        watches.end());
    candidatesStale = true;
}

void MeterLevelRouter::findCandidates()
{
    candidates.clear();
    candidateTops.clear();
    for (auto* monitor : monitors)
    {
        if (monitor == nullptr || ! monitor->mayBeShown())
            continue;
        const auto* top = monitor->viewer != nullptr ? monitor->viewer->getTop() : nullptr;
        // Monitors with the same top share an entry: two in window W followed by one without a
        // viewer give the tops { W, null } and the places 0, 0 and 1.
        auto place = std::find(candidateTops.begin(), candidateTops.end(), top);
        if (place == candidateTops.end())
            place = candidateTops.insert(candidateTops.end(), top);
        candidates.push_back({ monitor, static_cast<std::size_t>(place - candidateTops.begin()) });
    }
    candidateWatches.clear();
    // Filtering keeps the order by channel that the binary search in deliver needs.
    for (const auto& entry : watches)
        if (entry.monitor->mayBeShown())
            candidateWatches.push_back(entry);
    // Its ranges are indexes into candidateWatches, so a new list makes them all void.
    foundByPlace.clear();
    candidatesStale = false;
}

void MeterLevelRouter::watch(MeterLevelMonitor& monitor, std::vector<vov::SourceOrDestinationId> channels)
{
    forget(monitor);
    // A channel named twice is still taken once per reading.
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    for (const auto& channel : channels)
    {
        // Goes in behind entries of the same channel, so the list stays sorted and equal channels
        // lie side by side for deliver.
        const auto position = std::upper_bound(watches.begin(), watches.end(), channel,
            [](const vov::SourceOrDestinationId& wanted, const Watch& entry) { return wanted < entry.channel; });
        watches.insert(position, { channel, &monitor });
    }
    candidatesStale = true;
}

void MeterLevelRouter::handleAction(const korvalund::Action& action)
{
    if (const auto* update = action.to<TakenAction>())
    {
        deliver(update->levels);
        // Follows the delivery, so the refresh finds the new levels. Being static, it needs no
        // router, which a callback may have ended by now.
        MeterRefreshDriver::levelsArrived();
    }
}

void MeterLevelRouter::deliver(const std::vector<vov::MeterLevel>& readings)
{
    KC_ASSERT_MESSAGE_THREAD();
    // A monitor's callback may destroy the last other monitor, and with it this router.
    const auto keepAlive = shared_from_this();
    delivering = true;
    // Also when a callback throws: the monitors that left go from the list.
    const struct Delivery
    {
        // Declared after keepAlive and so destroyed before it, while the router still exists.
        MeterLevelRouter& router;
        ~Delivery()
        {
            router.delivering = false;
            auto& list = router.monitors;
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            std::erase_if(router.candidates, [](const Candidate& candidate) { return candidate.monitor == nullptr; });
        }
    } delivery { *this };

    if (candidatesStale)
        findCandidates();
    // No callback runs until every monitor has been asked: one set of answers holds for all. A
    // candidate is visible up to its top (or shown by no component): it is shown while that top
    // is on the desktop.
    topIsShown.resize(candidateTops.size());
    for (std::size_t i = 0; i < candidateTops.size(); ++i)
        topIsShown[i] = candidateTops[i] == nullptr || candidateTops[i]->isOnDesktop();
    for (const auto& candidate : candidates)
    {
        candidate.monitor->takesUpdate = topIsShown[candidate.top];
        candidate.monitor->readingsOfUpdate.clear();
    }
    foundByPlace.resize(readings.size());
    for (std::size_t place = 0; place < readings.size(); ++place)
    {
        const auto& reading = readings[place];
        auto& found = foundByPlace[place];
        if (! found.known || ! (found.channel == reading.channel))
        {
            // With watches on channels A, B, B, D, a reading of B gives the range 1 to 3, end
            // excluded, and one of C gives 3 to 3. The empty range is stored as well, so an
            // unwatched channel in the same place is not searched again either.
            const auto first = std::lower_bound(candidateWatches.begin(), candidateWatches.end(), reading.channel,
                [](const Watch& entry, const vov::SourceOrDestinationId& wanted) { return entry.channel < wanted; });
            auto end = first;
            while (end != candidateWatches.end() && end->channel == reading.channel)
                ++end;
            found = { reading.channel, static_cast<std::size_t>(first - candidateWatches.begin()),
                static_cast<std::size_t>(end - candidateWatches.begin()), true };
        }
        for (auto index = found.first; index < found.end; ++index)
        {
            auto& entry = candidateWatches[index];
            if (entry.monitor->takesUpdate)
                entry.monitor->readingsOfUpdate.push_back(reading.level);
        }
    }
    // By position: a callback may add monitors (they take the next update) or remove some.
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        auto* monitor = candidates[i].monitor;
        if (monitor == nullptr || ! monitor->takesUpdate)
            continue;
        // Cleared before take, whose callback may destroy the monitor; the monitor is not touched
        // afterwards.
        monitor->takesUpdate = false;
        monitor->take(monitor->readingsOfUpdate);
    }
}

} // namespace tamberly
