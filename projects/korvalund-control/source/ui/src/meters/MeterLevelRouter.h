#pragma once

// The one listener of a bus that hands meter updates to the meter level monitors on it: one walk
// over an update's readings, each reading handed to the monitors that watch its channel and are
// shown. Which monitors may be shown is kept from their components' notifications (each monitor's
// VisibilityWatcher), so an update costs what the meters on screen cost: a page of monitors not
// on screen costs nothing per update. A bus listener per monitor cost a call for every action and
// a scan of every update, and a walk up from every monitor's component at every update cost more
// than the delivery.
//
// One router per bus, made by the first monitor on it and gone with the last. Message thread
// only.

#include "meters/OneRouterPerBus.h"
#include "ui/meters/MeterLevelMonitor.h"

#include "model/actions/InputActions.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "vov/MeterLevel.h"

#include <memory>
#include <vector>

namespace tamberly
{

class MeterLevelRouter final : public OneRouterPerBus<MeterLevelRouter>
{
public:
    using OneRouterPerBus::OneRouterPerBus;
    using TakenAction = actions::UpdateMeterLevels;

    void add(MeterLevelMonitor& monitor);
    // Also while an update is being delivered: a monitor that goes is not called again.
    void remove(MeterLevelMonitor& monitor);
    // The channels whose readings the monitor takes, in place of those it watched.
    void watch(MeterLevelMonitor& monitor, std::vector<vov::SourceOrDestinationId> channels);
    // A monitor's component may have been shown or hidden: the next update asks again.
    void visibilityMayHaveChanged() noexcept { candidatesStale = true; }

    void handleAction(const korvalund::Action& action) override;

private:
    struct Watch
    {
        vov::SourceOrDestinationId channel;
        MeterLevelMonitor* monitor;
    };

    void deliver(const std::vector<vov::MeterLevel>& readings);
    void forget(const MeterLevelMonitor& monitor);
    void findCandidates();

    // In order of registration; a monitor that leaves during a delivery leaves a null behind
    // until the delivery ends.
    std::vector<MeterLevelMonitor*> monitors;
    // Sorted by channel.
    std::vector<Watch> watches;
    // What an update walks: the monitors that may be shown, in order of registration, and their
    // watches, sorted by channel. Found again at the update after any monitor came, went,
    // changed its channels or may have changed its visibility; until then a monitor that leaves
    // during a delivery leaves a null monitor behind.
    struct Candidate
    {
        MeterLevelMonitor* monitor;
        // Its place in candidateTops.
        std::size_t top;
    };
    std::vector<Candidate> candidates;
    std::vector<Watch> candidateWatches;
    // The tops of the candidates' trees, each once, a null one for the monitors shown by no
    // component. Whether a top is on the desktop is told by no notification, so it is asked at
    // every update: once per window, not through each monitor's watcher (a cold object each).
    std::vector<const juce::Component*> candidateTops;
    std::vector<bool> topIsShown;
    bool candidatesStale = true;
    // The watches of each reading by its place in the last update: a device sends its channels in
    // the same order every time, and a search per reading cost a third of the delivery.
    struct Found
    {
        vov::SourceOrDestinationId channel;
        std::size_t first = 0;
        std::size_t end = 0;
        bool known = false;
    };
    std::vector<Found> foundByPlace;
    bool delivering = false;
};

} // namespace tamberly
