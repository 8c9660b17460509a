/*
 * Decides whether two device states hold the same user-adjustable settings, as
 * DeviceState::controlsMatch. Each area has its own helper taking mine and theirs, and the results
 * are joined so that the first difference ends the comparison. Inputs, outputs, mixes and mixer
 * channels are paired up by identity, and one without a counterpart is ignored rather than counted
 * as a difference. Custom names are stricter: a named entry on one side only is a mismatch.
 */
#include "model/CustomNameEntries.h"
#include "model/DeviceState.h"
#include "model/FlattenedGroups.h"

#include <algorithm>

namespace tamberly
{

namespace
{

// Compared only when both sides hold a value.
template <typename T, typename Equal = std::equal_to<>>
bool matchIfBothPresent(const std::optional<T>& a, const std::optional<T>& b, Equal equal = {})
{
    // Nothing against 5 matches, 5 against 5 matches, and 5 against 6 does not.
    return ! a || ! b || equal(*a, *b);
}

// Applies to the mixes' own levels only; output and talkback levels are compared exactly.
constexpr float levelToleranceDecibels = 1.0e-4f;

bool inputsMatch(const DeviceState& mine, const DeviceState& theirs)
{
    // Flattened first, so the same input in a different group on the other side is still found.
    const auto others = flattenInputGroups(theirs.inputGroups);
    for (const auto& input : flattenInputGroups(mine.inputGroups))
        if (const auto other = InputChannel::findById(others, input.id))
            if (! input.controls.match(other->controls))
                return false;
    return true;
}

bool isMonitorGroupMember(const DeviceState& state, const OutputChannel& output)
{
    if (! state.monitorSwitching)
        return false;
    // Static switching has no groups to belong to, so its outputs are never exempt here.
    const auto* dynamic = std::get_if<DynamicMonitorSwitching>(&*state.monitorSwitching);
    return dynamic != nullptr && dynamic->isInAnyMonitorGroup(getMainId(output));
}

bool outputsMatch(const DeviceState& mine, const DeviceState& theirs)
{
    const auto others = flattenOutputGroups(theirs.outputGroups);
    for (const auto& output : flattenOutputGroups(mine.outputGroups))
    {
        if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
        {
            // Headphones and monitor-group members follow the hardware or the active group, not
            // the preset.
            const auto other = findMonoOutput(others, *mono);
            // The headphone test is a case-sensitive search in the channel name, so renaming those
            // outputs would bring them into the comparison. Group membership is looked up in mine
            // only.
            if (! other || getChannelName(output).contains("Headphone") || isMonitorGroupMember(mine, output))
                continue;
            if (mono->controls.level != other->controls.level
                || mono->controls.hardwareControlled != other->controls.hardwareControlled)
                return false;
            // Needed for mono outputs that agree: falling through would make the std::get below
            // throw.
            continue;
        }
        const auto& stereo = std::get<StereoOutputChannel>(output);
        // For stereo outputs only the split and mute settings count, each only when both sides
        // hold it. Their level is not compared here.
        if (const auto other = findStereoOutput(others, stereo))
            if (! matchIfBothPresent(stereo.controls.isSplitToMono, other->controls.isSplitToMono)
                || ! matchIfBothPresent(stereo.controls.isMuted, other->controls.isMuted))
                return false;
    }
    return true;
}

juce::Array<MixerChannel> flattenMixerChannels(const Mix& mix)
{
    juce::Array<MixerChannel> channels;
    for (const auto& group : mix.groups)
        channels.addArray(group.channels);
    return channels;
}

bool mixMatches(const Mix& mine, const Mix& theirs)
{
    const auto levelsAgree = [](const utils::Level& a, const utils::Level& b)
    { return a.isApproximatelyEqualTo(b, levelToleranceDecibels); };
    // Compares just the on/off state of the mutes.
    const auto mutesAgree = [](const Mute& a, const Mute& b) { return static_cast<bool>(a) == static_cast<bool>(b); };
    if (! matchIfBothPresent(mine.controls.level, theirs.controls.level, levelsAgree)
        || ! matchIfBothPresent(mine.controls.mute, theirs.controls.mute, mutesAgree)
        || ! matchIfBothPresent(mine.colour, theirs.colour))
        return false;

    const auto others = flattenMixerChannels(theirs);
    // Looked up by main id, so neither the channel order nor the grouping within a mix matters.
    for (const auto& channel : flattenMixerChannels(mine))
        if (const auto other = mixerChannel::findByMainId(others, mixerChannel::getMainId(channel)))
            if (! mixerChannel::controlsMatch(channel, *other))
                return false;
    return true;
}

bool mixesMatch(const DeviceState& mine, const DeviceState& theirs)
{
    for (const auto& mix : mine.mixes)
    {
        // Mixes are paired by id, not by position.
        const auto other = std::find_if(
            theirs.mixes.begin(), theirs.mixes.end(), [&](const Mix& candidate) { return candidate.id == mix.id; });
        if (other != theirs.mixes.end() && ! mixMatches(mix, *other))
            return false;
    }
    return true;
}

// The routings whose destination the other side has as an output: a routing to an output
// that only one side has says nothing about whether the settings agree.
juce::Array<Routing> routingsToOutputsOf(const juce::Array<Routing>& routings, const juce::Array<OutputGroup>& groups)
{
    const auto outputs = flattenOutputGroups(groups);
    juce::Array<Routing> kept;
    for (const auto& routing : routings)
        if (std::any_of(outputs.begin(), outputs.end(),
                [&](const OutputChannel& output) { return hasMatchingId(output, routing.outputId); }))
            kept.add(routing);
    return kept;
}

bool routingsMatch(const DeviceState& mine, const DeviceState& theirs)
{
    // Each side is filtered by the other's outputs. If mine has outputs 1, 2 and 3 and theirs only
    // 1 and 2, my routing to 3 is left out. The arrays are then compared element by element, so
    // order counts, and a routing to a shared output that one side lacks is a difference.
    return routingsToOutputsOf(mine.routings, theirs.outputGroups)
        == routingsToOutputsOf(theirs.routings, mine.outputGroups);
}

bool talkbackMatches(const DeviceState& mine, const DeviceState& theirs)
{
    // If either side lacks talkback or its source level, nothing is compared, not even the
    // destinations.
    if (! mine.talkback || ! theirs.talkback || ! mine.talkback->sourceLevel || ! theirs.talkback->sourceLevel)
        return true;
    return mine.talkback->destinations == theirs.talkback->destinations
        && mine.talkback->sourceLevel->value == theirs.talkback->sourceLevel->value;
}

bool monitorSwitchingMatches(const DeviceState& mine, const DeviceState& theirs)
{
    // Different kinds of switching count as a match, since their settings cannot be compared. Past
    // this check both sides hold the same kind, which the std::get calls below depend on.
    if (! mine.monitorSwitching || ! theirs.monitorSwitching
        || mine.monitorSwitching->index() != theirs.monitorSwitching->index())
        return true;
    if (const auto* fixed = std::get_if<StaticMonitorSwitching>(&*mine.monitorSwitching))
        return fixed->isEnabled() == std::get<StaticMonitorSwitching>(*theirs.monitorSwitching).isEnabled();

    // The entries' equality is the comparison wanted: optional identifiers and exact trims.
    return std::get<DynamicMonitorSwitching>(*mine.monitorSwitching).groups
        == std::get<DynamicMonitorSwitching>(*theirs.monitorSwitching).groups;
}

bool customNamesMatch(const DeviceState& mine, const DeviceState& theirs)
{
    // Removing unnamed entries first makes an entry without names equal to no entry at all.
    const auto named = withEmptyCustomNamesRemoved(mine.customNames);
    const auto otherNamed = withEmptyCustomNamesRemoved(theirs.customNames);
    // The loop below visits only my entries, so this is what catches a named entry that only the
    // other side has.
    if (named.size() != otherNamed.size())
        return false;
    return std::all_of(named.begin(), named.end(),
        [&](const customChannelName::Entry& entry)
        {
            const auto other = findMatchingEntry(entry, otherNamed);
            return other && namesMatch(entry, *other);
        });
}

} // namespace

bool DeviceState::controlsMatch(const DeviceState& other) const
{
    // The product id comes first, so states of different products never match. Serial number,
    // versions, sample rate and clocks are left out, which lets two units of one product match.
    return productId == other.productId && inputsMatch(*this, other) && outputsMatch(*this, other)
        && mixesMatch(*this, other) && routingsMatch(*this, other) && talkbackMatches(*this, other)
        && monitorSwitchingMatches(*this, other) && customNamesMatch(*this, other)
        && directMonitorEnabled == other.directMonitorEnabled && directMonitorMode == other.directMonitorMode
        && videoCallModeEnabled == other.videoCallModeEnabled && streamingMode == other.streamingMode;
}

} // namespace tamberly
