/*
 * Converts input channels between three forms: vov channels and links, the InputChannel struct,
 * and value tree nodes. fromVovChannel and fromVovChannelLink fill in identity, type, names and
 * halves; controls and options keep their defaults there. toValueTree and fromValueTree carry a
 * channel to a node and back, handing the controls child to the controls functions and recursing
 * for the halves. Unset controls are written as missing properties, and on reading, missing or
 * unknown data falls to a default or is skipped.
 */
#include "model/InputChannel.h"

#include "model/StoredLevel.h"
#include "model/StoredNames.h"
#include "model/TreeSchema.h"

#include "vov/StoredNumber.h"
#include "vov/VariantConverters.h"

#include "utils/Log.h"
#include <algorithm>

namespace tamberly
{

namespace
{

namespace common = commonTreeConstants;
namespace input = inputNodeConstants;

// Levels are floats, and one that has been converted may differ in its last digits; this slack
// lets -20.00005 and -20 dB count as equal.
constexpr float gainToleranceDecibels = 0.0001f;

bool levelsMatch(const std::optional<utils::Level>& a, const std::optional<utils::Level>& b)
{
    // Two unset levels are equal and a set one does not equal an unset one; the tolerance applies
    // only when both are set.
    if (! a || ! b)
        return a.has_value() == b.has_value();
    return a->isApproximatelyEqualTo(*b, gainToleranceDecibels);
}

template <typename T>
bool softlyMatch(const std::optional<T>& a, const std::optional<T>& b)
{
    // Unlike in levelsMatch, an unset side matches anything here, because it says nothing about
    // the control.
    if (! a || ! b)
        return true;
    if constexpr (std::is_same_v<T, utils::Level>)
        return levelsMatch(a, b);
    else
        return *a == *b;
}

void writeLevel(juce::ValueTree& node, const juce::Identifier& property, const utils::Level& level)
{
    node.setProperty(property, storedLevel::toVar(level), nullptr);
}

std::optional<utils::Level> readLevel(const juce::ValueTree& node, const juce::Identifier& property)
{
    return storedLevel::fromVar(node[property]);
}

std::optional<bool> readBool(const juce::ValueTree& node, const juce::Identifier& property)
{
    // Absence has to be told apart from false: a missing property gives an empty optional, while
    // one that is present but unusable gives false.
    if (! node.hasProperty(property))
        return std::nullopt;
    return vov::storedNumber::toBoolOr(node[property], false);
}

int readIntOrZero(const juce::ValueTree& node, const juce::Identifier& property)
{
    return vov::storedNumber::toIntOr(node.getProperty(property, 0), 0);
}

// A missing property gives the id 0, not an empty result, so callers reading an optional id have
// to test hasProperty first.
vov::SourceId readSourceId(const juce::ValueTree& node, const juce::Identifier& property)
{
    return vov::SourceId { vov::storedNumber::toIntOr(node[property], 0) };
}

// An enabled flag with an amount and its range, as the drive and the console store them.
template <typename Effect>
void writeEffect(juce::ValueTree& node, const Effect& effect, const juce::Identifier& enabled,
    const juce::Identifier& amount, const juce::Identifier& minimum, const juce::Identifier& maximum)
{
    // The caller passes the property names, so the drive and the console can share this code and
    // the same controls node without overwriting each other.
    node.setProperty(enabled, static_cast<bool>(effect.enabled), nullptr);
    node.setProperty(amount, effect.amount.value, nullptr);
    node.setProperty(minimum, effect.amount.min, nullptr);
    node.setProperty(maximum, effect.amount.max, nullptr);
}

// Without the enabled flag the amounts mean nothing and are ignored.
template <typename Effect>
std::optional<Effect> readEffect(const juce::ValueTree& node, const juce::Identifier& enabled,
    const juce::Identifier& amount, const juce::Identifier& minimum, const juce::Identifier& maximum)
{
    if (! node.hasProperty(enabled))
        return std::nullopt;
    // Amount, minimum and maximum are filled by position, in that order. With the flag present and
    // the numbers missing, the result is still an effect, with 0 for all three.
    return Effect { vov::Enabled { vov::storedNumber::toBoolOr(node[enabled], false) },
        { readIntOrZero(node, amount), readIntOrZero(node, minimum), readIntOrZero(node, maximum) } };
}

void warnNotWritten(const juce::String& what)
{
    // The joined text is a temporary that lives to the end of this statement, so the pointer is
    // good only during the call.
    utils::log::warning("model", (what + " has no valid source identifier and was not written").toRawUTF8());
}

void appendInputs(juce::ValueTree& parent, const std::vector<InputChannel>& channels)
{
    for (const auto& channel : channels)
    {
        // hasValidIds looks into the halves too, so a stereo channel with one bad half is dropped
        // whole instead of being stored with a half missing. The other channels are still written.
        if (! channel.hasValidIds())
        {
            warnNotWritten("Input \"" + channel.name + "\"");
            continue;
        }
        parent.appendChild(InputChannel::toValueTree(channel), nullptr);
    }
}

void writeOptionalSourceId(
    juce::ValueTree& node, const juce::Identifier& property, const std::optional<vov::SourceId>& id)
{
    if (! id)
        return;
    // An unset id is normal and passes in silence above; a set but invalid one is logged. In both
    // cases the property stays out.
    if (! id->isValid())
    {
        warnNotWritten(property.toString());
        return;
    }
    node.setProperty(property, id->value(), nullptr);
}

} // namespace

bool InputChannel::Controls::operator==(const Controls& other) const
{
    // The gain is kept out of the tied fields because it needs the tolerance; the rest are
    // compared with their own ==. A new control has to be in that tie to count for equality.
    return tieControlsWithoutPreampGain() == other.tieControlsWithoutPreampGain()
        && levelsMatch(preampGain, other.preampGain);
}

// A loose comparison: just the tied controls set on both sides have to agree. It is not equality
// and does not chain: a control set to true matches an unset one, which matches false, yet true
// and false do not match.
bool InputChannel::Controls::match(const Controls& other) const
{
    const auto mine = tieControls();
    const auto theirs = other.tieControls();
    // The lambda exists to get a pack of tuple indices. The fold compares element 0 with 0, 1 with
    // 1 and so on, and stops at the first mismatch. Each tied element has to be a std::optional,
    // or softlyMatch cannot deduce its type.
    return [&]<std::size_t... index>(std::index_sequence<index...>)
    {
        return (softlyMatch(std::get<index>(mine), std::get<index>(theirs)) && ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(mine)>> {});
}

std::optional<InputChannel::Type> InputChannel::vovChannelTypeToInputChannelType(const vov::ChannelType& type)
{
    // The first matching row wins. A channel type without a row gives an empty result, which makes
    // fromVovChannel drop the channel.
    for (const auto& [channelType, inputType] : inputChannelMaps::inputTypeVovChannelTypeMap)
        if (channelType == type)
            return inputType;
    return std::nullopt;
}

juce::String InputChannel::modeToString(const Mode& mode)
{
    return storedNames::toString(inputChannelMaps::modeStringMap, mode);
}

std::optional<InputChannel::Mode> InputChannel::stringToMode(const juce::String& text)
{
    return storedNames::fromString(inputChannelMaps::modeStringMap, text);
}

vov::InputType InputChannel::toInputType(const Mode& mode)
{
    for (const auto& [entryMode, inputType] : inputChannelMaps::modeVovInputTypeMap)
        if (entryMode == mode)
            return inputType;
    // A mode without a row in the map becomes line, so this direction has an answer for each mode
    // while the reverse may have none.
    return vov::InputType::line;
}

std::optional<InputChannel::Mode> InputChannel::vovInputTypeToMode(const vov::InputType& type)
{
    // Searches the same map from the other side. If two modes share an input type, the earlier row
    // is returned, so going there and back need not give the same mode.
    for (const auto& [mode, inputType] : inputChannelMaps::modeVovInputTypeMap)
        if (inputType == type)
            return mode;
    return std::nullopt;
}

std::optional<InputChannel::Mode> InputChannel::vovInputTypeToMode(std::optional<vov::InputType> type)
{
    if (! type)
        return std::nullopt;
    // The dereferenced value is a plain vov::InputType, which picks the overload above and not
    // this one again.
    return vovInputTypeToMode(*type);
}

std::optional<InputChannel> InputChannel::fromVovChannel(const vov::Channel<vov::SourceId>& channel)
{
    const auto type = vovChannelTypeToInputChannelType(channel.getType());
    if (! type)
        return std::nullopt;
    InputChannel input;
    input.id = channel.getId();
    input.type = *type;
    input.name = juce::String::fromUTF8(channel.getName().data(), static_cast<int>(channel.getName().size()));
    input.shortName
        = juce::String::fromUTF8(channel.getShortName().data(), static_cast<int>(channel.getShortName().size()));
    return input;
}

// Builds one stereo channel from a link and the two channels it names. Both must be found, and
// they and the link need a known type, or there is no result. With main id 3 and linked id 4, the
// result has id 3, stereoLinkedId 4 and the subchannels 3 and 4 in that order.
std::optional<InputChannel> InputChannel::fromVovChannelLink(const vov::ChannelLink<vov::Channel<vov::SourceId>>& link,
    const vov::ChannelType& type, const std::vector<vov::Channel<vov::SourceId>>& channels)
{
    const auto find = [&channels](const vov::SourceId& id)
    { return std::find_if(channels.begin(), channels.end(), [&id](const auto& c) { return c.getId() == id; }); };
    const auto main = find(link.getMainId());
    const auto linked = find(link.getLinkedId());
    if (main == channels.end() || linked == channels.end())
        return std::nullopt;

    const auto stereoType = vovChannelTypeToInputChannelType(type);
    if (! stereoType)
        return std::nullopt;
    auto left = fromVovChannel(*main);
    auto right = fromVovChannel(*linked);
    if (! left || ! right)
        return std::nullopt;

    InputChannel stereo;
    // The pair takes the id of its left half, so a lookup by that id finds the pair in an
    // unflattened list and the half in a flattened one.
    stereo.id = main->getId();
    stereo.stereoLinkedId = linked->getId();
    stereo.type = *stereoType;
    stereo.name = juce::String::fromUTF8(link.getName().data(), static_cast<int>(link.getName().size()));
    stereo.shortName = juce::String::fromUTF8(link.getShortName().data(), static_cast<int>(link.getShortName().size()));
    stereo.isStereo = true;
    stereo.subChannels = { std::move(*left), std::move(*right) };
    return stereo;
}

juce::ValueTree InputChannel::toValueTree(const InputChannel& channel)
{
    juce::ValueTree node(input::inputNodeType);
    node.setProperty(common::isAvailable, channel.isAvailable, nullptr);
    // appendInputs filters out invalid ids before calling, so this warning is for direct callers.
    // They still get a node, but without an inputId, which reads back as id 0.
    if (channel.id.isValid())
        node.setProperty(common::inputId, channel.id.value(), nullptr);
    else
        warnNotWritten("The \"inputId\" of input \"" + channel.name + "\"");
    node.setProperty(common::channelName, channel.name, nullptr);
    node.setProperty(common::shortChannelName, channel.shortName, nullptr);
    node.setProperty(common::isStereo, channel.isStereo, nullptr);
    node.setProperty(input::supportsAutoGain, channel.supportsAutoGain, nullptr);
    node.setProperty(common::channelType, inputChannelTypeToString(channel.type), nullptr);

    node.appendChild(inputChannelControlsToValueTree(channel.controls), nullptr);

    writeOptionalSourceId(node, common::stereoLinkedInputId, channel.stereoLinkedId);
    writeOptionalSourceId(node, common::postDspInputId, channel.postDspId);
    writeOptionalSourceId(node, common::stereoLinkedPostDspInputId, channel.stereoLinkedPostDspId);

    for (const auto& mode : channel.availableInputModes)
    {
        juce::ValueTree modeNode(input::availableInputModeSubTreeType);
        // Only the name of the mode is stored, not its availability; fromValueTree marks each mode
        // it reads as available.
        modeNode.setProperty(input::mode, modeToString(mode.value), nullptr);
        node.appendChild(modeNode, nullptr);
    }
    if (! channel.availableImpedanceModes.empty())
        node.appendChild(impedanceOptionsToValueTree(channel.availableImpedanceModes), nullptr);
    if (! channel.availableLineBoostValues.empty())
        node.appendChild(lineBoostOptionsToValueTree(channel.availableLineBoostValues), nullptr);

    appendInputs(node, channel.subChannels);
    return node;
}

InputChannel InputChannel::fromValueTree(juce::ValueTree node)
{
    // The handle came in by value, which is cheap, as a juce::ValueTree copy refers to the same
    // node. The node's own type is not checked, so the caller has to pass an input node.
    InputChannel channel;
    channel.isAvailable = vov::storedNumber::toBoolOr(node[common::isAvailable], false);
    channel.id = readSourceId(node, common::inputId);
    if (node.hasProperty(common::stereoLinkedInputId))
        channel.stereoLinkedId = readSourceId(node, common::stereoLinkedInputId);
    if (node.hasProperty(common::postDspInputId))
        channel.postDspId = readSourceId(node, common::postDspInputId);
    if (node.hasProperty(common::stereoLinkedPostDspInputId))
        channel.stereoLinkedPostDspId = readSourceId(node, common::stereoLinkedPostDspInputId);
    channel.type = stringToInputChannelType(node[common::channelType].toString());
    channel.name = node[common::channelName].toString();
    channel.shortName = node[common::shortChannelName].toString();
    channel.isStereo = vov::storedNumber::toBoolOr(node[common::isStereo], false);
    channel.supportsAutoGain = vov::storedNumber::toBoolOr(node[input::supportsAutoGain], false);

    // Children are told apart by type, so the order of different kinds does not matter, though
    // modes, options and halves keep the order they are stored in. Unknown types are passed over.
    for (const auto& child : node)
    {
        if (child.hasType(input::availableInputModeSubTreeType))
        {
            if (const auto mode = stringToMode(child[input::mode].toString()))
                channel.availableInputModes.push_back({ *mode, vov::Available { true } });
        }
        else if (child.hasType(input::impedanceOptionsSubTreeType))
        {
            for (const auto& option : child)
                if (option.hasType(input::availableImpedanceModeType))
                    channel.availableImpedanceModes.push_back(
                        { juce::VariantConverter<vov::ImpedanceMode>::fromVar(option[input::impedance]),
                            vov::Available { vov::storedNumber::toBoolOr(option[common::isAvailable], false) } });
        }
        else if (child.hasType(input::lineBoostOptionsSubTreeType))
        {
            for (const auto& option : child)
            {
                if (! option.hasType(input::availableLineBoostType))
                    continue;
                // A step without a usable level is no step.
                if (const auto level = readLevel(option, input::lineBoost))
                    channel.availableLineBoostValues.push_back(
                        { *level, vov::Available { vov::storedNumber::toBoolOr(option[common::isAvailable], false) } });
            }
        }
        else if (child.hasType(common::controlsSubTreeType))
        {
            channel.controls = inputChannelControlsFromValueTree(child);
        }
        else if (child.hasType(input::inputNodeType))
        {
            channel.subChannels.push_back(fromValueTree(child));
        }
    }
    return channel;
}

juce::ValueTree InputChannel::impedanceOptionsToValueTree(
    const std::vector<vov::ValueWithAvailability<vov::ImpedanceMode>>& options)
{
    juce::ValueTree node(input::impedanceOptionsSubTreeType);
    for (const auto& option : options)
    {
        juce::ValueTree optionNode(input::availableImpedanceModeType);
        optionNode.setProperty(
            input::impedance, juce::VariantConverter<vov::ImpedanceMode>::toVar(option.value), nullptr);
        optionNode.setProperty(common::isAvailable, static_cast<bool>(option.available), nullptr);
        node.appendChild(optionNode, nullptr);
    }
    return node;
}

std::optional<InputChannel> InputChannel::findById(const juce::Array<InputChannel>& channels, const vov::SourceId& id)
{
    // Looks at the top level only and returns a copy, so changing the result does not change the
    // array. The right half of a stereo channel is found only in a flattened list.
    for (const auto& channel : channels)
        if (channel.id == id)
            return channel;
    return std::nullopt;
}

bool InputChannel::hasAvailableInputMode(const Mode& mode) const
{
    return std::any_of(availableInputModes.begin(), availableInputModes.end(),
        [&mode](const auto& entry) { return entry.value == mode; });
}

bool InputChannel::hasValidIds() const
{
    // Recurses into the halves. all_of is true for an empty list, so a mono channel depends on its
    // own id alone.
    return id.isValid()
        && std::all_of(subChannels.begin(), subChannels.end(), [](const auto& half) { return half.hasValidIds(); });
}

juce::ValueTree InputGroup::toValueTree(const InputGroup& group)
{
    // Channels with invalid ids are left out by the helper, so the group node can have fewer
    // children than the group has channels.
    auto node = valueTreeFromInputChannels(group.channels, inputGroupTreeConstants::inputGroupTreeType);
    node.setProperty(common::groupName, group.name, nullptr);
    return node;
}

std::optional<juce::String> InputChannel::getCustomName(const customChannelName::Entry& entry) const
{
    // The post-DSP id is used where there is one, otherwise the channel's own id. A channel with
    // id 3 and postDspId 11 is looked up by 11.
    return customChannelName::buildMonoCustomName(entry, postDspId.value_or(id));
}

juce::String inputChannelTypeToString(const InputChannel::Type& type)
{
    return storedNames::toString(inputChannelMaps::inputTypeStringMap, type);
}

InputChannel::Type stringToInputChannelType(const juce::String& text)
{
    // Text without a match becomes preamp, so the caller gets a type even from an incomplete node.
    return storedNames::fromString(inputChannelMaps::inputTypeStringMap, text).value_or(InputChannel::Type::preamp);
}

juce::ValueTree inputChannelControlsToValueTree(const InputChannel::Controls& controls)
{
    juce::ValueTree node(common::controlsSubTreeType);
    // A set false is written as false, and an unset value writes nothing; readBool relies on that
    // difference.
    const auto writeBool = [&node](const juce::Identifier& property, const std::optional<bool>& value)
    {
        if (value)
            node.setProperty(property, *value, nullptr);
    };

    writeBool(input::phantomPower, controls.phantomPower);
    if (controls.drive)
        writeEffect(node, *controls.drive, input::driveEnabled, input::driveAmount, input::driveAmountMin,
            input::driveAmountMax);
    writeBool(input::highPassFilter, controls.highPassFilter);
    writeBool(input::insert, controls.insert);
    writeBool(input::velvane, controls.velvane);
    if (controls.velvaneMode)
        node.setProperty(
            input::velvaneMode, juce::VariantConverter<vov::VelvaneMode>::toVar(*controls.velvaneMode), nullptr);
    writeBool(input::peakward, controls.peakward);
    if (controls.mode)
        node.setProperty(input::mode, InputChannel::modeToString(*controls.mode), nullptr);
    if (controls.impedance)
        node.setProperty(
            input::impedance, juce::VariantConverter<vov::ImpedanceMode>::toVar(*controls.impedance), nullptr);
    if (controls.lineBoost)
        writeLevel(node, input::lineBoost, *controls.lineBoost);
    if (controls.console)
        writeEffect(node, *controls.console, input::consoleEnabled, input::consoleAmount, input::consoleAmountMin,
            input::consoleAmountMax);
    writeBool(input::pad, controls.pad);
    writeBool(input::link, controls.linked);
    if (controls.preampGain)
        writeLevel(node, input::preampGain, *controls.preampGain);
    if (controls.preampGainRange)
    {
        writeLevel(node, input::preampGainRangeStart, controls.preampGainRange->minimum);
        writeLevel(node, input::preampGainRangeEnd, controls.preampGainRange->maximum);
    }
    return node;
}

InputChannel::Controls inputChannelControlsFromValueTree(juce::ValueTree node)
{
    InputChannel::Controls controls;
    controls.phantomPower = readBool(node, input::phantomPower);
    controls.drive = readEffect<vov::Drive>(
        node, input::driveEnabled, input::driveAmount, input::driveAmountMin, input::driveAmountMax);
    controls.highPassFilter = readBool(node, input::highPassFilter);
    controls.insert = readBool(node, input::insert);
    controls.velvane = readBool(node, input::velvane);
    // The converter returns a plain value and cannot report absence, so hasProperty decides
    // whether the control is set. The impedance below works the same way.
    if (node.hasProperty(input::velvaneMode))
        controls.velvaneMode = juce::VariantConverter<vov::VelvaneMode>::fromVar(node[input::velvaneMode]);
    controls.peakward = readBool(node, input::peakward);
    controls.mode = InputChannel::stringToMode(node[input::mode].toString());
    if (node.hasProperty(input::impedance))
        controls.impedance = juce::VariantConverter<vov::ImpedanceMode>::fromVar(node[input::impedance]);
    controls.lineBoost = readLevel(node, input::lineBoost);
    controls.console = readEffect<vov::Console>(
        node, input::consoleEnabled, input::consoleAmount, input::consoleAmountMin, input::consoleAmountMax);
    controls.pad = readBool(node, input::pad);
    controls.linked = readBool(node, input::link);
    controls.preampGain = readLevel(node, input::preampGain);
    const auto rangeStart = readLevel(node, input::preampGainRangeStart);
    const auto rangeEnd = readLevel(node, input::preampGainRangeEnd);
    // One end alone does not make a range, so preampGainRange stays unset unless both levels can
    // be read.
    if (rangeStart && rangeEnd)
        controls.preampGainRange = vov::GainRange { *rangeStart, *rangeEnd };
    return controls;
}

juce::ValueTree lineBoostOptionsToValueTree(const std::vector<vov::ValueWithAvailability<utils::Level>>& options)
{
    juce::ValueTree node(input::lineBoostOptionsSubTreeType);
    for (const auto& option : options)
    {
        juce::ValueTree optionNode(input::availableLineBoostType);
        writeLevel(optionNode, input::lineBoost, option.value);
        optionNode.setProperty(common::isAvailable, static_cast<bool>(option.available), nullptr);
        node.appendChild(optionNode, nullptr);
    }
    return node;
}

juce::Array<InputChannel> inputChannelsFromValueTree(const juce::ValueTree& group)
{
    juce::Array<InputChannel> channels;
    // Each child is read as an input whatever its type, which suits the nodes made by
    // valueTreeFromInputChannels, where each child is an input node.
    for (const auto& child : group)
        channels.add(InputChannel::fromValueTree(child));
    return channels;
}

juce::ValueTree valueTreeFromInputChannels(const juce::Array<InputChannel>& channels, const juce::Identifier& type)
{
    juce::ValueTree node(type);
    appendInputs(node, { channels.begin(), channels.end() });
    return node;
}

// Replaces a channel that has subchannels by those subchannels and keeps the others: mono 1,
// stereo 3 with 4 and mono 5 become 1, 3, 4, 5. The stereo entry is dropped with its controls, and
// nothing of it is passed to the halves. It goes one level deep.
juce::Array<InputChannel> flattened(const juce::Array<InputChannel>& channels)
{
    juce::Array<InputChannel> result;
    for (const auto& channel : channels)
    {
        if (channel.subChannels.empty())
            result.add(channel);
        else
            for (const auto& half : channel.subChannels)
                result.add(half);
    }
    return result;
}

} // namespace tamberly
