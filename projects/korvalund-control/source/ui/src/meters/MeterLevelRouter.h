#pragma once

// The one listener of a bus that hands meter updates to the meter level monitors on it: one walk
// over an update's readings, each reading handed to the monitors that watch its channel and are
// shown. A page of monitors not on screen then costs one visibility check each per update; a
// bus listener per monitor cost a call for every action and a scan of every update.
//
// One router per bus, made by the first monitor on it and gone with the last. Message thread
// only.

#include "ui/meters/MeterLevelMonitor.h"

#include "korvalund/actions/ActionDispatcher.h"
#include "vov/MeterLevel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tamberly
{

// Whether components are visible up to their window (as isVisibleUpToItsWindow answers) at one
// moment, each parent asked once: the meters of a page share most of their parents, and walking
// each meter up to its window at every update cost more than handing it its readings. The answers
// are forgotten before anything can change them (before a callback runs).
//
// An open-addressing table whose entries count as empty unless stamped with the current round:
// forgetting is a new round, so an update allocates nothing and frees nothing (a node-based map
// spent most of the router's time freeing its nodes).
class VisibilityMemo
{
public:
    bool isVisibleUpToItsWindow(const juce::Component& component);
    void forget();

private:
    struct Entry
    {
        const juce::Component* component = nullptr;
        std::uint32_t round = 0;
        bool visible = false;
    };

    Entry& slotFor(const juce::Component* component);
    void remember(const juce::Component* component, bool visible);
    void grow();

    std::vector<Entry> table = std::vector<Entry>(64);
    std::size_t used = 0;
    std::uint32_t round = 1;
    std::vector<const juce::Component*> walked;
};

class MeterLevelRouter final : public korvalund::ActionDispatcher::Listener,
                               public std::enable_shared_from_this<MeterLevelRouter>
{
public:
    // The router of the bus the dispatcher is a handle of, made when there is none.
    static std::shared_ptr<MeterLevelRouter> of(const korvalund::ActionDispatcher& dispatcher);

    explicit MeterLevelRouter(const korvalund::ActionDispatcher& dispatcher);
    ~MeterLevelRouter() override;

    MeterLevelRouter(const MeterLevelRouter&) = delete;
    MeterLevelRouter& operator=(const MeterLevelRouter&) = delete;

    void add(MeterLevelMonitor& monitor);
    // Also while an update is being delivered: a monitor that goes is not called again.
    void remove(MeterLevelMonitor& monitor);
    // The channels whose readings the monitor takes, in place of those it watched.
    void watch(MeterLevelMonitor& monitor, std::vector<vov::SourceOrDestinationId> channels);

    void handleAction(const korvalund::Action& action) override;

private:
    struct Watch
    {
        vov::SourceOrDestinationId channel;
        MeterLevelMonitor* monitor;
    };

    void deliver(const std::vector<vov::MeterLevel>& readings);
    void forget(const MeterLevelMonitor& monitor);

    korvalund::ActionDispatcher dispatcher;
    // In order of registration; a monitor that leaves during a delivery leaves a null behind
    // until the delivery ends.
    std::vector<MeterLevelMonitor*> monitors;
    // Sorted by channel.
    std::vector<Watch> watches;
    bool delivering = false;
    VisibilityMemo visibility;
};

} // namespace tamberly
