/*
 * Stores two kinds of monitor switching in value trees and answers questions about their groups.
 * The static kind maps each group to output ids and keeps an enabled flag; the dynamic kind maps
 * each group to entries of output, source and trim, and works out from its groups whether it is
 * enabled. Both pass through writeGroups and readGroups, which handle the group nodes and leave
 * each entry to a function given by the caller. The last function uses the dynamic groups to
 * filter a list of outputs.
 */
#include "model/MonitorSwitching.h"

#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "vov/StoredNumber.h"
#include "vov/VariantConverters.h"

#include <algorithm>

namespace tamberly
{

namespace
{

namespace common = commonTreeConstants;
namespace dynamicSwitching = dynamicMonitorSwitchingTreeConstants;
namespace staticSwitching = staticMonitorSwitchingTreeConstants;

using GroupConverter = juce::VariantConverter<vov::MonitorGroup>;
using DestinationConverter = juce::VariantConverter<vov::DestinationId>;
using SourceConverter = juce::VariantConverter<vov::SourceId>;

// One "MonitorGroup" child per group, in group order, each with one child per output.
template <typename Entry, typename WriteEntry>
void writeGroups(
    juce::ValueTree& node, const std::map<vov::MonitorGroup, std::vector<Entry>>& groups, WriteEntry writeEntry)
{
    for (const auto& [group, entries] : groups)
    {
        // A group without entries still gets a node, and readGroups turns that into an empty
        // vector. The difference between an empty and an absent group thus survives storage, which
        // DynamicMonitorSwitching::getDisplayNameFor depends on.
        juce::ValueTree groupNode(common::monitorGroupType);
        groupNode.setProperty(common::groupName, GroupConverter::toVar(group), nullptr);
        for (const auto& entry : entries)
            groupNode.appendChild(writeEntry(entry), nullptr);
        node.appendChild(groupNode, nullptr);
    }
}

// Children are read in order whatever their type; a group name that occurs again is ignored.
template <typename Entry, typename ReadEntry>
std::map<vov::MonitorGroup, std::vector<Entry>> readGroups(const juce::ValueTree& node, ReadEntry readEntry)
{
    std::map<vov::MonitorGroup, std::vector<Entry>> groups;
    for (const auto& groupNode : node)
    {
        // An entry the reader rejects is left out while its neighbours stay in order; a group
        // whose entries are all rejected is still added, empty.
        std::vector<Entry> entries;
        for (const auto& entryNode : groupNode)
            if (const std::optional<Entry> entry = readEntry(entryNode))
                entries.push_back(*entry);
        // emplace does not overwrite an existing key, so of two nodes with the same group the
        // first one's entries remain.
        groups.emplace(GroupConverter::fromVar(groupNode[common::groupName]), std::move(entries));
    }
    return groups;
}

} // namespace

juce::ValueTree StaticMonitorSwitching::toValueTree() const
{
    juce::ValueTree node(staticSwitching::monitorSwitchingTreeType);
    node.setProperty(staticSwitching::isEnabled, enabled, nullptr);
    node.setProperty(common::activeGroup, GroupConverter::toVar(activeGroup), nullptr);
    writeGroups(node, groups,
        [](const vov::DestinationId& id)
        {
            juce::ValueTree channel(common::monitorChannelType);
            channel.setProperty(common::outputId, DestinationConverter::toVar(id), nullptr);
            return channel;
        });
    return node;
}

// A node of another type gives an empty optional. In a node of the right type, a missing enabled
// flag falls back to off.
std::optional<StaticMonitorSwitching> StaticMonitorSwitching::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasType(staticSwitching::monitorSwitchingTreeType))
        return std::nullopt;
    StaticMonitorSwitching switching;
    switching.enabled = vov::storedNumber::toBoolOr(node[staticSwitching::isEnabled], false);
    switching.activeGroup = GroupConverter::fromVar(node[common::activeGroup]);
    switching.groups = readGroups<vov::DestinationId>(node,
        [](const juce::ValueTree& channel)
        {
            // A missing output reads as destination 0, as the converter reads any other var.
            return std::optional(DestinationConverter::fromVar(channel.getProperty(common::outputId, 0)));
        });
    return switching;
}

// Groups are searched in map order, so an output listed in several groups is reported for the
// first one only.
std::optional<vov::MonitorGroup> StaticMonitorSwitching::findMonitorGroup(
    const vov::DestinationId& id, const Groups& groups)
{
    for (const auto& [group, outputs] : groups)
        if (std::find(outputs.begin(), outputs.end(), id) != outputs.end())
            return group;
    return std::nullopt;
}

// The static kind has no name for the second alternate group and returns empty text for it.
juce::String StaticMonitorSwitching::getDisplayNameFor(vov::MonitorGroup group)
{
    switch (group)
    {
        case vov::MonitorGroup::main:
            return "Main";
        case vov::MonitorGroup::alternate:
            return "Alt";
        case vov::MonitorGroup::alternate2:
            break;
    }
    return {};
}

// The main group does not count: switching is on once either alternate group has at least one
// entry. With two entries in main and an empty alternate group the result is false.
bool DynamicMonitorSwitching::isEnabled() const
{
    const auto hasEntries = [this](vov::MonitorGroup group)
    {
        // find is used so that asking about an absent group does not add it; operator[] would, and
        // could not be called on a const map.
        const auto found = groups.find(group);
        return found != groups.end() && ! found->second.empty();
    };
    return hasEntries(vov::MonitorGroup::alternate) || hasEntries(vov::MonitorGroup::alternate2);
}

juce::ValueTree DynamicMonitorSwitching::toValueTree() const
{
    juce::ValueTree node(dynamicSwitching::monitorSwitchingTreeType);
    node.setProperty(common::activeGroup, GroupConverter::toVar(activeGroup), nullptr);
    writeGroups(node, groups, &monitorGroupEntryToValueTree);
    return node;
}

std::optional<DynamicMonitorSwitching> DynamicMonitorSwitching::fromValueTree(const juce::ValueTree& node)
{
    if (! node.hasType(dynamicSwitching::monitorSwitchingTreeType))
        return std::nullopt;
    DynamicMonitorSwitching switching;
    switching.activeGroup = GroupConverter::fromVar(node[common::activeGroup]);
    // The entry type must be spelled out, because it occurs only in the return type of readGroups
    // and cannot be deduced from the arguments.
    switching.groups = readGroups<vov::MonitorGroupEntry>(node, &monitorGroupEntryFromValueTree);
    return switching;
}

juce::ValueTree DynamicMonitorSwitching::monitorGroupEntryToValueTree(const vov::MonitorGroupEntry& entry)
{
    juce::ValueTree node(common::monitorChannelType);
    node.setProperty(common::outputId, DestinationConverter::toVar(entry.destinationId), nullptr);
    node.setProperty(dynamicSwitching::routingSource, SourceConverter::toVar(entry.sourceId), nullptr);
    node.setProperty(dynamicSwitching::trim, storedLevel::toVar(entry.trim), nullptr);
    return node;
}

// Only a child of another type is rejected. A missing output or source becomes the invalid id, and
// a trim that cannot be read becomes level 1.0, so the entry keeps its place in the group.
std::optional<vov::MonitorGroupEntry> DynamicMonitorSwitching::monitorGroupEntryFromValueTree(
    const juce::ValueTree& node)
{
    if (! node.hasType(common::monitorChannelType))
        return std::nullopt;
    // The property is checked first because converting a missing one would give destination 0,
    // which could not be told from a stored 0.
    const auto destination = node.hasProperty(common::outputId) ? DestinationConverter::fromVar(node[common::outputId])
                                                                : vov::DestinationId::invalid;
    const auto source = node.hasProperty(dynamicSwitching::routingSource)
        ? SourceConverter::fromVar(node[dynamicSwitching::routingSource])
        : vov::SourceId::invalid;
    return vov::MonitorGroupEntry { destination, source,
        storedLevel::fromVar(node[dynamicSwitching::trim]).value_or(utils::Level(1.0f)) };
}

// Returns a set since one output may belong to several groups at once. The two membership tests
// below build on this search.
std::set<vov::MonitorGroup> DynamicMonitorSwitching::findMonitorGroupsContaining(const vov::DestinationId& id) const
{
    std::set<vov::MonitorGroup> found;
    for (const auto& [group, entries] : groups)
        if (std::any_of(entries.begin(), entries.end(), [&id](const auto& entry) { return entry.destinationId == id; }))
            found.insert(group);
    return found;
}

bool DynamicMonitorSwitching::isInAnyMonitorGroup(const vov::DestinationId& id) const
{
    return ! findMonitorGroupsContaining(id).empty();
}

bool DynamicMonitorSwitching::isInMonitorGroup(const vov::MonitorGroup& group, const vov::DestinationId& id) const
{
    return findMonitorGroupsContaining(id).count(group) > 0;
}

juce::String DynamicMonitorSwitching::getDisplayNameFor(vov::MonitorGroup group) const
{
    switch (group)
    {
        case vov::MonitorGroup::main:
            return "Main";
        case vov::MonitorGroup::alternate:
            // Presence of the key decides, not its contents. With an empty second alternate group
            // the first is called "Alt 1"; after withEmptyGroupsRemoved the same group is called
            // "Alt".
            return groups.count(vov::MonitorGroup::alternate2) > 0 ? "Alt 1" : "Alt";
        case vov::MonitorGroup::alternate2:
            return "Alt 2";
    }
    return {};
}

// Builds a new map and leaves the argument alone. The active group can be among those removed, in
// which case getActiveEntries returns an empty list for a switching that holds the result.
DynamicMonitorSwitching::Groups DynamicMonitorSwitching::withEmptyGroupsRemoved(const Groups& groups)
{
    Groups result;
    for (const auto& [group, entries] : groups)
        if (! entries.empty())
            result.emplace(group, entries);
    return result;
}

// Returns a copy, so changing it does not alter the group.
std::vector<vov::MonitorGroupEntry> DynamicMonitorSwitching::getActiveEntries() const
{
    const auto found = groups.find(activeGroup);
    return found == groups.end() ? std::vector<vov::MonitorGroupEntry> {} : found->second;
}

// Drops outputs that are in any group and keeps the rest in order. A pair with one side in a group
// shrinks to a mono output for the free side: if the left of a pair is grouped, only its right is
// added.
juce::Array<OutputChannel> withMonitorGroupChannelsRemoved(
    const juce::Array<OutputChannel>& outputs, const DynamicMonitorSwitching& switching)
{
    juce::Array<OutputChannel> result;
    for (const auto& output : outputs)
    {
        const auto* pair = std::get_if<StereoOutputChannel>(&output);
        if (pair == nullptr)
        {
            // The output is mono here, so getMainId gives its only id.
            if (! switching.isInAnyMonitorGroup(getMainId(output)))
                result.add(output);
            continue;
        }
        const auto leftInGroup = switching.isInAnyMonitorGroup(pair->left.id);
        const auto rightInGroup = switching.isInAnyMonitorGroup(pair->right.id);
        if (! leftInGroup && ! rightInGroup)
            result.add(output);
        else if (! leftInGroup)
            result.add(pair->left);
        else if (! rightInGroup)
            result.add(pair->right);
    }
    return result;
}

} // namespace tamberly
