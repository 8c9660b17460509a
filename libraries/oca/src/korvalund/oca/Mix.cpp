/*
 * Presents one mix as a block of remote objects: sensors and controls set once from the
 * configuration, then a nested block of channels that changes at run time. Channels are held
 * twice, and both copies must agree: entries stays sorted by source id for lookup, while the
 * nested block lists the same channels by their order. Adding and removing therefore update the
 * block and entries together.
 */
#include "korvalund/oca/Mix.h"

#include <algorithm>
#include <tuple>

namespace korvalund::oca::detail
{

OcaMixBlockAdapter::OcaMixBlockAdapter(
    std::shared_ptr<DeviceControlAdapter> controlAdapterToUse, int ordinal, MixConfig config)
    : StaticBlockAdapter(std::to_string(ordinal))
    , controlAdapter(std::move(controlAdapterToUse))
    , mixId(config.id)
    , name("Name")
    , leftMeter("LeftMeter", utils::Decibels(-63.0), utils::Decibels(0.0))
    , rightMeter("RightMeter", utils::Decibels(-63.0), utils::Decibels(0.0))
    , customName("CustomName", nullptr)
    , gain("Gain", controlAdapter->makeMixCallback<Kind::gain>(mixId), utils::Decibels(minGain),
          utils::Decibels(maxGain))
    , mute("Mute", controlAdapter->makeMixCallback<Kind::mute>(mixId))
    , channels(std::make_shared<aes70::dynamic_device::dynamic_block>("Channels"))
{
    name.update(std::move(config.name));
    customName.update(std::move(config.customName));
    customName.disable();
    members = { &name, &customName, &leftMeter, &rightMeter };
    // Gain and mute objects exist in any case, but a mix configured without one of them leaves it
    // out of members.
    if (config.gain)
    {
        gain.update(*config.gain);
        members.push_back(&gain);
    }
    if (config.mute)
    {
        mute.update(*config.mute);
        members.push_back(&mute);
    }
    members.push_back(channels.get());
}

// Needs entries sorted by source id. With sources 2, 5 and 9, asking for 4 or 5 gives the entry of
// 5, and asking for 10 gives the end, so callers must still compare the id.
std::vector<OcaMixBlockAdapter::ChannelEntry>::iterator OcaMixBlockAdapter::lowerBound(int sourceId)
{
    return std::lower_bound(entries.begin(), entries.end(), sourceId,
        [](const ChannelEntry& entry, int source) { return entry.sourceId < source; });
}

std::shared_ptr<MixerChannel> OcaMixBlockAdapter::addChannel(int sourceId, MixerChannelConfig config)
{
    const auto at = lowerBound(sourceId);
    if (at != entries.end() && at->sourceId == sourceId)
        return nullptr;
    // Read before config is moved into the channel.
    const auto order = config.order;
    auto channel = std::make_shared<MixerChannel>(controlAdapter, order, std::move(config));
    // The block is asked first, so a refusal leaves entries as it was. A null result thus means
    // either a source already present or a refused channel.
    if (! channels->add(channel))
        return nullptr;
    entries.insert(at, ChannelEntry { sourceId, order, channel });
    sortMembers();
    return channel;
}

bool OcaMixBlockAdapter::removeChannel(int sourceId)
{
    const auto at = lowerBound(sourceId);
    if (at == entries.end() || at->sourceId != sourceId)
        return false;
    // The block must let go of the channel before the entry that leads to it is erased.
    channels->remove(*at->channel);
    entries.erase(at);
    return true;
}

std::shared_ptr<MixerChannel> OcaMixBlockAdapter::findChannel(int sourceId) const
{
    const auto found = std::find_if(
        entries.begin(), entries.end(), [&](const ChannelEntry& entry) { return entry.sourceId == sourceId; });
    return found != entries.end() ? found->channel : nullptr;
}

void OcaMixBlockAdapter::sortMembers()
{
    // Sorts a copy, because lowerBound needs entries to stay in source order. Source 1 with order
    // 2, source 4 with order 1 and source 7 with order 1 are listed as 4, 7, 1.
    auto sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const ChannelEntry& a, const ChannelEntry& b)
        { return std::tie(a.order, a.sourceId) < std::tie(b.order, b.sourceId); });
    aes70::dynamic_device::dynamic_block::member_list list;
    list.reserve(sorted.size());
    for (const auto& entry : sorted)
        list.push_back(entry.channel);
    channels->set_members(std::move(list));
}

} // namespace korvalund::oca::detail
