/*
 * Holds the direct monitor state of a virtual device and derives from it the pan of the sources in
 * the mix named "Direct Monitor". The enabled flag and the mode are stored apart and combined into
 * one vov::DirectMonitor value, which is off while the flag is false. Setters store first and then
 * announce. The direct mix pan is not stored: it is worked out from the mode and the order of the
 * unlinked inputs whenever it is read, and announced again when setDirectMonitorMode changes the
 * mode.
 */
#include "device/VirtualDevice.h"

#include "OperationSignatures.h"

namespace tamberly
{

namespace
{

using signatures::notImplemented;

} // namespace

// An input at either end of a link is left out. With inputs 0 to 3 and a link between 0 and 1, the
// result is 2 and 3. The device order is kept, because getDirectMixPanPosition pairs the sources
// by position.
std::vector<vov::Channel<vov::SourceId>> getMonoSources(const std::vector<vov::Channel<vov::SourceId>>& inputs,
    const std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>& links)
{
    std::vector<vov::Channel<vov::SourceId>> mono;
    for (const auto& input : inputs)
    {
        const bool linked = std::any_of(links.begin(), links.end(),
            [&](const auto& link) { return link.getMainId() == input.id || link.getLinkedId() == input.id; });
        if (! linked)
            mono.push_back(input);
    }
    return mono;
}

// The first mix with exactly this name counts, and the caller gets a copy of it.
std::optional<vov::Mix> findDirectMix(const std::vector<vov::Mix>& mixes)
{
    const auto mix
        = std::find_if(mixes.begin(), mixes.end(), [](const vov::Mix& each) { return each.name == "Direct Monitor"; });
    if (mix == mixes.end())
        return std::nullopt;
    return *mix;
}

// With mono sources 0, 2 and 3 in stereo, 0 and 2 form the pair and get -1 and 1, while 3 has no
// partner and gets 0.
vov::PanPosition getDirectMixPanPosition(const vov::SourceId& source, vov::DirectMonitorMode mode,
    const std::vector<vov::Channel<vov::SourceId>>& monoSources)
{
    const bool stereo = mode == vov::DirectMonitorMode::stereo;
    // The centre also holds for a source that is not in the list, such as one half of a link. The
    // loop bound is written as i + 1 < size, since size - 1 would wrap around for an empty list.
    float pan = 0.0f;
    // Consecutive pairs: the first of each goes left in stereo, the second right; the last pair
    // that holds the source decides, and an odd last source stays in the centre.
    for (std::size_t i = 0; i + 1 < monoSources.size(); i += 2)
    {
        if (monoSources[i].id == source)
            pan = stereo ? -1.0f : 0.0f;
        else if (monoSources[i + 1].id == source)
            pan = stereo ? 1.0f : 0.0f;
    }
    // Only -1, 0 and 1 can arrive here, so value() relies on construct accepting the two ends of
    // the range and the centre.
    return vov::PanPosition::construct(pan).value();
}

vov::Result<vov::DirectMonitor> VirtualDevice::getDirectMonitor() const
{
    const auto& state = options.state;
    if (! state.directMonitorEnabled)
        return notImplemented(signatures::of("getDirectMonitor"));
    if (! *state.directMonitorEnabled)
        return vov::DirectMonitor::off;
    // The cast needs both enums to give the same number to the same mode; a mode added to one has
    // to be added to the other. An unset mode reads as mono.
    return static_cast<vov::DirectMonitor>(state.directMonitorMode.value_or(vov::DirectMonitorMode::mono));
}

vov::Result<bool> VirtualDevice::getDirectMonitorEnabled() const
{
    if (! options.state.directMonitorEnabled)
        return notImplemented(signatures::of("getDirectMonitorEnabled"));
    return *options.state.directMonitorEnabled;
}

vov::Result<vov::DirectMonitorMode> VirtualDevice::getDirectMonitorMode() const
{
    // No fallback to mono here, unlike in getDirectMonitor: without a stored mode the caller gets
    // an error.
    if (! options.state.directMonitorEnabled || ! options.state.directMonitorMode)
        return notImplemented(signatures::of("getDirectMonitorMode"));
    return *options.state.directMonitorMode;
}

vov::Result<void> VirtualDevice::setDirectMonitorEnabled(bool enabled)
{
    auto& state = options.state;
    if (! state.directMonitorEnabled)
        return notImplemented(signatures::of("setDirectMonitorEnabled"));
    if (*state.directMonitorEnabled == enabled)
        return {};
    state.directMonitorEnabled = enabled;
    // Worked out from the new flag, since the announcement has to carry the combined value that
    // getDirectMonitor reports from now on.
    const auto value = enabled
        ? static_cast<vov::DirectMonitor>(state.directMonitorMode.value_or(vov::DirectMonitorMode::mono))
        : vov::DirectMonitor::off;
    notifyListeners(
        [enabled, value](Listener& listener)
        {
            listener.onDirectMonitorEnabledChanged(enabled);
            listener.onDirectMonitorChanged(value);
        });
    return {};
}

vov::Result<void> VirtualDevice::setDirectMonitor(vov::DirectMonitor value)
{
    // Read before anything is stored, because the last step compares the new value with the old
    // one.
    const auto current = getDirectMonitor();
    if (! current)
        return notImplemented(signatures::of("setDirectMonitor"));
    auto& state = options.state;
    const bool enabled = value != vov::DirectMonitor::off;
    if (*state.directMonitorEnabled != enabled)
    {
        state.directMonitorEnabled = enabled;
        notifyListeners([enabled](Listener& listener) { listener.onDirectMonitorEnabledChanged(enabled); });
    }
    // off has no counterpart among the modes, so the cast is made only while enabled. Switching
    // off leaves the stored mode alone, and setDirectMonitorEnabled(true) brings it back.
    if (enabled && state.directMonitorMode)
    {
        const auto mode = static_cast<vov::DirectMonitorMode>(value);
        state.directMonitorMode = mode;
        notifyListeners([mode](Listener& listener) { listener.onDirectMonitorModeChanged(mode); });
    }
    if (*current != value)
        notifyListeners([value](Listener& listener) { listener.onDirectMonitorChanged(value); });
    return {};
}

vov::Result<void> VirtualDevice::setDirectMonitorMode(vov::DirectMonitorMode mode)
{
    auto& state = options.state;
    if (! state.directMonitorEnabled || ! state.directMonitorMode)
        return notImplemented(signatures::of("setDirectMonitorMode"));
    if (*state.directMonitorMode == mode)
        return {};
    state.directMonitorMode = mode;
    notifyListeners([mode](Listener& listener) { listener.onDirectMonitorModeChanged(mode); });
    // Sent even while monitoring is disabled, because getMixerPan depends on the mode and not on
    // the flag.
    notifyListenersOfUpdatedDirectMonitorPanPositions(mode);
    // While disabled the combined value is off both before and after, so there is no change to
    // announce.
    if (*state.directMonitorEnabled)
    {
        const auto value = static_cast<vov::DirectMonitor>(mode);
        notifyListeners([value](Listener& listener) { listener.onDirectMonitorChanged(value); });
    }
    return {};
}

// Does nothing without a mixer or a direct mix. The mode is passed in, and the announced pans
// follow the same rule that getMixerPan uses.
void VirtualDevice::notifyListenersOfUpdatedDirectMonitorPanPositions(vov::DirectMonitorMode mode)
{
    const auto monoSources = getMonoSources(
        DeviceInput::toSources(options.state.inputs), getInputLinks().value_or(decltype(options.state.inputLinks) {}));
    const auto& mixer = options.state.mixer;
    if (! mixer)
        return;
    const auto mix = findDirectMix(options.mixes);
    if (! mix)
        return;
    for (const auto& source : monoSources)
    {
        // Sources that the mixer does not accept for this mix are left out of the announcements.
        if (! mixer->validateMixerArguments(mix->id, source.id))
            continue;
        notifyListeners([mixId = mix->id, id = source.id, mode, monoSources](Listener& listener)
            { listener.onMixerPanChanged(mixId, id, getDirectMixPanPosition(id, mode, monoSources)); });
    }
}

vov::Result<vov::PanPosition> VirtualDevice::getMixerPan(vov::MixId mix, vov::SourceId source) const
{
    const auto& mixer = options.state.mixer;
    if (! mixer)
        return notImplemented(signatures::of("getMixerPan"));
    const auto directMix = findDirectMix(options.mixes);
    // For the direct mix the computed pan takes the place of the mixer's own. Any other mix, and a
    // device without a direct monitor mode, falls through to the stored pan.
    if (const auto mode = getDirectMonitorMode(); directMix && directMix->id == mix && mode)
    {
        return getDirectMixPanPosition(
            source, *mode, getMonoSources(DeviceInput::toSources(options.state.inputs), options.state.inputLinks));
    }
    return mixer->getPan(mix, source);
}

} // namespace tamberly
