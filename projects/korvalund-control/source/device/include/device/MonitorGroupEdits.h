#pragma once

// Edits of the monitor groups that a user builds (dynamic monitor switching): the pure operations
// on one group's entry list that the action handling applies between reading the group from the
// device and writing it back, the look-ups that give a newly added output its source, and the
// merge of an output pair across every group. Message thread (they read the model).

#include "model/Model.h"

#include "vov/Device.h"
#include "vov/MonitorGroup.h"

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace tamberly
{

using MonitorGroupEntries = std::vector<vov::MonitorGroupEntry>;
using MonitorGroups = std::map<vov::MonitorGroup, MonitorGroupEntries>;

// The source of the first entry for the destination, groups in ascending order.
std::optional<vov::SourceId> findMonitorGroupSource(const vov::DestinationId& destination, const MonitorGroups& groups);
// The source routed to the output outside monitor switching, when it has the output's shape.
std::optional<RoutingSource> findDirectSource(const OutputChannel& output, const Model& model);
// The output's source in the first group that holds it (possibly no source), else its direct one.
std::optional<vov::SourceId> findExistingMonoRoutingSource(
    const MonoOutputChannel& output, const MonitorGroups& groups, const Model& model);
// (left, right): from the groups when both halves are in some group, else from the direct source.
std::optional<std::pair<vov::SourceId, vov::SourceId>> findExistingStereoRoutingSource(
    const StereoOutputChannel& output, const MonitorGroups& groups, const Model& model);

// Appends the output at 0 dB with the source it already has, unless the model says it (or a half
// of it) is in the group already, or the model has no dynamic monitor switching.
MonitorGroupEntries withChannelAdded(
    const MonitorGroupEntries& entries, const OutputChannel& output, vov::MonitorGroup group, const Model& model);
MonitorGroupEntries withChannelRemoved(const MonitorGroupEntries& entries, const OutputChannel& output);
// A source of the other shape changes nothing; no source clears the entries' sources.
MonitorGroupEntries withChannelRoutingSourceSet(
    const MonitorGroupEntries& entries, const OutputChannel& output, const std::optional<RoutingSource>& source);
MonitorGroupEntries withChannelTrimSet(
    const MonitorGroupEntries& entries, const OutputChannel& output, const utils::Level& trim);

// In every group that holds both halves: the stereo source of the left half's source, and the
// lower trim on both. Every group is written back, in ascending order, changed or not.
void handleMonitorGroupsOutputMerge(
    const StereoOutputChannel& output, const MonitorGroups& groups, vov::Device& device, const Model& model);

} // namespace tamberly
