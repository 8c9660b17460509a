/*
 * Builds, stores and queries output channels, where an OutputChannel is a variant holding either
 * one mono output or a stereo pair made of two complete mono outputs. Channels come from vov
 * channels and links or from a value tree, and go back to a tree as one node per channel whose
 * type tells the two kinds apart. The query functions branch on the kind held, and for a pair the
 * left side supplies the main id and the type. The list searches return copies, so changing a
 * result does not change the list.
 */
#include "model/OutputChannel.h"

#include "model/StoredLevel.h"
#include "model/StoredNames.h"
#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

#include "utils/Log.h"
#include <algorithm>

namespace tamberly
{

namespace
{

namespace common = commonTreeConstants;
namespace output = outputNodeConstants;

// Decodes the bytes as UTF-8 explicitly, because juce::String's plain const char* constructor
// expects ASCII and would not handle accented names properly.
juce::String textOf(const std::string& text)
{
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

OutputType outputTypeOf(const vov::Channel<vov::DestinationId>& channel)
{
    // The name is tested before the type map, so a channel called "Headphones 1" is headphones
    // whatever its vov type. The search is case-sensitive. A channel that matches neither the name
    // nor the map becomes a line output.
    if (channel.getName().find("Headphone") != std::string::npos)
        return OutputType::headphones;
    for (const auto& [channelType, outputType] : outputChannelMaps::outputTypeVovChannelTypeMap)
        if (channelType == channel.getType())
            return outputType;
    return OutputType::line;
}

// A pair counts as valid only if both sides are, which makes valueTreeFromOutputChannels leave out
// the whole pair when one id is invalid.
bool hasValidIds(const OutputChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoOutputChannel>(&channel))
        return stereo->left.id.isValid() && stereo->right.id.isValid();
    return std::get<MonoOutputChannel>(channel).id.isValid();
}

juce::ValueTree toValueTree(const OutputChannel& channel)
{
    return std::visit([](const auto& output) { return output.toValueTree(); }, channel);
}

} // namespace

juce::ValueTree MonoOutputChannel::Controls::toValueTree() const
{
    juce::ValueTree node(common::controlsSubTreeType);
    // An empty optional writes no property. Writing a default instead would make an output without
    // a level control look as if it had one to hasLevelControl after reading back.
    if (level)
        node.setProperty(output::level, storedLevel::toVar(*level), nullptr);
    if (hardwareControlled)
        node.setProperty(output::hardwareControlled, *hardwareControlled, nullptr);
    return node;
}

MonoOutputChannel::Controls MonoOutputChannel::Controls::fromValueTree(const juce::ValueTree& node)
{
    Controls controls;
    controls.level = storedLevel::fromVar(node[output::level]);
    // The check keeps a missing property empty rather than false, so "not known" and "not hardware
    // controlled" stay distinct.
    if (node.hasProperty(output::hardwareControlled))
        controls.hardwareControlled = vov::storedNumber::toBoolOr(node[output::hardwareControlled], false);
    return controls;
}

// The output type is worked out from the vov channel's own name, before withUserFacingOutputName
// receives the result. The controls start out empty.
MonoOutputChannel MonoOutputChannel::fromVovChannel(const vov::Channel<vov::DestinationId>& channel)
{
    return withUserFacingOutputName(MonoOutputChannel {
        textOf(channel.getName()), textOf(channel.getShortName()), channel.getId(), outputTypeOf(channel), {} });
}

juce::ValueTree MonoOutputChannel::toValueTree() const
{
    juce::ValueTree node(output::monoOutputNodeType);
    node.setProperty(common::channelName, name, nullptr);
    node.setProperty(common::shortChannelName, shortName, nullptr);
    // An invalid id is left out and logged, while the rest of the node is still written. Reading
    // such a node back gives the fallback id 0. In lists, valueTreeFromOutputChannels skips these
    // channels earlier.
    if (id.isValid())
        node.setProperty(common::outputId, id.value(), nullptr);
    else
        utils::log::warning("model",
            ("Output \"" + name + "\" has no valid destination; its \"outputId\" was not written").toRawUTF8());
    node.setProperty(common::channelType, storedNames::toString(outputChannelMaps::outputTypeStringMap, type), nullptr);
    node.appendChild(controls.toValueTree(), nullptr);
    return node;
}

// Every field has a fallback: missing names become empty text, a missing id becomes 0 and an
// unknown type becomes line.
MonoOutputChannel MonoOutputChannel::fromValueTree(const juce::ValueTree& node)
{
    return { node[common::channelName].toString(), node[common::shortChannelName].toString(),
        vov::DestinationId { vov::storedNumber::toIntOr(node[common::outputId], 0) },
        storedNames::fromString(outputChannelMaps::outputTypeStringMap, node[common::channelType].toString())
            .value_or(OutputType::line),
        Controls::fromValueTree(node.getChildWithName(common::controlsSubTreeType)) };
}

juce::ValueTree StereoOutputChannel::Controls::toValueTree() const
{
    juce::ValueTree node(common::controlsSubTreeType);
    if (isSplitToMono)
        node.setProperty(common::isSplitToMono, *isSplitToMono, nullptr);
    if (isMuted)
        node.setProperty(common::isMuted, *isMuted, nullptr);
    return node;
}

StereoOutputChannel::Controls StereoOutputChannel::Controls::fromValueTree(const juce::ValueTree& node)
{
    Controls controls;
    // As with the mono controls, a value never stored stays an empty optional instead of turning
    // into false.
    if (node.hasProperty(common::isSplitToMono))
        controls.isSplitToMono = vov::storedNumber::toBoolOr(node[common::isSplitToMono], false);
    if (node.hasProperty(common::isMuted))
        controls.isMuted = vov::storedNumber::toBoolOr(node[common::isMuted], false);
    return controls;
}

// The pair takes its names from the link, and its ids and types from the two channels. It is
// marked as available, and the argument order decides which side is left.
StereoOutputChannel StereoOutputChannel::fromVovChannelLink(
    const vov::ChannelLink<vov::Channel<vov::DestinationId>>& link, const vov::Channel<vov::DestinationId>& left,
    const vov::Channel<vov::DestinationId>& right)
{
    return withUserFacingOutputName(StereoOutputChannel { true, textOf(link.getName()), textOf(link.getShortName()),
        MonoOutputChannel::fromVovChannel(left), MonoOutputChannel::fromVovChannel(right), {} });
}

juce::ValueTree StereoOutputChannel::toValueTree() const
{
    juce::ValueTree node(output::stereoOutputNodeType);
    node.setProperty(common::isAvailable, isAvailable, nullptr);
    node.setProperty(common::channelName, name, nullptr);
    node.setProperty(common::shortChannelName, shortName, nullptr);
    // Left has to be child 0 and right child 1, because fromValueTree finds the sides by index.
    // Appending the controls or anything else before them would make it read the wrong nodes.
    node.appendChild(left.toValueTree(), nullptr);
    node.appendChild(right.toValueTree(), nullptr);
    node.appendChild(controls.toValueTree(), nullptr);
    return node;
}

// A missing side arrives as an invalid tree and becomes a mono output with default values. The
// controls are looked up among direct children only, so the controls nested in each side are not
// mistaken for the pair's own.
StereoOutputChannel StereoOutputChannel::fromValueTree(const juce::ValueTree& node)
{
    return { vov::storedNumber::toBoolOr(node[common::isAvailable], false), node[common::channelName].toString(),
        node[common::shortChannelName].toString(), MonoOutputChannel::fromValueTree(node.getChild(0)),
        MonoOutputChannel::fromValueTree(node.getChild(1)),
        Controls::fromValueTree(node.getChildWithName(common::controlsSubTreeType)) };
}

// A channel that holds the other kind compares as unequal; get_if avoids the exception std::get
// would throw.
bool operator==(const OutputChannel& channel, const MonoOutputChannel& mono)
{
    const auto* held = std::get_if<MonoOutputChannel>(&channel);
    return held != nullptr && *held == mono;
}

bool operator==(const OutputChannel& channel, const StereoOutputChannel& stereo)
{
    const auto* held = std::get_if<StereoOutputChannel>(&channel);
    return held != nullptr && *held == stereo;
}

bool operator==(const MonoOutputChannel&, const StereoOutputChannel&)
{
    return false;
}

// Channels without valid ids are missing from the group's node, since valueTreeFromOutputChannels
// leaves them out.
juce::ValueTree OutputGroup::toValueTree(const OutputGroup& group)
{
    auto node = valueTreeFromOutputChannels(group.channels, outputGroupTreeConstants::outputGroupTreeType);
    node.setProperty(common::groupName, group.name, nullptr);
    node.setProperty(common::groupType, group.type, nullptr);
    return node;
}

juce::String getChannelName(const OutputChannel& channel)
{
    return std::visit([](const auto& output) { return output.name; }, channel);
}

juce::String getShortName(const OutputChannel& channel)
{
    return std::visit([](const auto& output) { return output.shortName; }, channel);
}

vov::DestinationId getMainId(const OutputChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoOutputChannel>(&channel))
        return stereo->left.id;
    return std::get<MonoOutputChannel>(channel).id;
}

// The right side of a pair; a mono output has no linked id.
std::optional<vov::DestinationId> getLinkedId(const OutputChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoOutputChannel>(&channel))
        return stereo->right.id;
    return std::nullopt;
}

std::vector<vov::DestinationId> getDestinationIds(const OutputChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoOutputChannel>(&channel))
        return { stereo->left.id, stereo->right.id };
    return { std::get<MonoOutputChannel>(channel).id };
}

// A pair reports the type of its left side; the type of the right side is not looked at.
OutputType getType(const OutputChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoOutputChannel>(&channel))
        return stereo->left.type;
    return std::get<MonoOutputChannel>(channel).type;
}

bool isStereo(const OutputChannel& channel)
{
    return std::holds_alternative<StereoOutputChannel>(channel);
}

// For a mono output getLinkedId is empty, and an empty optional never equals an id, so only its
// own id can match.
bool hasMatchingId(const OutputChannel& channel, const vov::DestinationId& id)
{
    return getMainId(channel) == id || getLinkedId(channel) == id;
}

// One side with a level is enough for a pair to count as having a level control.
bool hasLevelControl(const OutputChannel& channel)
{
    if (const auto* stereo = std::get_if<StereoOutputChannel>(&channel))
        return stereo->left.controls.level.has_value() || stereo->right.controls.level.has_value();
    return std::get<MonoOutputChannel>(channel).controls.level.has_value();
}

// Types in the list always qualify. A host output does so only when loopbacks are included and its
// name contains "loopback" in any case, so "Loopback 1" passes and another host output does not.
bool isUserConfigurable(const OutputChannel& channel, LoopbackOutputs loopbacks)
{
    static const std::array configurableTypes { OutputType::line, OutputType::headphones, OutputType::adat,
        OutputType::spdif, OutputType::mixer };
    const auto type = getType(channel);
    if (std::find(configurableTypes.begin(), configurableTypes.end(), type) != configurableTypes.end())
        return true;
    return loopbacks == LoopbackOutputs::included && type == OutputType::host
        && getChannelName(channel).containsIgnoreCase("loopback");
}

juce::String getMonoStereoSegmentation(const OutputChannel& channel)
{
    return isStereo(channel) ? "Stereo" : "Mono";
}

// Matches by id alone and returns the list's own version, whose name and controls may differ from
// those passed in. Sides of stereo pairs are not searched; findStereoOutputContaining covers
// those.
std::optional<MonoOutputChannel> findMonoOutput(
    const juce::Array<OutputChannel>& outputs, const MonoOutputChannel& output)
{
    for (const auto& entry : outputs)
        if (const auto* mono = std::get_if<MonoOutputChannel>(&entry); mono && mono->id == output.id)
            return *mono;
    return std::nullopt;
}

// Both ids must match side by side, so a pair with left and right swapped is not found.
std::optional<StereoOutputChannel> findStereoOutput(
    const juce::Array<OutputChannel>& outputs, const StereoOutputChannel& output)
{
    for (const auto& entry : outputs)
        if (const auto* stereo = std::get_if<StereoOutputChannel>(&entry);
            stereo && stereo->left.id == output.left.id && stereo->right.id == output.right.id)
            return *stereo;
    return std::nullopt;
}

juce::Array<StereoOutputChannel> getStereoOutputChannels(const juce::Array<OutputChannel>& outputs)
{
    juce::Array<StereoOutputChannel> pairs;
    for (const auto& entry : outputs)
        if (const auto* stereo = std::get_if<StereoOutputChannel>(&entry))
            pairs.add(*stereo);
    return pairs;
}

// Compares sides with the equality operator of MonoOutputChannel, not by id as the two searches
// above do.
std::optional<StereoOutputChannel> findStereoOutputContaining(
    const juce::Array<OutputChannel>& outputs, const MonoOutputChannel& output)
{
    for (const auto& entry : outputs)
        if (const auto* stereo = std::get_if<StereoOutputChannel>(&entry);
            stereo && (stereo->left == output || stereo->right == output))
            return *stereo;
    return std::nullopt;
}

// The output must be one of the pair's sides: whatever does not equal the left is taken to be the
// right, and the left is returned. The optional is always filled.
std::optional<MonoOutputChannel> getOppositeMonoOutput(const StereoOutputChannel& pair, const MonoOutputChannel& output)
{
    return output == pair.left ? pair.right : pair.left;
}

bool containsOutput(const juce::Array<OutputChannel>& outputs, const OutputChannel& output)
{
    if (const auto* stereo = std::get_if<StereoOutputChannel>(&output))
        return findStereoOutput(outputs, *stereo).has_value();
    return findMonoOutput(outputs, std::get<MonoOutputChannel>(output)).has_value();
}

// Replaces each pair in place by its left and then its right side. A list of mono A, pair B/C and
// mono D becomes A, B, C, D.
juce::Array<OutputChannel> flattened(const juce::Array<OutputChannel>& outputs)
{
    juce::Array<OutputChannel> result;
    for (const auto& entry : outputs)
    {
        if (const auto* stereo = std::get_if<StereoOutputChannel>(&entry))
        {
            result.add(stereo->left);
            result.add(stereo->right);
        }
        else
        {
            result.add(entry);
        }
    }
    return result;
}

juce::Array<vov::DestinationId> getUserConfigurableDestinations(
    const juce::Array<OutputGroup>& groups, LoopbackOutputs loopbacks)
{
    juce::Array<vov::DestinationId> destinations;
    for (const auto& group : groups)
        for (const auto& channel : group.channels)
        {
            // The decision is made once per channel, so both ids of a pair are added or neither
            // is. Ids follow the order of groups and channels, left before right, and repeats are
            // kept.
            if (! isUserConfigurable(channel, loopbacks))
                continue;
            destinations.add(getMainId(channel));
            if (const auto linked = getLinkedId(channel))
                destinations.add(*linked);
        }
    return destinations;
}

juce::ValueTree valueTreeFromOutputChannels(const juce::Array<OutputChannel>& outputs, const juce::Identifier& type)
{
    juce::ValueTree node(type);
    for (const auto& output : outputs)
    {
        // A skipped output leaves only a log warning, so the node can have fewer children than the
        // list has outputs and their indices need not agree.
        if (! hasValidIds(output))
        {
            utils::log::warning("model",
                ("Output \"" + getChannelName(output) + "\" has no valid destination and was not written").toRawUTF8());
            continue;
        }
        node.appendChild(toValueTree(output), nullptr);
    }
    return node;
}

// The node type selects which kind to read, and children of other types are ignored. Ids are not
// checked here, unlike when writing.
juce::Array<OutputChannel> outputChannelsFromValueTree(const juce::ValueTree& node)
{
    juce::Array<OutputChannel> outputs;
    for (const auto& child : node)
    {
        if (child.hasType(output::monoOutputNodeType))
            outputs.add(MonoOutputChannel::fromValueTree(child));
        else if (child.hasType(output::stereoOutputNodeType))
            outputs.add(StereoOutputChannel::fromValueTree(child));
    }
    return outputs;
}

} // namespace tamberly
