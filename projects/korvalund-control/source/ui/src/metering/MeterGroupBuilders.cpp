/*
 * Turns the model's channel groups into MeterGroup widgets, one list for inputs and one for
 * outputs. The filters keep the order of the outputs they are given and may return a group without
 * channels; the list builders drop such output groups. The caller owns the returned widgets, and
 * their order in the vector is their order in the panel's row.
 */
#include "ui/metering/MeterGroupBuilders.h"

namespace tamberly
{

namespace
{

constexpr bool inputMeterGroupsShowPeaks = true;
constexpr bool outputMeterGroupsShowPeaks = false;

OutputGroup meteredOutputGroupOfType(
    const juce::String& name, const juce::Array<OutputChannel>& outputs, OutputType type)
{
    OutputGroup group { name, 0, {} };
    for (const auto& output : outputs)
        if (getType(output) == type)
            group.channels.add(output);
    return group;
}

// Names must match exactly and the first match wins, so a later group of the same name is never
// used. Returns a copy, or nullopt when nothing matches.
std::optional<InputGroup> findFirstMeteredInputGroup(const juce::Array<InputGroup>& groups, const juce::String& name)
{
    for (const auto& group : groups)
        if (group.name == name)
            return group;
    return std::nullopt;
}

} // namespace

OutputGroup buildAnalogueOutputGroup(const juce::Array<OutputChannel>& outputs)
{
    OutputGroup group { "Analogue", 0, {} };
    for (const auto& output : outputs)
    {
        // Line outputs of every channel kind are kept as they are. Headphone outputs are kept only
        // when they are stereo pairs, and the remaining types are left out.
        const auto type = getType(output);
        if (type == OutputType::line)
        {
            group.channels.add(output);
        }
        else if (const auto* pair = std::get_if<StereoOutputChannel>(&output);
                 pair != nullptr && type == OutputType::headphones)
        {
            // Renames a copy, so the caller's channel keeps its own name: a pair with the short
            // name "1" is shown as "HP1".
            auto renamed = *pair;
            renamed.shortName = "HP" + renamed.shortName;
            group.channels.add(renamed);
        }
    }
    return group;
}

OutputGroup buildLoopbackOutputGroup(const juce::Array<OutputChannel>& outputs)
{
    return meteredOutputGroupOfType("Loopback", outputs, OutputType::host);
}

OutputGroup buildSpdifOutputGroup(const juce::Array<OutputChannel>& outputs)
{
    return meteredOutputGroupOfType("S/PDIF", outputs, OutputType::spdif);
}

OutputGroup buildAdatOutputGroup(const juce::Array<OutputChannel>& outputs)
{
    return meteredOutputGroupOfType("ADAT", outputs, OutputType::adat);
}

std::vector<std::unique_ptr<MeterGroup>> buildInputMeterGroups(
    const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    std::vector<std::unique_ptr<MeterGroup>> groups;
    const auto addInputGroup = [&](const juce::String& name)
    {
        if (const auto group = findFirstMeteredInputGroup(model.getInputGroups(), name))
            groups.push_back(std::make_unique<MeterGroup>(*group, inputMeterGroupsShowPeaks, model, dispatcher));
    };
    addInputGroup("Analogue");
    // Loopback channels are outputs in the model but are metered among the inputs, in second place
    // and with the input setting for peaks.
    if (const auto loopback = buildLoopbackOutputGroup(model.getLoopbackOutputs()); ! loopback.channels.isEmpty())
        groups.push_back(std::make_unique<MeterGroup>(loopback, inputMeterGroupsShowPeaks, model, dispatcher));
    addInputGroup("S/PDIF");
    addInputGroup("ADAT");
    return groups;
}

std::vector<std::unique_ptr<MeterGroup>> buildOutputMeterGroups(
    const Model& model, const korvalund::ActionDispatcher& dispatcher)
{
    std::vector<std::unique_ptr<MeterGroup>> groups;
    const auto add = [&](const OutputGroup& group)
    {
        if (! group.channels.isEmpty())
            groups.push_back(std::make_unique<MeterGroup>(group, outputMeterGroupsShowPeaks, model, dispatcher));
    };
    for (const auto& group : model.getOutputGroups())
    {
        // A group of type 0 gives at most one widget and a group of type 1 up to three. With
        // S/PDIF and ADAT channels but no host ones, type 1 gives two, S/PDIF first. Other types
        // add nothing.
        if (group.type == 0)
        {
            add(buildAnalogueOutputGroup(group.channels));
        }
        else if (group.type == 1)
        {
            add(buildLoopbackOutputGroup(group.channels));
            add(buildSpdifOutputGroup(group.channels));
            add(buildAdatOutputGroup(group.channels));
        }
    }
    return groups;
}

} // namespace tamberly
