/*
 * Keeps the highest level of each meter between two calls of clear and turns it into the decibels
 * shown for a channel, output or mix. A meter gets a fixed slot in stored the first time it is
 * seen, and callers may hold on to that slot, as slots are not given back. Readings carry the
 * number of their batch, so clear only has to count on.
 */
#include "app/remote/Aes70MaxMeterLevelsCache.h"

#include "model/Model.h"
#include "utils/StereoBalance.h"

namespace tamberly
{

// An output with a routing is metered by the input of its first routing; one without a routing by
// its own id.
vov::SourceOrDestinationId findOutputMeter(const MonoOutputChannel& output, const Model& model)
{
    const auto routings = model.getRoutingsForOutputChannel(OutputChannel { output });
    if (routings.isEmpty())
        return output.id;
    return routings.getReference(0).inputId;
}

// The fader applies to both sides, the balance only to a stereo channel that has a pan; otherwise
// each side keeps the factor 1. Right stays empty when the channel has no linked source.
std::pair<Aes70MeterSource, std::optional<Aes70MeterSource>> findMixerChannelSources(const MixerChannel& channel)
{
    const auto fader = utils::Decibels(mixerChannel::getLevel(channel)).value;
    Aes70MeterSource left { mixerChannel::getMainId(channel), 1.0f, fader };
    std::optional<Aes70MeterSource> right;
    if (const auto linked = mixerChannel::getLinkedId(channel))
        right = Aes70MeterSource { *linked, 1.0f, fader };
    if (mixerChannel::isStereo(channel))
        if (const auto pan = mixerChannel::getPan(channel))
        {
            const auto balance = utils::stereoBalanceFor(pan->value());
            left.balance = balance.left;
            if (right)
                right->balance = balance.right;
        }
    return { left, right };
}

std::optional<Aes70MaxMeterLevelsCache::Slot> Aes70MaxMeterLevelsCache::slotOf(const MeterId& meter)
{
    if (const auto found = slots.find(meter); found != slots.end())
        return found->second;
    // Once mostMeters meters are known, a new one gets no slot and its levels are dropped, while
    // the known ones go on as before.
    if (slots.size() >= mostMeters)
        return std::nullopt;
    const auto slot = static_cast<Slot>(stored.size());
    slots.emplace(meter, slot);
    stored.emplace_back();
    return slot;
}

void Aes70MaxMeterLevelsCache::updateLevel(const MeterId& meter, utils::Level level)
{
    if (const auto slot = slotOf(meter))
        keep(*slot, level);
}

// Remembers which slot belonged to each position of the last list. While meters arrive in the same
// order, no search in the map is needed; if only position 3 names another meter, only that
// position is looked up again.
void Aes70MaxMeterLevelsCache::updateLevels(const std::vector<vov::MeterLevel>& levels)
{
    if (lastOrder.size() > levels.size())
        lastOrder.resize(levels.size());
    for (std::size_t index = 0; index < levels.size(); ++index)
    {
        const auto& reading = levels[index];
        if (index == lastOrder.size())
            lastOrder.emplace_back(reading.channel, slotOf(reading.channel));
        else if (lastOrder[index].first != reading.channel)
            lastOrder[index] = { reading.channel, slotOf(reading.channel) };
        if (const auto slot = lastOrder[index].second)
            keep(*slot, reading.level);
    }
}

// The first reading of a batch replaces what the slot held and counts in readings; later ones only
// raise it. Levels 0.2, 0.5 and 0.3 in one batch leave 0.5 and count once.
void Aes70MaxMeterLevelsCache::keep(Slot slot, utils::Level level) noexcept
{
    auto& kept = stored[slot];
    if (kept.batch != batch)
    {
        kept = { level, batch };
        ++readings;
    }
    else if (kept.level < level)
        kept.level = level;
}

void Aes70MaxMeterLevelsCache::clear() noexcept
{
    readings = 0;
    // After four billion batches the count would come round to readings still stored.
    if (++batch == 0)
    {
        // Batch 0 is kept for slots without a current reading, so the count goes on from 1 and
        // none of them matches it.
        for (auto& kept : stored)
            kept.batch = 0;
        batch = 1;
    }
}

std::optional<utils::Level> Aes70MaxMeterLevelsCache::findLevel(const MeterId& meter) const
{
    if (const auto found = slots.find(meter); found != slots.end())
        return findLevel(found->second);
    return std::nullopt;
}

std::optional<utils::Level> Aes70MaxMeterLevelsCache::findLevel(const std::optional<MeterId>& meter) const
{
    return meter ? findLevel(*meter) : std::nullopt;
}

// Balance is a factor on the linear level and has to be applied before the conversion; the fader
// is in decibels and is added after it, so -20 with a fader at -6 gives -26. No level gives no
// decibels.
std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::toDecibels(
    std::optional<utils::Level> level, const Aes70MeterSource& source)
{
    if (! level)
        return std::nullopt;
    *level *= source.balance;
    const utils::Decibels decibels(*level);
    if (! source.faderDecibels)
        return decibels;
    return utils::Decibels(decibels.value + *source.faderDecibels);
}

std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::findDecibels(const Aes70MeterSource& source) const
{
    return toDecibels(findLevel(source.meter), source);
}

std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::findInputChannelLevel(const InputChannel& channel) const
{
    return findDecibels({ channel.id });
}

std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::findOutputChannelLevel(
    const MonoOutputChannel& output, const Model& model) const
{
    return findDecibels({ findOutputMeter(output, model) });
}

Aes70MaxMeterLevelsCache::LevelPair Aes70MaxMeterLevelsCache::findMixerChannelLevels(const MixerChannel& channel) const
{
    const auto [left, right] = findMixerChannelSources(channel);
    return { findDecibels(left), right ? findDecibels(*right) : std::nullopt };
}

Aes70MaxMeterLevelsCache::LevelPair Aes70MaxMeterLevelsCache::findMixLevels(const Mix& mix) const
{
    return { findDecibels({ mix.leftMixerSource }), findDecibels({ mix.rightMixerSource }) };
}

std::optional<utils::Decibels> Aes70MaxMeterLevelsCache::findMonitorGroupEntryLevel(
    const vov::MonitorGroupEntry& entry) const
{
    return findDecibels({ entry.destinationId });
}

} // namespace tamberly
