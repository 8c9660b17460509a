#include "model/Mix.h"

#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "TreeValues.h"

#include <utility>

namespace tamberly
{

namespace
{

namespace common = commonTreeConstants;
namespace mix = mixTreeConstants;

vov::MixerChannelParameters toParameters(const MonoMixerChannel::Controls& controls)
{
    return { static_cast<bool>(controls.mute), static_cast<bool>(controls.solo),
        static_cast<bool>(controls.effectiveMute), controls.level, controls.pan.value_or(vov::PanPosition {}) };
}

juce::ValueTree groupToValueTree(const MixerChannelGroup& group)
{
    auto node = valueTreeFromMixerChannels(group.channels, mixerChannelGroupTreeConstants::mixerChannelGroupType);
    node.setProperty(common::groupName, group.name, nullptr);
    return node;
}

} // namespace

namespace mixColour
{

MixColour getDefaultForMix(const juce::String& mixName)
{
    static const std::pair<const char*, MixColour> defaults[] = {
        { "Mix A", MixColour::red },
        { "Direct", MixColour::red },
        { "Mix B", MixColour::amber },
        { "Loopback", MixColour::amber },
        { "Mix C", MixColour::orange },
        { "Mix D", MixColour::green },
        { "Mix E", MixColour::teal },
        { "Mix F", MixColour::purple },
    };
    for (const auto& [name, colour] : defaults)
        if (mixName == name)
            return colour;
    return MixColour::grey;
}

} // namespace mixColour

juce::ValueTree Mix::toValueTree(const Mix& mix)
{
    juce::ValueTree node(mix::mixTreeType);
    const auto owner = "Mix \"" + mix.name + "\"";
    node.setProperty(mix::mixId, mix.id.value(), nullptr);
    node.setProperty(mix::mixName, mix.name, nullptr);
    treeValues::writeId(node, mix::leftMixerSource, mix.leftMixerSource, owner);
    treeValues::writeId(node, mix::rightMixerSource, mix.rightMixerSource, owner);
    if (mix.fixedRoutingName)
        node.setProperty(mix::fixedRoutingName, *mix.fixedRoutingName, nullptr);
    if (mix.colour)
        node.setProperty(mix::mixColour, juce::VariantConverter<MixColour>::toVar(*mix.colour), nullptr);

    if (mix.controls.level || mix.controls.mute)
    {
        juce::ValueTree controls(common::controlsSubTreeType);
        if (mix.controls.level)
            controls.setProperty(mix::mixLevel, storedLevel::toVar(*mix.controls.level), nullptr);
        if (mix.controls.mute)
            controls.setProperty(mix::mixMute, Mute::toValueTreeString(*mix.controls.mute), nullptr);
        node.appendChild(controls, nullptr);
    }
    for (const auto& group : mix.groups)
        node.appendChild(groupToValueTree(group), nullptr);
    return node;
}

Mix Mix::fromValueTree(juce::ValueTree node)
{
    Mix result;
    for (const auto& child : node)
    {
        if (child.hasType(mixerChannelGroupTreeConstants::mixerChannelGroupType))
        {
            result.groups.push_back({ child[common::groupName].toString(), mixerChannelsFromValueTree(child) });
        }
        else if (child.hasType(common::controlsSubTreeType))
        {
            if (child.hasProperty(mix::mixLevel))
                result.controls.level = treeValues::readLevelOrSilence(child, mix::mixLevel);
            if (child.hasProperty(mix::mixMute))
                result.controls.mute = Mute::fromValueTreeString(child[mix::mixMute].toString());
        }
    }
    result.id = vov::MixId { treeValues::readIntOrZero(node, mix::mixId) };
    result.name = node[mix::mixName].toString();
    result.leftMixerSource = treeValues::readSourceId(node, mix::leftMixerSource);
    result.rightMixerSource = treeValues::readSourceId(node, mix::rightMixerSource);
    if (node.hasProperty(mix::fixedRoutingName))
        result.fixedRoutingName = node[mix::fixedRoutingName].toString();
    if (node.hasProperty(mix::mixColour))
        result.colour = juce::VariantConverter<MixColour>::fromVar(node[mix::mixColour]);
    return result;
}

Mix Mix::fromVovMix(const vov::Mix& mix)
{
    Mix result;
    result.id = mix.id;
    result.name = juce::String::fromUTF8(mix.getName().data(), static_cast<int>(mix.getName().size()));
    result.leftMixerSource = mix.getLeftMixerSource();
    result.rightMixerSource = mix.getRightMixerSource();
    result.colour = mixColour::getDefaultForMix(result.name);
    return result;
}

vov::MixerParameters Mix::toVovMixerParameters(const Mix& mix)
{
    vov::MixerParameters parameters;
    // try_emplace keeps the first entry of a source, and an unset source has no key to hold it.
    const auto add = [&parameters](const MonoMixerChannel& channel)
    {
        if (channel.id.isValid())
            parameters.try_emplace(channel.id, toParameters(channel.controls));
    };
    for (const auto& group : mix.groups)
    {
        for (const auto& channel : group.channels)
        {
            if (const auto* stereo = std::get_if<StereoMixerChannel>(&channel))
            {
                add(stereo->left);
                if (stereo->controls.isSplitToMono.value_or(false))
                    add(stereo->right);
            }
            else
            {
                add(std::get<MonoMixerChannel>(channel));
            }
        }
    }
    return parameters;
}

juce::Array<MonoMixerChannel> Mix::getMonoChannels() const
{
    juce::Array<MonoMixerChannel> channels;
    for (const auto& group : groups)
    {
        for (const auto& channel : group.channels)
        {
            if (const auto* stereo = std::get_if<StereoMixerChannel>(&channel))
            {
                channels.add(stereo->left);
                channels.add(stereo->right);
            }
            else
            {
                channels.add(std::get<MonoMixerChannel>(channel));
            }
        }
    }
    return channels;
}

bool Mix::operator==(const Mix& other) const
{
    return name == other.name && leftMixerSource == other.leftMixerSource && rightMixerSource == other.rightMixerSource
        && fixedRoutingName == other.fixedRoutingName && colour == other.colour && groups == other.groups
        && controls == other.controls;
}

} // namespace tamberly
