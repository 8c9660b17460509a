#pragma once

// Alternate monitor switching: up to three monitor groups of outputs, one of them active. A
// device has fixed groups (static) or groups that the user edits (dynamic), never both.

#include "model/OutputChannel.h"

#include "vov/MonitorGroup.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tamberly
{

struct StaticMonitorSwitching
{
    using Groups = std::map<vov::MonitorGroup, std::vector<vov::DestinationId>>;

    bool isEnabled() const noexcept { return enabled; }

    juce::ValueTree toValueTree() const;
    // Empty unless the node is a "StaticMonitorSwitching"; the first group of a name wins.
    static std::optional<StaticMonitorSwitching> fromValueTree(const juce::ValueTree& node);

    // The first group, in group order, that holds the output.
    static std::optional<vov::MonitorGroup> findMonitorGroup(const vov::DestinationId& id, const Groups& groups);
    // "Main", "Alt", and empty text for the second alternate, which fixed groups never show.
    static juce::String getDisplayNameFor(vov::MonitorGroup group);

    friend bool operator==(const StaticMonitorSwitching&, const StaticMonitorSwitching&) = default;

    bool enabled = false;
    vov::MonitorGroup activeGroup = vov::MonitorGroup::main;
    Groups groups;
};

struct DynamicMonitorSwitching
{
    using Groups = std::map<vov::MonitorGroup, std::vector<vov::MonitorGroupEntry>>;

    // On when an alternate group has outputs; the main group does not count.
    bool isEnabled() const;

    juce::ValueTree toValueTree() const;
    // Empty unless the node is a "MonitorSwitching"; the first group of a name wins.
    static std::optional<DynamicMonitorSwitching> fromValueTree(const juce::ValueTree& node);

    // A "MonitorChannel": the output, the source routed to it ("-" for none) and the trim.
    static juce::ValueTree monitorGroupEntryToValueTree(const vov::MonitorGroupEntry& entry);
    // Empty unless the node is a "MonitorChannel"; a missing output or source is unset, a
    // missing trim is 0 dB.
    static std::optional<vov::MonitorGroupEntry> monitorGroupEntryFromValueTree(const juce::ValueTree& node);

    std::set<vov::MonitorGroup> findMonitorGroupsContaining(const vov::DestinationId& id) const;
    bool isInAnyMonitorGroup(const vov::DestinationId& id) const;
    bool isInMonitorGroup(const vov::MonitorGroup& group, const vov::DestinationId& id) const;

    // "Main"; the first alternate is "Alt 1" when a second alternate group exists (even an
    // empty one), else "Alt"; the second alternate is "Alt 2".
    juce::String getDisplayNameFor(vov::MonitorGroup group) const;

    static Groups withEmptyGroupsRemoved(const Groups& groups);
    // The active group's entries; none when the active group has no entry in the map.
    std::vector<vov::MonitorGroupEntry> getActiveEntries() const;

    friend bool operator==(const DynamicMonitorSwitching&, const DynamicMonitorSwitching&) = default;

    vov::MonitorGroup activeGroup = vov::MonitorGroup::main;
    Groups groups;
};

// The outputs that no monitor group holds, in order. A pair with one half in a group is
// replaced by its other half; a pair with both halves in groups is dropped.
juce::Array<OutputChannel> withMonitorGroupChannelsRemoved(
    const juce::Array<OutputChannel>& outputs, const DynamicMonitorSwitching& switching);

} // namespace tamberly
