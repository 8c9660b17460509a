/*
 * Simulates the monitoring section: main output, talkback and monitor groups. Simple values go
 * through setPlainField and readField, while the remaining setters test for their optional field
 * themselves, store, and mostly queue a notification. Selecting another monitor group or replacing
 * a group's entries also refreshes whether mono is available, after the change has been stored and
 * announced. Switching off alternate monitoring leads back through setActiveMonitorGroup, so it
 * shares that path.
 */
#include "device/VirtualDevice.h"

#include "OperationSignatures.h"

namespace tamberly
{

namespace
{

using signatures::notImplemented;
using signatures::readField;

} // namespace

vov::Result<void> VirtualDevice::setMainOutputLevel(const utils::Level& level)
{
    // The level is passed on as given; the +6 dB limit of the mixer levels is not applied here.
    return setPlainField(options.state.mainOutputLevel, level, signatures::of("setMainOutputLevel"),
        [](Listener& listener, const utils::Level& value) { listener.onMainOutputLevelChanged(value); });
}

vov::Result<utils::Level> VirtualDevice::getMainOutputLevel() const
{
    return readField(options.state.mainOutputLevel, signatures::of("getMainOutputLevel"));
}

vov::Result<void> VirtualDevice::setMainOutputMute(bool muted)
{
    return setPlainField(options.state.mainOutputMute, muted, signatures::of("setMainOutputMute"),
        [](Listener& listener, bool value) { listener.onMainOutputMuteChanged(value); });
}

vov::Result<bool> VirtualDevice::getMainOutputMute() const
{
    return readField(options.state.mainOutputMute, signatures::of("getMainOutputMute"));
}

vov::Result<void> VirtualDevice::setMainOutputDim(bool dimmed)
{
    // Dim is a flag of its own, like mute: this call leaves the main output level field alone, so
    // the level is still there when dim is turned off.
    return setPlainField(options.state.mainOutputDim, dimmed, signatures::of("setMainOutputDim"),
        [](Listener& listener, bool value) { listener.onMainOutputDimChanged(value); });
}

vov::Result<bool> VirtualDevice::getMainOutputDim() const
{
    return readField(options.state.mainOutputDim, signatures::of("getMainOutputDim"));
}

vov::Result<void> VirtualDevice::setMainOutputMonoEnabled(vov::Enabled enabled)
{
    auto& mono = options.state.mainOutputMono;
    if (! mono)
        return notImplemented(signatures::of("setMainOutputMonoEnabled"));
    if (mono->value == enabled)
        return {};
    // The next availability update turns it off again while mono is not available.
    mono->value = enabled;
    // Listeners get the whole mono state, not just the new value. It is copied now, so an
    // availability update that follows does not alter what this notification reports.
    notifyListeners([value = *mono](Listener& listener) { listener.onMainOutputMonoChanged(value); });
    return {};
}

vov::Result<vov::MainOutputMono> VirtualDevice::getMainOutputMono() const
{
    return readField(options.state.mainOutputMono, signatures::of("getMainOutputMono"));
}

vov::Result<void> VirtualDevice::enableTalkback(bool enabled)
{
    if (! options.state.talkbackEnabled)
        return notImplemented(signatures::of("enableTalkback"));
    // Stored without a comparison and without telling listeners. Whether talkback is active is a
    // separate field, which this call leaves unchanged.
    options.state.talkbackEnabled = enabled;
    return {};
}

vov::Result<bool> VirtualDevice::isTalkbackEnabled() const
{
    return readField(options.state.talkbackEnabled, signatures::of("isTalkbackEnabled"));
}

vov::Result<void> VirtualDevice::setTalkbackIsActive(bool active)
{
    // Does not look at talkbackEnabled; the two settings are independent here.
    return setPlainField(options.state.talkbackActive, active, signatures::of("setTalkbackIsActive"),
        [](Listener& listener, bool value) { listener.onTalkbackActiveChanged(value); });
}

vov::Result<bool> VirtualDevice::getTalkbackIsActive() const
{
    return readField(options.state.talkbackActive, signatures::of("getTalkbackIsActive"));
}

vov::Result<void> VirtualDevice::setTalkbackDestinations(const std::vector<vov::MixId>& mixes)
{
    // Compared in order: the same mixes in another order are a change.
    return setPlainField(options.state.talkbackDestinations, mixes, signatures::of("setTalkbackDestinations"),
        [](Listener& listener, const std::vector<vov::MixId>& value)
        { listener.onTalkbackDestinationsChanged(value); });
}

vov::Result<std::vector<vov::MixId>> VirtualDevice::getTalkbackDestinations() const
{
    return readField(options.state.talkbackDestinations, signatures::of("getTalkbackDestinations"));
}

vov::Result<void> VirtualDevice::setTalkbackSourceLevel(const utils::Level& level)
{
    auto& source = options.state.talkbackSourceLevel;
    if (! source)
        return notImplemented(signatures::of("setTalkbackSourceLevel"));
    // An equal level returns early, without a notification.
    if (source->value == level)
        return {};
    // Only the value inside the field is replaced, so whatever else the structure holds is kept
    // and goes to listeners with it.
    source->value = level;
    notifyListeners([value = *source](Listener& listener) { listener.onTalkbackSourceLevelChanged(value); });
    return {};
}

vov::Result<vov::TalkbackSourceLevel> VirtualDevice::getTalkbackSourceLevel() const
{
    return readField(options.state.talkbackSourceLevel, signatures::of("getTalkbackSourceLevel"));
}

vov::Result<void> VirtualDevice::enableAlternateMonitorSwitching(bool enabled)
{
    auto& switching = options.state.alternateMonitorSwitchingEnabled;
    if (! switching)
        return notImplemented(signatures::of("enableAlternateMonitorSwitching"));
    // A repeated setting returns here, so disabling twice does not force the main group a second
    // time.
    if (*switching == enabled)
        return {};
    // Stored before the group is changed. Enabling leaves the active group as it is; disabling
    // returns to main. The result of that step is dropped, so a model without an active group can
    // still turn switching off. If main is already active, neither a group notification nor a mono
    // update follows from it.
    switching = enabled;
    // Announced after the group change and its mono update, which are posted first.
    if (! enabled)
        (void)setActiveMonitorGroup(vov::MonitorGroup::main);
    notifyListeners([enabled](Listener& listener) { listener.onAlternateMonitorSwitchingEnabledChanged(enabled); });
    return {};
}

vov::Result<bool> VirtualDevice::isAlternateMonitorSwitchingEnabled() const
{
    return readField(
        options.state.alternateMonitorSwitchingEnabled, signatures::of("isAlternateMonitorSwitchingEnabled"));
}

vov::Result<void> VirtualDevice::setActiveMonitorGroup(vov::MonitorGroup group)
{
    auto& active = options.state.activeMonitorGroup;
    if (! active)
        return notImplemented(signatures::of("setActiveMonitorGroup"));
    // Returning early here also skips the mono update, which is needed only after a real change of
    // group.
    if (*active == group)
        return {};
    // Neither the switching setting nor the model's groups limit the choice.
    active = group;
    notifyListeners([group](Listener& listener) { listener.onActiveMonitorGroupChanged(group); });
    // Has to follow the assignment and the group notification, so that any mono change it posts
    // comes after the group change that led to it.
    updateMainOutputMonoAvailability();
    return {};
}

// Replaces all entries of a group that the model has. An empty list is accepted and clears the
// group, which setInterfaceMode uses when entering expansion mode. Setting the same entries again
// is announced again, as nothing is compared.
vov::Result<void> VirtualDevice::setMonitorGroupEntries(
    vov::MonitorGroup group, const std::vector<vov::MonitorGroupEntry>& entries)
{
    auto& groups = options.state.monitorGroups;
    if (! groups || ! groups->contains(group))
        return notImplemented(signatures::of("setMonitorGroupEntries"));
    // Entries are ordered by destination; an entry without one cannot be placed among others.
    const bool unplaceable = entries.size() > 1
        && std::any_of(
            entries.begin(), entries.end(), [](const auto& entry) { return ! entry.destinationId.isValid(); });
    // Returned as an error value, not thrown, and before anything is stored. A single entry
    // without a destination passes, because sorting one element compares nothing.
    if (unplaceable)
        return utils::unexpected(utils::error(std::bad_optional_access()));

    auto sorted = entries;
    // Entries for destinations 3, 1 and 2 are stored as 1, 2 and 3, whatever order the caller
    // used. std::sort is not stable, so entries that share a destination have no guaranteed order
    // between them.
    std::sort(sorted.begin(), sorted.end(),
        [](const auto& a, const auto& b) { return a.destinationId.value() < b.destinationId.value(); });
    // This copy must come before the notification below, which moves the list away; the other way
    // round, the group would be stored from a moved-from list.
    groups->at(group) = sorted;
    notifyListeners(
        [group, sorted = std::move(sorted)](Listener& listener) { listener.onMonitorGroupChanged(group, sorted); });
    // Runs whichever group was changed, including one that is not active at the moment.
    updateMainOutputMonoAvailability();
    return {};
}

} // namespace tamberly
