#include "device/CustomInputNames.h"

#include "DeviceReads.h"

#include "vov/ChannelFinders.h"

#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

bool hasCustomName(vov::ChannelType type)
{
    using vov::ChannelType;
    constexpr std::array nameable { ChannelType::analogue, ChannelType::adat, ChannelType::spdif, ChannelType::host,
        ChannelType::dsp };
    return std::find(nameable.begin(), nameable.end(), type) != nameable.end();
}

customChannelName::StereoEntry unnamedPair(const vov::SourceId& left, const vov::SourceId& right)
{
    return { {}, { left, {} }, { right, {} } };
}

} // namespace

std::vector<customChannelName::Entry> buildCustomInputNames(const vov::Device& device)
{
    // Only identifiers and types are taken, so the names need not be made user-facing.
    using Links = std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>;
    const auto inputs = deviceReads::valueOr(device.getInputs(), std::vector<vov::Channel<vov::SourceId>> {});
    const auto links = deviceReads::valueOr(device.getInputLinks(), Links {});
    const auto mixes = deviceReads::valueOr(device.getMixes(), std::vector<vov::Mix> {});

    std::vector<customChannelName::Entry> entries;
    for (const auto& input : inputs)
    {
        if (! hasCustomName(input.getType()))
            continue;
        if (const auto link = vov::findChannelLink(input.getId(), links))
        {
            // A pair's entry comes from its first channel.
            if (link->getMainId() == input.getId())
                entries.emplace_back(unnamedPair(link->getMainId(), link->getLinkedId()));
            continue;
        }
        entries.emplace_back(customChannelName::MonoEntry { input.getId(), {} });
    }
    for (const auto& mix : mixes)
        entries.emplace_back(unnamedPair(mix.getLeftMixerSource(), mix.getRightMixerSource()));
    return entries;
}

} // namespace tamberly
