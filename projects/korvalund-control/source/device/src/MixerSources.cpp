/*
 * Works out which sources feed the mixer's inputs and edits the device's routings to add or remove
 * them. Mixer inputs are the outputs of type mixer, and one counts as free while no routing ends
 * at it. The edits read the device anew on each call and keep nothing in between, so one addition
 * has to be written before the next can see the input it took. Merging two mono channels into a
 * stereo one uses the same steps to bring in whichever half is not yet routed.
 */
#include "device/MixerSources.h"

#include "DeviceReads.h"

#include <algorithm>

namespace tamberly
{

namespace
{

using Destinations = std::vector<vov::Channel<vov::DestinationId>>;

bool isMixerInput(const vov::Channel<vov::DestinationId>& destination)
{
    return destination.getType() == vov::ChannelType::mixer;
}

bool feedsMixer(const std::vector<vov::Routing>& mixerRoutings, const vov::SourceId& source)
{
    return std::any_of(mixerRoutings.begin(), mixerRoutings.end(),
        [&](const vov::Routing& routing) { return vov::SourceId(routing.source) == source; });
}

struct MixerReading
{
    std::vector<vov::Routing> routings;
    Destinations outputs;
};

// Both reads, or nothing when either failed.
std::optional<MixerReading> readMixer(const vov::Device& device)
{
    // The caller extends this list and sends it back whole, so treating a failed read as an empty
    // list would drop the existing routings from what is written.
    auto routings = deviceReads::valueOf(device.getRoutings());
    auto outputs = deviceReads::valueOf(device.getOutputs());
    if (! routings || ! outputs)
        return std::nullopt;
    return MixerReading { std::move(*routings), std::move(*outputs) };
}

} // namespace

std::vector<vov::Routing> getRoutingsToMixer(
    const std::vector<vov::Routing>& routings, const Destinations& destinations)
{
    std::vector<vov::Routing> toMixer;
    std::copy_if(routings.begin(), routings.end(), std::back_inserter(toMixer),
        [&](const vov::Routing& routing)
        {
            // A routing belongs to the mixer when its destination id is that of a mixer output; an
            // id missing from the destinations does not count.
            return std::any_of(destinations.begin(), destinations.end(),
                [&](const auto& destination) {
                    return isMixerInput(destination) && destination.getId() == vov::DestinationId(routing.destination);
                });
        });
    return toMixer;
}

Destinations getUnassignedMixerDestinations(const std::vector<vov::Routing>& routings, const Destinations& destinations)
{
    Destinations unassigned;
    for (const auto& destination : destinations)
    {
        if (! isMixerInput(destination))
            continue;
        // A mixer input without a valid id counts as unassigned, whatever the routings contain.
        // Callers therefore have to validate the id before they route to it.
        const bool routed = destination.getId().isValid()
            && std::any_of(routings.begin(), routings.end(),
                [&](const vov::Routing& routing)
                { return vov::DestinationId(routing.destination) == destination.getId(); });
        if (! routed)
            unassigned.push_back(destination);
    }
    return unassigned;
}

void addSourcesToMixer(vov::Device& device, const std::vector<vov::SourceId>& sources)
{
    const auto reading = readMixer(device);
    if (! reading)
        return;
    const auto mixerRoutings = getRoutingsToMixer(reading->routings, reading->outputs);
    auto free = getUnassignedMixerDestinations(mixerRoutings, reading->outputs);
    // With no free input there is nothing to add, and the device is not written.
    if (free.empty())
        return;

    std::vector<vov::Routing> added;
    for (const auto& source : sources)
    {
        // A source that already feeds the mixer keeps its input and uses up no free one.
        if (feedsMixer(mixerRoutings, source))
            continue;
        if (free.empty())
            break;
        const auto validSource = source.validate();
        const auto input = free.front().getId().validate();
        if (! validSource || ! input)
            continue;
        // Inputs are handed out in device order and leave the free list as they are taken. With
        // inputs 2 and 3 free, three new sources get 2, 3 and nothing.
        added.push_back({ *validSource, *input });
        free.erase(free.begin());
    }

    // The new routings are appended to the full list that was read, not to the mixer's part of it,
    // so routes to other outputs are sent back as well.
    auto routings = reading->routings;
    routings.insert(routings.end(), added.begin(), added.end());
    (void)device.setRoutings(routings);
}

void removeSourcesFromMixer(vov::Device& device, const std::vector<vov::SourceId>& sources)
{
    // Empty fallbacks are enough here: if either read fails, no mixer routing is found and the
    // list to clear stays empty.
    const auto routings = deviceReads::valueOr(device.getRoutings(), std::vector<vov::Routing> {});
    const auto outputs = deviceReads::valueOr(device.getOutputs(), Destinations {});
    // Limits the search to routings that end in the mixer, so a source's routes to other outputs
    // are not picked for clearing.
    const auto mixerRoutings = getRoutingsToMixer(routings, outputs);

    std::vector<vov::Routing> cleared;
    for (const auto& source : sources)
    {
        const auto found = std::find_if(mixerRoutings.begin(), mixerRoutings.end(),
            [&](const vov::Routing& routing) { return vov::SourceId(routing.source) == source; });
        if (found != mixerRoutings.end())
            cleared.push_back(*found);
    }
    (void)device.clearRoutings(cleared);
}

void handleMixerChannelMerge(
    const vov::MixId& mix, const StereoMixerChannel& channel, vov::Device& device, Model& model)
{
    const auto& left = channel.left;
    const auto& right = channel.right;
    // A half's mute or solo counts only when its effective mute agrees: a muted half must be
    // silent, and a soloed one must be audible.
    const auto reallyMuted = [](const MonoMixerChannel& half)
    { return static_cast<bool>(half.controls.mute) && static_cast<bool>(half.controls.effectiveMute); };
    const auto reallySoloed = [](const MonoMixerChannel& half)
    { return static_cast<bool>(half.controls.solo) && ! static_cast<bool>(half.controls.effectiveMute); };

    // The quieter half sets the level, so neither half gets louder: 0.5 and 0.8 become 0.5.
    const auto level = std::min(left.controls.level, right.controls.level);
    const bool mute = reallyMuted(left) || reallyMuted(right);
    // Mute wins: if one half is muted and the other soloed, the merged channel is muted and not
    // soloed.
    const bool solo = ! mute && (reallySoloed(left) || reallySoloed(right));

    // The merged channel is addressed by its left source.
    (void)device.setMixerLevel(mix, left.id, level);
    (void)device.setMixerSolo(mix, left.id, solo);
    (void)device.setMixerMute(mix, left.id, mute);

    // Hidden only if both halves were, and then stored for both so that they agree.
    const bool hidden = left.controls.hidden && right.controls.hidden;
    model.setMixerChannelHiddenForSource(mix, left.id, hidden);
    model.setMixerChannelHiddenForSource(mix, right.id, hidden);
    if (hidden || ! model.hasRoutableMixerSources())
        return;

    const auto routings = deviceReads::valueOr(device.getRoutings(), std::vector<vov::Routing> {});
    const auto outputs = deviceReads::valueOr(device.getOutputs(), Destinations {});
    const auto mixerRoutings = getRoutingsToMixer(routings, outputs);
    // Each addition reads the routings afresh, so the second sees the input the first took.
    if (! feedsMixer(mixerRoutings, left.id))
        addSourcesToMixer(device, { left.id });
    // The list read before the left half was added still answers this, because that addition
    // concerned the left source alone.
    if (! feedsMixer(mixerRoutings, right.id))
        addSourcesToMixer(device, { right.id });
}

} // namespace tamberly
