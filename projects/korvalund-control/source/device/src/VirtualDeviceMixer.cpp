/*
 * Keeps a simulated device's mixer, bus and routing state in the optional parts of options.state;
 * an operation on a part that the model lacks answers with an error. Setters for a single source
 * meet in setMixerValue, which asks getMixerTargets whether a stereo pair moves together, checks
 * the targets, stores the value and lets the caller's announce function queue the notification.
 * Getters read the one source they are given. Bus levels, bus mutes and routings are stored
 * directly, and the split-to-mono flags kept here decide how later setter calls treat a linked
 * pair.
 */
#include "device/VirtualDevice.h"

#include "OperationSignatures.h"
#include "StereoLinks.h"

namespace tamberly
{

namespace
{

using signatures::notImplemented;

constexpr float maximumMixerDecibels = 6.0f;

// Mixer levels stay between silence and +6 dB. A level inside the range is stored as given, so
// that storing it again compares equal.
utils::Level limitMixerLevel(const utils::Level& level)
{
    // Written as a negated comparison so that a NaN gain also ends up as silence. The gain is
    // tested first, so the decibel value is asked for only when the gain is positive.
    if (! (level.toGain() > 0.0f) || level.toDecibels() <= utils::minusInfinityDecibels)
        return utils::Level { 0.0f };
    // The bound itself belongs to the range: +6 dB is returned untouched, while +10 dB comes back
    // as +6 dB.
    if (level.toDecibels() > maximumMixerDecibels)
        return utils::Level::fromDecibels(maximumMixerDecibels, utils::minusInfinityDecibels);
    return level;
}

// The effective mute of a source in a copy of a bus; nothing when the bus does not hold it.
std::optional<bool> effectiveMuteIn(const VirtualMixer::Mix& mix, const vov::SourceId& source)
{
    // An invalid source is treated as not held, without being looked up.
    const auto channel = source.isValid() ? mix.channels.find(source) : mix.channels.end();
    if (channel == mix.channels.end())
        return std::nullopt;
    return channel->second.effectiveMute;
}

} // namespace

// A linked pair moves together only when its split flag can be read and is false. If the flag is
// true, or getMixerSplitToMono fails because the model has no flags or no entry for the pair, the
// given source stands alone. For a pair the main source comes first, whichever side was asked for,
// and stores and announcements follow that order.
std::vector<vov::SourceId> VirtualDevice::getMixerTargets(const vov::SourceId& source) const
{
    const auto link = findStereoLink(options.state.inputLinks, source);
    const auto split = getMixerSplitToMono(source);
    if (link && split && ! *split)
        return { link->getMainId(), link->getLinkedId() };
    return { source };
}

// Shared path of the level, pan, mute and solo setters. The requested value decides whether a
// target needs a change, and value is what gets stored; the two differ only for limited levels.
// The read and store arguments are member functions of the mixer, and announce receives the target
// with the bus before the whole operation and after this target's store.
template <typename Value, typename Read, typename Store, typename Announce>
vov::Result<void> VirtualDevice::setMixerValue(vov::MixId mix, const vov::SourceId& source, const Value& requested,
    const Value& value, Read read, Store store, Announce announce)
{
    // Dereferenced without a test: callers must have checked that the model has a mixer.
    auto& mixer = *options.state.mixer;
    const auto targets = getMixerTargets(source);
    // A refusal of the mixer is the caller's error; nothing of the pair changes then.
    for (const auto& target : targets)
        if (auto valid = mixer.validateMixerArguments(mix, target); ! valid)
            return valid;

    // A copy, because the stores below change the bus in place. It is taken once for both targets
    // and needs the bus to exist, so it has to stay after the validation.
    const auto before = mixer.mixes.at(mix);
    for (const auto& target : targets)
    {
        // Decided per target: if one side of a pair already has the value, only the other side is
        // stored and announced. A failed read does not skip the store.
        if (const auto current = (mixer.*read)(mix, target); current && *current == requested)
            continue;
        // A store that the mixer turns down is passed over without an announcement, and the call
        // still returns success.
        if ((mixer.*store)(mix, target, value))
            announce(target, before, mixer.mixes.at(mix));
    }
    return {};
}

vov::Result<void> VirtualDevice::setMixerLevel(vov::MixId mix, vov::SourceId source, const utils::Level& level)
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("setMixerLevel"));
    // Compared as asked for, stored as limited: asking for more than +6 dB stores +6 dB again.
    const auto limited = limitMixerLevel(level);
    // Listeners receive the limited level. A request of +10 dB differs from a stored +6 dB, so
    // repeating it stores and announces +6 dB each time.
    return setMixerValue(mix, source, level, limited, &VirtualMixer::getLevel, &VirtualMixer::setLevel,
        [this, mix, limited](const vov::SourceId& target, const VirtualMixer::Mix&, const VirtualMixer::Mix&)
        {
            // The target is captured by value, since the reference belongs to a list that ends
            // with setMixerValue while the notification may be delivered later.
            notifyListeners(
                [mix, target, limited](Listener& listener) { listener.onMixerLevelChanged(mix, target, limited); });
        });
}

vov::Result<utils::Level> VirtualDevice::getMixerLevel(vov::MixId mix, vov::SourceId source) const
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("getMixerLevel"));
    return options.state.mixer->getLevel(mix, source);
}

vov::Result<void> VirtualDevice::setMixerPan(vov::MixId mix, vov::SourceId source, vov::PanPosition pan)
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("setMixerPan"));
    // Pan is not limited here, so the same value serves for the comparison and the store.
    return setMixerValue(mix, source, pan, pan, &VirtualMixer::getPan, &VirtualMixer::setPan,
        [this, mix, pan](const vov::SourceId& target, const VirtualMixer::Mix&, const VirtualMixer::Mix&)
        { notifyListeners([mix, target, pan](Listener& listener) { listener.onMixerPanChanged(mix, target, pan); }); });
}

vov::Result<void> VirtualDevice::setMixerMute(vov::MixId mix, vov::SourceId source, bool mute)
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("setMixerMute"));
    return setMixerValue(mix, source, mute, mute, &VirtualMixer::getMute, &VirtualMixer::setMute,
        [this, mix, mute](const vov::SourceId& target, const VirtualMixer::Mix& before, const VirtualMixer::Mix& after)
        {
            // A mute changes no other source's effective mute.
            const auto was = effectiveMuteIn(before, target);
            const auto now = effectiveMuteIn(after, target);
            // A source missing from either copy counts as unchanged, so the flag can be true only
            // when now holds a value. The callback relies on that when it dereferences now.
            const bool effectiveChanged = was && now && *was != *now;
            notifyListeners(
                [mix, target, mute, effectiveChanged, now](Listener& listener)
                {
                    listener.onMixerMuteChanged(mix, target, mute);
                    if (effectiveChanged)
                        listener.onMixerEffectiveMuteChanged(mix, target, *now);
                });
        });
}

vov::Result<bool> VirtualDevice::getMixerMute(vov::MixId mix, vov::SourceId source) const
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("getMixerMute"));
    return options.state.mixer->getMute(mix, source);
}

vov::Result<void> VirtualDevice::setMixerSolo(vov::MixId mix, vov::SourceId source, bool solo)
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("setMixerSolo"));
    return setMixerValue(mix, source, solo, solo, &VirtualMixer::getSolo, &VirtualMixer::setSolo,
        [this, mix, solo](const vov::SourceId& target, const VirtualMixer::Mix& before, const VirtualMixer::Mix& after)
        {
            // Against the bus as it was before the operation: the second source of a pair
            // reports what the first one's change did as well.
            std::vector<std::pair<vov::SourceId, bool>> changed;
            // Solo can alter sources other than the target, so the whole bus is compared. A source
            // that the earlier copy does not hold gives no value, which differs from any mute
            // state, and is therefore listed too.
            for (const auto& [id, channel] : after.channels)
                if (effectiveMuteIn(before, id) != std::optional<bool> { channel.effectiveMute })
                    changed.emplace_back(id, channel.effectiveMute);
            // The list moves into the callback, which reads it without changing it, so it can be
            // handed to several listeners in turn.
            notifyListeners(
                [mix, target, solo, changed = std::move(changed)](Listener& listener)
                {
                    listener.onMixerSoloChanged(mix, target, solo);
                    for (const auto& [id, effectiveMute] : changed)
                        listener.onMixerEffectiveMuteChanged(mix, id, effectiveMute);
                });
        });
}

vov::Result<bool> VirtualDevice::getMixerSolo(vov::MixId mix, vov::SourceId source) const
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("getMixerSolo"));
    return options.state.mixer->getSolo(mix, source);
}

vov::Result<bool> VirtualDevice::getMixerEffectiveMute(vov::MixId mix, vov::SourceId source) const
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("getMixerEffectiveMute"));
    return options.state.mixer->getEffectiveMute(mix, source);
}

vov::Result<void> VirtualDevice::setMixerParameters(vov::MixId mix, const vov::MixerParameters& parameters)
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("setMixerParameters"));
    // Results are dropped, so a refused source does not stop the others and the call still
    // succeeds. Each entry goes through the pair logic: when both sides of an unsplit pair are
    // listed with -3 dB and -10 dB, both finish at the level of the later entry.
    for (const auto& [source, channel] : parameters)
    {
        (void)setMixerMute(mix, source, channel.mute);
        (void)setMixerSolo(mix, source, channel.solo);
        (void)setMixerLevel(mix, source, channel.level);
        (void)setMixerPan(mix, source, channel.pan);
    }
    return {};
}

vov::Result<void> VirtualDevice::setMixLevel(vov::MixId mix, const utils::Level& level)
{
    auto& mixer = options.state.mixer;
    if (! mixer)
        return notImplemented(signatures::of("setMixLevel"));
    const auto limited = limitMixerLevel(level);
    // There is no comparison with the current level, unlike for sources, so setting the same level
    // again is announced again whenever the mixer accepts it.
    const auto stored = mixer->setMixLevel(mix, limited);
    if (stored)
        notifyListeners([mix, limited](Listener& listener) { listener.onMixLevelChanged(mix, limited); });
    // Only an unknown bus is the caller's error; a bus without the control takes nothing.
    if (! mixer->mixes.contains(mix))
        return stored;
    return {};
}

vov::Result<utils::Level> VirtualDevice::getMixLevel(vov::MixId mix) const
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("getMixLevel"));
    return options.state.mixer->getMixLevel(mix);
}

vov::Result<void> VirtualDevice::setMixMute(vov::MixId mix, bool mute)
{
    auto& mixer = options.state.mixer;
    if (! mixer)
        return notImplemented(signatures::of("setMixMute"));
    const auto stored = mixer->setMixMute(mix, mute);
    if (stored)
        notifyListeners([mix, mute](Listener& listener) { listener.onMixMuteChanged(mix, mute); });
    // Same rule as in setMixLevel: a refusal by a bus that exists is reported as success, with no
    // announcement.
    if (! mixer->mixes.contains(mix))
        return stored;
    return {};
}

vov::Result<bool> VirtualDevice::getMixMute(vov::MixId mix) const
{
    if (! options.state.mixer)
        return notImplemented(signatures::of("getMixMute"));
    return options.state.mixer->getMixMute(mix);
}

vov::Result<void> VirtualDevice::setMixerSplitToMono(vov::SourceId source, bool enabled)
{
    auto& split = options.state.mixerSplitToMono;
    if (! split)
        return notImplemented(signatures::of("setMixerSplitToMono"));
    const auto link = findStereoLink(options.state.inputLinks, source);
    if (! link)
        return vov::result::error("Link not found for channel");
    // Flags are stored under the main source of the link, so both sides of a pair share one entry
    // and either side may be passed in.
    const auto entry = split->find(link->getMainId());
    if (entry == split->end())
        return vov::result::error("Mixer split to mono not available for channel");
    // Changes which targets later setters pick; the levels, pans, mutes and solos already stored
    // on the two sides stay as they are.
    entry->second = enabled;
    notifyListeners(
        [main = link->getMainId(), linked = link->getLinkedId(), enabled](Listener& listener)
        {
            listener.onMixerSplitToMonoChanged(main, enabled);
            listener.onMixerSplitToMonoChanged(linked, enabled);
        });
    return {};
}

// getMixerTargets reads an error here as "treat the source alone", so a new error path also
// changes how linked pairs are set.
vov::Result<bool> VirtualDevice::getMixerSplitToMono(vov::SourceId source) const
{
    const auto& split = options.state.mixerSplitToMono;
    if (! split)
        return vov::result::error("Mixer split to mono not supported");
    const auto link = findStereoLink(options.state.inputLinks, source);
    if (! link)
        return vov::result::error("No stereo link defined for channel");
    const auto entry = split->find(link->getMainId());
    if (entry == split->end())
        return vov::result::error("Mixer split to mono not available for channel");
    return entry->second;
}

// Merges by destination instead of replacing the list: destinations not mentioned keep their
// routing. An empty argument changes nothing but is still announced.
vov::Result<void> VirtualDevice::setRoutings(const vov::Routings& routings)
{
    auto& stored = options.state.routings;
    if (! stored)
        return notImplemented(signatures::of("setRoutings"));
    for (const auto& routing : routings)
    {
        // Erasing before appending means a destination named twice ends with its last routing:
        // source A to output 1 followed by source B to output 1 leaves only B. A replaced routing
        // also moves to the end of the list.
        std::erase_if(*stored, [&](const vov::Routing& each) { return each.destination == routing.destination; });
        stored->push_back(routing);
    }
    // Reads the list when delivered: every change queued before it is in.
    notifyListeners(
        [this](Listener& listener)
        {
            if (options.state.routings)
                listener.onRoutingsChanged(*options.state.routings);
        });
    return {};
}

vov::Result<vov::Routings> VirtualDevice::getRoutings() const
{
    if (! options.state.routings)
        return notImplemented(signatures::of("getRoutings"));
    return *options.state.routings;
}

vov::Result<void> VirtualDevice::clearRoutings(const vov::Routings& routings)
{
    auto& stored = options.state.routings;
    if (! stored)
        return notImplemented(signatures::of("clearRoutings"));
    // Matches by the equality of whole routings, not by destination alone as setRoutings does, so
    // callers have to pass routings as they are stored.
    std::erase_if(*stored,
        [&](const vov::Routing& each) { return std::find(routings.begin(), routings.end(), each) != routings.end(); });
    // Carries a copy of the list as it stands now, so changes made before delivery do not show in
    // it.
    notifyListeners([list = *stored](Listener& listener) { listener.onRoutingsChanged(list); });
    return {};
}

} // namespace tamberly
