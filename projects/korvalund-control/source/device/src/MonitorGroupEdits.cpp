/*
 * Edits the outputs in monitor groups: adding and removing them, changing their source or trim,
 * and joining two mono outputs into a stereo one. The with... functions take a list of entries and
 * return a new one, equal to the old when the edit does not apply, and leave writing it to the
 * caller; only the merge writes to the device. A stereo output takes two entries, one per half,
 * and edits to source or trim change both or neither. A source id of invalid stands for no source.
 */
#include "device/MonitorGroupEdits.h"

#include <algorithm>

namespace tamberly
{

namespace
{

constexpr utils::Level unityTrim { 1.0f };

MonitorGroupEntries::iterator findEntry(MonitorGroupEntries& entries, const vov::DestinationId& destination)
{
    return std::find_if(entries.begin(), entries.end(),
        [&](const vov::MonitorGroupEntry& entry) { return entry.destinationId == destination; });
}

// Returns the first match across the groups. The pointer leads into the groups passed in, so it is
// valid only as long as they live and stay unchanged.
const vov::MonitorGroupEntry* findEntryInGroups(const MonitorGroups& groups, const vov::DestinationId& destination)
{
    for (const auto& [group, entries] : groups)
        for (const auto& entry : entries)
            if (entry.destinationId == destination)
                return &entry;
    return nullptr;
}

} // namespace

std::optional<vov::SourceId> findMonitorGroupSource(const vov::DestinationId& destination, const MonitorGroups& groups)
{
    // An entry that has no source still gives a result, holding the invalid id. Callers can thus
    // tell an output in a group without a source from one in no group.
    if (const auto* entry = findEntryInGroups(groups, destination))
        return entry->sourceId;
    return std::nullopt;
}

std::optional<RoutingSource> findDirectSource(const OutputChannel& output, const Model& model)
{
    auto source = model.getSourceRoutedToOutputChannel(output);
    // A mono output accepts only a mono source and a stereo output only a stereo one; a mismatch
    // counts as no source.
    if (! source || isStereo(*source) != isStereo(output))
        return std::nullopt;
    return source;
}

std::optional<vov::SourceId> findExistingMonoRoutingSource(
    const MonoOutputChannel& output, const MonitorGroups& groups, const Model& model)
{
    // The group's entry comes before the direct routing, even when its source is invalid, so an
    // output left silent in a group does not pick up its direct source.
    if (const auto source = findMonitorGroupSource(output.id, groups))
        return source;
    if (const auto direct = findDirectSource(output, model))
        return getChannelId(*direct);
    return std::nullopt;
}

std::optional<std::pair<vov::SourceId, vov::SourceId>> findExistingStereoRoutingSource(
    const StereoOutputChannel& output, const MonitorGroups& groups, const Model& model)
{
    const auto* left = findEntryInGroups(groups, output.left.id);
    const auto* right = findEntryInGroups(groups, output.right.id);
    // Both halves must be found, though they may sit in different groups. With just one present,
    // the direct routing decides for the pair.
    if (left != nullptr && right != nullptr)
        return std::pair { left->sourceId, right->sourceId };
    if (const auto direct = findDirectSource(output, model))
        return std::pair { getChannelId(*direct), getLinkedId(*direct).value_or(vov::SourceId::invalid) };
    return std::nullopt;
}

MonitorGroupEntries withChannelAdded(
    const MonitorGroupEntries& entries, const OutputChannel& output, vov::MonitorGroup group, const Model& model)
{
    const auto switching = model.getDynamicMonitorSwitching();
    // Without dynamic monitor switching there are no groups to join, so the list comes back as it
    // was.
    if (! switching)
        return entries;

    auto result = entries;
    if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
    {
        // Membership is checked against the model's groups, not the entries passed in, and
        // prevents a second entry for the same output.
        if (switching->isInMonitorGroup(group, mono->id))
            return entries;
        // The source is looked up across all groups, so an output already in another group keeps
        // the source it has there. The trim starts at 1.0.
        result.push_back(
            { mono->id, findExistingMonoRoutingSource(*mono, switching->groups, model).value_or(vov::SourceId::invalid),
                unityTrim });
        return result;
    }

    const auto& stereo = std::get<StereoOutputChannel>(output);
    // One half already in the group is enough to refuse, since adding both would duplicate that
    // half.
    if (switching->isInMonitorGroup(group, stereo.left.id) || switching->isInMonitorGroup(group, stereo.right.id))
        return entries;
    const auto sources = findExistingStereoRoutingSource(stereo, switching->groups, model)
                             .value_or(std::pair { vov::SourceId::invalid, vov::SourceId::invalid });
    result.push_back({ stereo.left.id, sources.first, unityTrim });
    result.push_back({ stereo.right.id, sources.second, unityTrim });
    return result;
}

MonitorGroupEntries withChannelRemoved(const MonitorGroupEntries& entries, const OutputChannel& output)
{
    auto result = entries;
    // Removes the entries that match the output; with no match the result equals the input.
    std::erase_if(
        result, [&](const vov::MonitorGroupEntry& entry) { return hasMatchingId(output, entry.destinationId); });
    return result;
}

MonitorGroupEntries withChannelRoutingSourceSet(
    const MonitorGroupEntries& entries, const OutputChannel& output, const std::optional<RoutingSource>& source)
{
    auto result = entries;
    // A source of the other width changes nothing. No source at all passes this test and clears
    // the entry further down.
    if (source && isStereo(*source) != isStereo(output))
        return entries;

    if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
    {
        const auto entry = findEntry(result, mono->id);
        // The iterators lead into the copy, so changing through them leaves the caller's list
        // alone.
        if (entry == result.end())
            return entries;
        entry->sourceId = source ? getChannelId(*source) : vov::SourceId::invalid;
        return result;
    }

    const auto& stereo = std::get<StereoOutputChannel>(output);
    const auto left = findEntry(result, stereo.left.id);
    const auto right = findEntry(result, stereo.right.id);
    // Checked before either half is written, so a pair is not left with one side changed.
    if (left == result.end() || right == result.end())
        return entries;
    left->sourceId = source ? getChannelId(*source) : vov::SourceId::invalid;
    // The right half takes the linked id of the source, or invalid when the source has none.
    right->sourceId = source ? getLinkedId(*source).value_or(vov::SourceId::invalid) : vov::SourceId::invalid;
    return result;
}

MonitorGroupEntries withChannelTrimSet(
    const MonitorGroupEntries& entries, const OutputChannel& output, const utils::Level& trim)
{
    auto result = entries;
    if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
    {
        const auto entry = findEntry(result, mono->id);
        if (entry == result.end())
            return entries;
        entry->trim = trim;
        return result;
    }

    const auto& stereo = std::get<StereoOutputChannel>(output);
    const auto left = findEntry(result, stereo.left.id);
    const auto right = findEntry(result, stereo.right.id);
    // As with the source, a pair gets its trim on both halves or not at all.
    if (left == result.end() || right == result.end())
        return entries;
    left->trim = trim;
    right->trim = trim;
    return result;
}

void handleMonitorGroupsOutputMerge(
    const StereoOutputChannel& output, const MonitorGroups& groups, vov::Device& device, const Model& model)
{
    for (const auto& [group, groupEntries] : groups)
    {
        // Works on a copy, since the groups are const. Nothing is inserted or erased afterwards,
        // so both iterators stay valid.
        auto entries = groupEntries;
        const auto left = findEntry(entries, output.left.id);
        const auto right = findEntry(entries, output.right.id);
        if (left != entries.end() && right != entries.end())
        {
            // The left half's source decides. If it belongs to a stereo source, both halves take
            // that pair; otherwise each keeps the source it had.
            if (const auto stereo
                = left->sourceId.isValid() ? model.getStereoRoutingSource(left->sourceId) : std::nullopt)
            {
                left->sourceId = stereo->left.id;
                right->sourceId = stereo->right.id;
            }
            // The lower trim goes to both, so neither side gets louder: 0.7 and 1.0 become 0.7.
            const auto lower = std::min(left->trim, right->trim);
            left->trim = lower;
            right->trim = lower;
        }
        // Runs for each group, including those that hold at most one half, whose entries are sent
        // back unchanged.
        device.setMonitorGroupEntries(group, entries);
    }
}

} // namespace tamberly
