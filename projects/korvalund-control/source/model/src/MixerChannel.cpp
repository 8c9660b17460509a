#include "model/MixerChannel.h"

#include "model/StoredLevel.h"
#include "model/TreeSchema.h"

#include "TreeValues.h"
#include "vov/StoredNumber.h"

namespace tamberly
{

namespace
{

namespace common = commonTreeConstants;
namespace mixer = mixerChannelNodeConstants;

constexpr float levelTolerance = 0.0001f;

const MonoMixerChannel& mainHalf(const MixerChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoMixerChannel>(&channel))
        return stereo->left;
    return std::get<MonoMixerChannel>(channel);
}

} // namespace

juce::ValueTree MonoMixerChannel::Controls::toValueTree() const
{
    juce::ValueTree node(common::controlsSubTreeType);
    node.setProperty(mixer::hidden, hidden, nullptr);
    node.setProperty(mixer::level, storedLevel::toVar(level), nullptr);
    node.setProperty(mixer::mute, Mute::toValueTreeString(mute), nullptr);
    node.setProperty(mixer::solo, Solo::toValueTreeString(solo), nullptr);
    node.setProperty(mixer::effectiveMute, Mute::toValueTreeString(effectiveMute), nullptr);
    if (pan)
        node.setProperty(mixer::pan, pan->value(), nullptr);
    return node;
}

MonoMixerChannel::Controls MonoMixerChannel::Controls::fromValueTree(const juce::ValueTree& node)
{
    Controls controls;
    controls.hidden = vov::storedNumber::toBoolOr(node.getProperty(mixer::hidden, false), false);
    controls.level = treeValues::readLevelOrSilence(node, mixer::level);
    if (node.hasProperty(mixer::pan))
        controls.pan
            = vov::PanPosition::construct(static_cast<float>(vov::storedNumber::toDoubleOr(node[mixer::pan], 0.0)));
    if (node.hasProperty(mixer::mute))
        controls.mute = Mute::fromValueTreeString(node[mixer::mute].toString());
    if (node.hasProperty(mixer::solo))
        controls.solo = Solo::fromValueTreeString(node[mixer::solo].toString());
    if (node.hasProperty(mixer::effectiveMute))
        controls.effectiveMute = Mute::fromValueTreeString(node[mixer::effectiveMute].toString());
    return controls;
}

juce::ValueTree MonoMixerChannel::toValueTree() const
{
    juce::ValueTree node(mixer::monoMixerChannelType);
    treeValues::writeId(node, common::inputId, id, "Mixer channel \"" + name + "\"");
    node.setProperty(common::isAvailable, isAvailable, nullptr);
    node.setProperty(common::channelName, name, nullptr);
    node.setProperty(common::channelType, inputChannelTypeToString(type), nullptr);
    node.appendChild(controls.toValueTree(), nullptr);
    return node;
}

MonoMixerChannel MonoMixerChannel::fromValueTree(juce::ValueTree node)
{
    return { treeValues::readSourceId(node, common::inputId),
        vov::storedNumber::toBoolOr(node.getProperty(common::isAvailable, false), false),
        node[common::channelName].toString(), stringToInputChannelType(node[common::channelType].toString()),
        Controls::fromValueTree(node.getChildWithName(common::controlsSubTreeType)) };
}

juce::ValueTree StereoMixerChannel::Controls::toValueTree() const
{
    juce::ValueTree node(common::controlsSubTreeType);
    if (isSplitToMono)
        node.setProperty(common::isSplitToMono, *isSplitToMono, nullptr);
    return node;
}

StereoMixerChannel::Controls StereoMixerChannel::Controls::fromValueTree(const juce::ValueTree& node)
{
    return { treeValues::readOptionalBool(node, common::isSplitToMono) };
}

juce::ValueTree StereoMixerChannel::toValueTree() const
{
    juce::ValueTree node(mixer::stereoMixerChannelType);
    node.setProperty(common::channelName, name, nullptr);
    node.appendChild(left.toValueTree(), nullptr);
    node.appendChild(right.toValueTree(), nullptr);
    node.appendChild(controls.toValueTree(), nullptr);
    return node;
}

StereoMixerChannel StereoMixerChannel::fromValueTree(const juce::ValueTree& node)
{
    return { node[common::channelName].toString(), MonoMixerChannel::fromValueTree(node.getChild(0)),
        MonoMixerChannel::fromValueTree(node.getChild(1)),
        Controls::fromValueTree(node.getChildWithName(common::controlsSubTreeType)) };
}

bool StereoMixerChannel::controlsMatch(const StereoMixerChannel& other) const
{
    if (! mixerChannel::controlsMatch(left.controls, other.left.controls))
        return false;
    if (controls.isSplitToMono.value_or(false))
        return mixerChannel::controlsMatch(right.controls, other.right.controls);
    return true;
}

juce::Array<MixerChannel> mixerChannelsFromValueTree(const juce::ValueTree& node)
{
    juce::Array<MixerChannel> channels;
    for (const auto& child : node)
    {
        if (child.hasType(mixer::monoMixerChannelType))
            channels.add(MonoMixerChannel::fromValueTree(child));
        else if (child.hasType(mixer::stereoMixerChannelType))
            channels.add(StereoMixerChannel::fromValueTree(child));
    }
    return channels;
}

juce::ValueTree valueTreeFromMixerChannels(const juce::Array<MixerChannel>& channels, const juce::Identifier& type)
{
    juce::ValueTree node(type);
    for (const auto& channel : channels)
        node.appendChild(mixerChannel::toValueTree(channel), nullptr);
    return node;
}

namespace mixerChannel
{

vov::SourceId getMainId(const MixerChannel& channel)
{
    return mainHalf(channel).id;
}

std::optional<vov::SourceId> getLinkedId(const MixerChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoMixerChannel>(&channel))
        return stereo->right.id;
    return std::nullopt;
}

juce::String getName(const MixerChannel& channel)
{
    return std::visit([](const auto& held) { return held.name; }, channel);
}

InputChannel::Type getType(const MixerChannel& channel)
{
    return mainHalf(channel).type;
}

MonoMixerChannel::Controls getControls(const MixerChannel& channel)
{
    return mainHalf(channel).controls;
}

utils::Level getLevel(const MixerChannel& channel)
{
    return mainHalf(channel).controls.level;
}

std::optional<vov::PanPosition> getPan(const MixerChannel& channel)
{
    return mainHalf(channel).controls.pan;
}

Mute getMute(const MixerChannel& channel)
{
    return mainHalf(channel).controls.mute;
}

Solo getSolo(const MixerChannel& channel)
{
    return mainHalf(channel).controls.solo;
}

Mute getEffectiveMute(const MixerChannel& channel)
{
    return mainHalf(channel).controls.effectiveMute;
}

bool isStereo(const MixerChannel& channel)
{
    return std::holds_alternative<StereoMixerChannel>(channel);
}

bool supportsSplitToMono(const MixerChannel& channel)
{
    const auto* stereo = std::get_if<StereoMixerChannel>(&channel);
    return stereo != nullptr && stereo->controls.isSplitToMono.has_value();
}

juce::ValueTree toValueTree(const MixerChannel& channel)
{
    return std::visit([](const auto& held) { return held.toValueTree(); }, channel);
}

bool controlsMatch(const MonoMixerChannel::Controls& a, const MonoMixerChannel::Controls& b)
{
    const auto pansMatch = ! a.pan || ! b.pan || *a.pan == *b.pan;
    return a.hidden == b.hidden && a.level.isApproximatelyEqualTo(b.level, levelTolerance) && pansMatch
        && a.mute == b.mute && a.solo == b.solo && a.effectiveMute == b.effectiveMute;
}

bool controlsMatch(const MixerChannel& a, const MixerChannel& b)
{
    if (a.index() != b.index())
        return false;
    if (const auto* stereo = std::get_if<StereoMixerChannel>(&a))
        return stereo->controlsMatch(std::get<StereoMixerChannel>(b));
    return controlsMatch(std::get<MonoMixerChannel>(a).controls, std::get<MonoMixerChannel>(b).controls);
}

std::optional<juce::String> getCustomName(const MixerChannel& channel, const customChannelName::Entry& entry)
{
    if (const auto* stereo = std::get_if<StereoMixerChannel>(&channel))
        return customChannelName::buildStereoCustomName(entry, stereo->left.name, stereo->right.name);
    return customChannelName::buildMonoCustomName(entry, std::get<MonoMixerChannel>(channel).id);
}

std::optional<MixerChannel> findByMainId(const juce::Array<MixerChannel>& channels, const vov::SourceId& id)
{
    for (const auto& channel : channels)
        if (getMainId(channel) == id)
            return channel;
    return std::nullopt;
}

} // namespace mixerChannel

} // namespace tamberly
