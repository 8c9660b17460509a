#include "model/Matchers.h"

#include "model/TreeSchema.h"
#include "vov/StoredNumber.h"

#include <algorithm>
#include <vector>

namespace tamberly::matchers
{

namespace
{

namespace common = commonTreeConstants;

bool hasNumber(const juce::ValueTree& node, const juce::Identifier& property, int number)
{
    return node.hasProperty(property) && vov::storedNumber::toIntOr(node[property], 0) == number;
}

template <typename Id>
bool hasId(const juce::ValueTree& node, const juce::Identifier& property, const Id& id)
{
    return id.isValid() && hasNumber(node, property, id.value());
}

bool hasText(const juce::ValueTree& node, const juce::Identifier& property, const juce::String& text)
{
    return node.hasProperty(property) && node[property].toString() == text;
}

Predicate hasType(const juce::Identifier& type)
{
    return [type](const juce::ValueTree& node) { return node.hasType(type); };
}

template <typename Id>
Predicate hasAnyId(const juce::Identifier& property, std::vector<Id> ids)
{
    return [property, ids = std::move(ids)](const juce::ValueTree& node)
    { return std::any_of(ids.begin(), ids.end(), [&](const Id& id) { return hasId(node, property, id); }); };
}

} // namespace

Predicate hasMatchingInputId(const vov::SourceId& id)
{
    return hasAnyId<vov::SourceId>(common::inputId, { id });
}

Predicate hasMatchingChannelName(const juce::String& name)
{
    return [name](const juce::ValueTree& node) { return hasText(node, common::channelName, name); };
}

Predicate isInputGroup()
{
    return hasType(inputGroupTreeConstants::inputGroupTreeType);
}

Predicate isInputRoot()
{
    return [](const juce::ValueTree& node)
    {
        const auto& input = inputNodeConstants::inputNodeType.get();
        return node.hasType(input) && ! node.getParent().hasType(input);
    };
}

Predicate isAutoGainTree()
{
    return [](const juce::ValueTree& node)
    {
        return node.hasType(autoGainTreeConstants::singleAutoGainTreeType)
            || node.hasType(autoGainTreeConstants::multiAutoGainTreeType);
    };
}

Predicate hasMatchingOutputId(const vov::DestinationId& id)
{
    return [id](const juce::ValueTree& node)
    {
        if (node.hasType(outputNodeConstants::monoOutputNodeType))
            return hasId(node, common::outputId, id);
        if (node.hasType(outputNodeConstants::stereoOutputNodeType))
            for (const auto& half : node)
                if (hasId(half, common::outputId, id))
                    return true;
        return false;
    };
}

Predicate isOutputGroup()
{
    return hasType(outputGroupTreeConstants::outputGroupTreeType);
}

Predicate isOutput()
{
    return [](const juce::ValueTree& node)
    {
        const auto& stereo = outputNodeConstants::stereoOutputNodeType.get();
        return node.hasType(stereo)
            || (node.hasType(outputNodeConstants::monoOutputNodeType) && ! node.getParent().hasType(stereo));
    };
}

Predicate isRoutingSourceGroup()
{
    return hasType(routingSourcesTreeConstants::routingSourceGroupTreeType);
}

Predicate isRoutingForInput(const InputChannel& input)
{
    return hasMatchingInputId(input.id);
}

Predicate isRoutingForOutput(const OutputChannel& output)
{
    std::vector<vov::DestinationId> ids { getMainId(output) };
    if (const auto linked = getLinkedId(output))
        ids.push_back(*linked);
    return hasAnyId(common::outputId, std::move(ids));
}

Predicate isRoutingForMix(const Mix& mix)
{
    return hasAnyId<vov::SourceId>(common::inputId, { mix.leftMixerSource, mix.rightMixerSource });
}

Predicate hasMatchingMixId(const vov::MixId& id)
{
    return [id](const juce::ValueTree& node) { return hasNumber(node, mixTreeConstants::mixId, id.value()); };
}

Predicate hasMatchingMixName(const juce::String& name)
{
    return [name](const juce::ValueTree& node) { return hasText(node, mixTreeConstants::mixName, name); };
}

Predicate isMonitorGroupWithName(const juce::String& name)
{
    return [name](const juce::ValueTree& node)
    { return node.hasType(common::monitorGroupType) && node[common::groupName].toString() == name; };
}

Predicate isPresetWithName(const juce::String& name)
{
    return [name](const juce::ValueTree& node)
    {
        return node.hasType(presetsTreeConstants::presetSubTreeType)
            && hasText(node, presetsTreeConstants::presetName, name);
    };
}

} // namespace tamberly::matchers
