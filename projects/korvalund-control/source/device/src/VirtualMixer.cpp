/*
 * Holds the state of the simulated mixes: per channel a level, pan, mute, solo and effective mute,
 * and per mix an optional level and mute. Calls find their channel or mix first and pass the
 * lookup's error on unchanged, so nothing is written for an unknown one. The effective mute is
 * stored rather than worked out on reading, which means setMute and setSolo must both keep it in
 * step with the mute and solo flags.
 */
#include "device/VirtualMixer.h"

#include <algorithm>

namespace tamberly
{

namespace
{

// Reads one value from a found channel, or hands on the lookup's error without calling read. T is
// named by the caller and cannot be deduced, so the value is returned as a copy of exactly that
// type.
template <typename T, typename Read>
vov::Result<T> readChannel(vov::Result<const VirtualMixer::VirtualMixerChannel*> channel, Read read)
{
    return channel.transform([&](const VirtualMixer::VirtualMixerChannel* found) { return T(read(*found)); });
}

} // namespace

vov::Result<void> VirtualMixer::validateMixerArguments(vov::MixId mixId, const vov::SourceId& sourceId) const
{
    // The channel itself is thrown away; only success or the lookup's error is left.
    return findChannel(mixId, sourceId).transform([](const VirtualMixerChannel*) {});
}

vov::Result<const VirtualMixer::Mix*> VirtualMixer::findMix(vov::MixId mixId) const
{
    const auto mix = mixes.find(mixId);
    if (mix == mixes.end())
        return vov::result::error("unordered_map::at: key not found");
    // Points into the mixes map, so the result is valid only as long as that mix stays in it.
    return &mix->second;
}

vov::Result<const VirtualMixer::VirtualMixerChannel*> VirtualMixer::findChannel(
    vov::MixId mixId, const vov::SourceId& sourceId) const
{
    const auto mix = mixes.find(mixId);
    if (mix == mixes.end())
        return vov::result::error("Invalid MixId");
    // An unset identifier is never a key (hashing it would throw), so it is never routed.
    const auto channel = sourceId.isValid() ? mix->second.channels.find(sourceId) : mix->second.channels.end();
    if (channel == mix->second.channels.end())
        return vov::result::error("Source not routed to mixer");
    return &channel->second;
}

vov::Result<VirtualMixer::VirtualMixerChannel*> VirtualMixer::findChannel(
    vov::MixId mixId, const vov::SourceId& sourceId)
{
    // The const search is reused so that both overloads give the same errors. The cast is allowed
    // because this mixer is not const.
    return std::as_const(*this)
        .findChannel(mixId, sourceId)
        .transform([](const VirtualMixerChannel* channel) { return const_cast<VirtualMixerChannel*>(channel); });
}

vov::Result<void> VirtualMixer::setLevel(vov::MixId mixId, const vov::SourceId& sourceId, const utils::Level& level)
{
    return findChannel(mixId, sourceId).transform([&](VirtualMixerChannel* channel) { channel->level = level; });
}

vov::Result<utils::Level> VirtualMixer::getLevel(vov::MixId mixId, const vov::SourceId& sourceId) const
{
    return readChannel<utils::Level>(findChannel(mixId, sourceId), [](const auto& c) { return c.level; });
}

vov::Result<void> VirtualMixer::setPan(vov::MixId mixId, const vov::SourceId& sourceId, vov::PanPosition pan)
{
    return findChannel(mixId, sourceId).transform([&](VirtualMixerChannel* channel) { channel->pan = pan; });
}

vov::Result<vov::PanPosition> VirtualMixer::getPan(vov::MixId mixId, const vov::SourceId& sourceId) const
{
    return readChannel<vov::PanPosition>(findChannel(mixId, sourceId), [](const auto& c) { return c.pan; });
}

vov::Result<void> VirtualMixer::setMute(vov::MixId mixId, const vov::SourceId& sourceId, bool mute)
{
    const auto channel = findChannel(mixId, sourceId);
    if (! channel)
        return utils::unexpected(channel.error());
    // The lookup above has succeeded, so at() finds the mix and cannot throw.
    const bool soloActive = isSoloActive(mixes.at(mixId));
    auto& changed = **channel;
    changed.mute = mute;
    // A channel is silent when muted itself, or when some channel of its mix is soloed and this
    // one is not. Unmuting an unsoloed channel while another is soloed therefore gives mute false
    // but effective mute true.
    changed.effectiveMute = mute || (soloActive && ! changed.solo);
    return {};
}

vov::Result<bool> VirtualMixer::getMute(vov::MixId mixId, const vov::SourceId& sourceId) const
{
    return readChannel<bool>(findChannel(mixId, sourceId), [](const auto& c) { return c.mute; });
}

// Changing one solo can alter the effective mute of other channels in the mix, so the whole mix is
// computed anew and put back. Channel pointers from an earlier findChannel must not be used after
// this.
vov::Result<void> VirtualMixer::setSolo(vov::MixId mixId, const vov::SourceId& sourceId, bool solo)
{
    if (auto valid = validateMixerArguments(mixId, sourceId); ! valid)
        return valid;
    auto& mix = mixes.at(mixId);
    mix = withSoloSet(mix, sourceId, solo);
    return {};
}

vov::Result<bool> VirtualMixer::getSolo(vov::MixId mixId, const vov::SourceId& sourceId) const
{
    return readChannel<bool>(findChannel(mixId, sourceId), [](const auto& c) { return c.solo; });
}

vov::Result<bool> VirtualMixer::getEffectiveMute(vov::MixId mixId, const vov::SourceId& sourceId) const
{
    return readChannel<bool>(findChannel(mixId, sourceId), [](const auto& c) { return c.effectiveMute; });
}

vov::Result<void> VirtualMixer::setMixLevel(vov::MixId mixId, const utils::Level& level)
{
    const auto mix = findMix(mixId);
    if (! mix)
        return utils::unexpected(mix.error());
    // An unset level marks a mix without level control. The setter refuses it, as otherwise the
    // assignment below would give the mix a control it does not have.
    if (! (*mix)->level)
        return vov::result::error("Mix does not support level control");
    mixes.at(mixId).level = level;
    return {};
}

vov::Result<utils::Level> VirtualMixer::getMixLevel(vov::MixId mixId) const
{
    return findMix(mixId).and_then(
        [](const Mix* mix) -> vov::Result<utils::Level>
        {
            if (! mix->level)
                return vov::result::error("Mix does not support level control");
            return *mix->level;
        });
}

vov::Result<void> VirtualMixer::setMixMute(vov::MixId mixId, bool mute)
{
    const auto mix = findMix(mixId);
    if (! mix)
        return utils::unexpected(mix.error());
    // The same rule as for the level: an unset mute means the mix has no such control, and setting
    // it must not create one.
    if (! (*mix)->mute)
        return vov::result::error("Mix does not support mute control");
    mixes.at(mixId).mute = mute;
    return {};
}

vov::Result<bool> VirtualMixer::getMixMute(vov::MixId mixId) const
{
    return findMix(mixId).and_then(
        [](const Mix* mix) -> vov::Result<bool>
        {
            if (! mix->mute)
                return vov::result::error("Mix does not support mute control");
            return *mix->mute;
        });
}

bool VirtualMixer::isSoloActive(const Mix& mix)
{
    return std::any_of(mix.channels.begin(), mix.channels.end(), [](const auto& entry) { return entry.second.solo; });
}

// Works on a copy and leaves the given mix untouched. With A and B unmuted, soloing A makes B
// effectively muted and A audible; clearing that solo gives both their own mute back. An unknown
// or unset source changes no solo flag, but the effective mutes are still worked out.
VirtualMixer::Mix VirtualMixer::withSoloSet(const Mix& mix, const vov::SourceId& sourceId, bool solo)
{
    auto copy = mix;
    const auto changed = sourceId.isValid() ? copy.channels.find(sourceId) : copy.channels.end();
    if (changed != copy.channels.end())
        changed->second.solo = solo;

    if (isSoloActive(copy))
    {
        // Soloed channels are passed over here and keep the effective mute they had; only the one
        // just changed is handled below.
        for (auto& [id, channel] : copy.channels)
            if (! channel.solo)
                channel.effectiveMute = true;
    }
    else
    {
        // With no solo left, the stored mute flags decide again, which is why soloing never
        // overwrites them.
        for (auto& [id, channel] : copy.channels)
            channel.effectiveMute = channel.mute;
    }

    // A channel that has just been soloed is heard even if its own mute is set.
    if (changed != copy.channels.end() && changed->second.solo)
        changed->second.effectiveMute = false;
    return copy;
}

} // namespace tamberly
