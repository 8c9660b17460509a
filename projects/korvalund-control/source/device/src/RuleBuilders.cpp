#include "device/RuleBuilders.h"

#include "device/VirtualModel.h"

#include <stdexcept>

namespace tamberly
{

namespace
{

void requireCount(int count, const char* what)
{
    if (count < 0)
        throw std::length_error(what);
}

} // namespace

template <typename Channel>
std::vector<Channel> generateChannels(
    vov::ChannelType type, int firstId, int count, const std::string& prefix, int firstNumber)
{
    requireCount(count, "generateChannels");
    std::vector<Channel> channels;
    channels.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
    {
        const auto id = firstId + k;
        const auto number = std::to_string(firstNumber + k);
        channels.emplace_back(
            typename Channel::Id { id }, type, static_cast<std::uint16_t>(id), prefix + " " + number, number);
    }
    return channels;
}

template <typename Channel>
std::vector<vov::ChannelLink<Channel>> generateChannelLinks(
    const std::vector<Channel>& channels, const std::string& prefix, int count, int firstNumber)
{
    std::vector<vov::ChannelLink<Channel>> links;
    for (int offset = 0; offset < count; offset += 2)
    {
        const auto a = std::to_string(firstNumber + offset);
        const auto b = std::to_string(firstNumber + offset + 1);
        const auto main = virtualModel::findId(channels, prefix + " " + a);
        const auto linked = virtualModel::findId(channels, prefix + " " + b);
        links.push_back({ main, linked, prefix + " " + a + " - " + b, a + " - " + b });
    }
    return links;
}

template std::vector<vov::Channel<vov::SourceId>> generateChannels<vov::Channel<vov::SourceId>>(
    vov::ChannelType, int, int, const std::string&, int);
template std::vector<vov::Channel<vov::DestinationId>> generateChannels<vov::Channel<vov::DestinationId>>(
    vov::ChannelType, int, int, const std::string&, int);
template std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>> generateChannelLinks(
    const std::vector<vov::Channel<vov::SourceId>>&, const std::string&, int, int);
template std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>> generateChannelLinks(
    const std::vector<vov::Channel<vov::DestinationId>>&, const std::string&, int, int);

vov::Routings generateRoutings(const std::vector<vov::Channel<vov::SourceId>>& sources,
    const std::vector<vov::Channel<vov::DestinationId>>& destinations, const std::string& sourcePrefix,
    const std::string& destinationPrefix, int count, int firstSourceNumber, int firstDestinationNumber)
{
    requireCount(count, "generateRoutings");
    vov::Routings routings;
    routings.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
    {
        const auto source = virtualModel::findId(sources, sourcePrefix + " " + std::to_string(firstSourceNumber + k));
        const auto destination
            = virtualModel::findId(destinations, destinationPrefix + " " + std::to_string(firstDestinationNumber + k));
        routings.push_back({ *source.validate(), *destination.validate() });
    }
    return routings;
}

std::vector<vov::Mix> buildStereoMixes(
    const std::vector<vov::Channel<vov::SourceId>>& sources, const std::vector<std::string>& names)
{
    std::vector<vov::Mix> mixes;
    mixes.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const auto left = virtualModel::findId(sources, "Mixer " + std::to_string(2 * i + 1));
        const auto right = virtualModel::findId(sources, "Mixer " + std::to_string(2 * i + 2));
        mixes.push_back({ vov::MixId { left.value() }, names[i], left, right });
    }
    return mixes;
}

vov::Clocks buildClocks(int firstId, const std::vector<ClockDefinition>& definitions)
{
    vov::Clocks clocks;
    clocks.reserve(definitions.size());
    for (std::size_t k = 0; k < definitions.size(); ++k)
        clocks.push_back({ vov::Clock::Id { static_cast<std::uint32_t>(firstId + static_cast<int>(k)) },
            definitions[k].name, static_cast<vov::Clock::LockStatus>(definitions[k].locked) });
    return clocks;
}

VirtualMixer buildVirtualMixer(const std::vector<vov::Channel<vov::SourceId>>& sources, int mixCount,
    const std::vector<VirtualMixerSourceGroup>& groups)
{
    const auto base = virtualModel::findId(sources, "Mixer 1").value();
    VirtualMixer mixer;
    for (int j = 0; j < mixCount; ++j)
    {
        VirtualMixer::Mix mix;
        mix.level = virtualModel::decibels(0.0);
        mix.mute = false;
        for (const auto& group : groups)
            addMixerChannels(mix, sources, group.type, group.count);
        mixer.mixes.emplace(vov::MixId { base + 2 * j }, std::move(mix));
    }
    return mixer;
}

} // namespace tamberly
