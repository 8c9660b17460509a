#include "device/RoutingEdits.h"

#include "DeviceReads.h"

#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

std::optional<vov::Routing> routingOf(const vov::SourceId& source, const std::optional<vov::DestinationId>& destination)
{
    if (! destination)
        return std::nullopt;
    const auto validSource = source.validate();
    const auto validDestination = destination->validate();
    if (! validSource || ! validDestination)
        return std::nullopt;
    return vov::Routing { *validSource, *validDestination };
}

std::optional<vov::SourceId> sourceOfFirstRoutingTo(
    const juce::Array<Routing>& routings, const std::optional<vov::DestinationId>& destination)
{
    if (! destination)
        return std::nullopt;
    for (const auto& routing : routings)
        if (routing.outputId == *destination)
            return routing.inputId;
    return std::nullopt;
}

vov::MixerChannelParameters loopbackSetting(float gain, bool muted)
{
    return { muted, false, muted, utils::Level(gain), vov::PanPosition {} };
}

} // namespace

std::vector<vov::Routing> withRoutingsAdded(
    const std::vector<vov::Routing>& routings, const std::vector<vov::Routing>& added)
{
    auto result = routings;
    result.insert(result.end(), added.begin(), added.end());
    return result;
}

std::vector<vov::Routing> withRoutingsRemoved(
    const std::vector<vov::Routing>& routings, const std::vector<vov::Routing>& removed)
{
    std::vector<vov::Routing> result;
    std::copy_if(routings.begin(), routings.end(), std::back_inserter(result),
        [&](const vov::Routing& routing)
        { return std::find(removed.begin(), removed.end(), routing) == removed.end(); });
    return result;
}

std::vector<vov::Routing> getRoutingsToOutput(const OutputChannel& output, const Model& model)
{
    return Routing::toVovRoutings(model.getRoutingsForOutputChannel(output));
}

std::vector<vov::Routing> withExistingRoutingsToOutputRemoved(
    const std::vector<vov::Routing>& routings, const OutputChannel& output, const Model& model)
{
    return withRoutingsRemoved(routings, getRoutingsToOutput(output, model));
}

std::vector<vov::Routing> withNewRoutingAdded(
    const std::vector<vov::Routing>& routings, const RoutingSource& source, const OutputChannel& output)
{
    if (isStereo(source) != isStereo(output))
        return routings;
    const auto main = routingOf(getChannelId(source), getMainId(output));
    if (! isStereo(output))
        return main ? withRoutingsAdded(routings, { *main }) : routings;
    const auto linked = routingOf(getLinkedId(source).value_or(vov::SourceId::invalid), getLinkedId(output));
    if (! main || ! linked)
        return routings;
    return withRoutingsAdded(routings, { *main, *linked });
}

std::vector<vov::Routing> getUserConfigurableRoutings(const vov::Device& device, const Model& model)
{
    const auto routings = deviceReads::valueOf(device.getRoutings());
    if (! routings)
        return {};
    const auto inputs = deviceReads::valueOr(device.getInputs(), std::vector<vov::Channel<vov::SourceId>> {});
    const auto outputs = deviceReads::valueOr(device.getOutputs(), std::vector<vov::Channel<vov::DestinationId>> {});
    return Routing::toVovRoutings(findUserConfigurableRoutings(Routing::fromVovRoutings(*routings), inputs, outputs,
        model.getOutputGroups(), model.hasRoutableMixerSources()));
}

std::optional<StereoRoutingSource> getMergedRoutingSource(
    const OutputChannel& output, const juce::Array<Routing>& routings, const Model& model)
{
    // The right destination counts only while the left one has no route at all.
    auto source = sourceOfFirstRoutingTo(routings, getMainId(output));
    if (! source)
        source = sourceOfFirstRoutingTo(routings, getLinkedId(output));
    if (! source)
        return std::nullopt;
    return model.getStereoRoutingSource(*source);
}

std::vector<vov::Routing> withOutputMerged(
    const std::vector<vov::Routing>& routings, const OutputChannel& output, const Model& model)
{
    const auto toOutput = model.getRoutingsForOutputChannel(output);
    const auto merged = getMergedRoutingSource(output, toOutput, model);
    if (! merged)
        return routings;
    return withNewRoutingAdded(withRoutingsRemoved(routings, Routing::toVovRoutings(toOutput)), *merged, output);
}

void handleOutputMerge(const StereoOutputChannel& output, vov::Device& device, const Model& model)
{
    const auto userConfigurable = getUserConfigurableRoutings(device, model);
    if (userConfigurable.empty())
        return;
    if (! model.getRoutingsForOutputChannel(output).isEmpty())
        device.setRoutings(withOutputMerged(userConfigurable, output, model));

    const auto left = model.getOutputLevel(output.left.id);
    const auto right = model.getOutputLevel(output.right.id);
    if (! left || ! right)
        return;
    const auto lower = std::min(*left, *right);
    device.setOutputLevelForChannel(output.left.id, lower);
    device.setOutputLevelForChannel(output.right.id, lower);
}

std::unordered_map<vov::SourceId, vov::MixerChannelParameters> getLoopbackMixSettingsFor(
    const vov::StreamingMode& mode, vov::MixId mix, const Model& model)
{
    static constexpr std::array analogueNames { "Analogue 1", "Analogue 2" };
    static constexpr std::array playbackNames { "Playback 1", "Playback 2" };

    std::vector<MixerChannel> analogue;
    std::vector<MixerChannel> playback;
    for (const auto* name : analogueNames)
        if (const auto channel = model.getMixerChannel(mix, juce::String(name)))
            analogue.push_back(*channel);
    for (const auto* name : playbackNames)
        if (const auto channel = model.getMixerChannel(mix, juce::String(name)))
            playback.push_back(*channel);
    if (analogue.size() != analogueNames.size() || playback.size() != playbackNames.size())
        return {};

    const auto up = loopbackSetting(1.0f, false);
    const auto down = loopbackSetting(0.0f, false);
    const auto ducked = loopbackSetting(0.5011872f, false);
    const auto muted = loopbackSetting(1.0f, true);

    vov::MixerChannelParameters analogueSetting = up;
    vov::MixerChannelParameters playbackSetting = up;
    switch (mode)
    {
        case vov::StreamingMode::off:
            analogueSetting = down;
            playbackSetting = up;
            break;
        case vov::StreamingMode::videoCall:
            playbackSetting = muted;
            break;
        case vov::StreamingMode::streaming:
            playbackSetting = ducked;
            break;
    }

    // A source met twice keeps its first setting; a channel without a source has nothing to set.
    std::unordered_map<vov::SourceId, vov::MixerChannelParameters> settings;
    const auto assign = [&](const MixerChannel& channel, const vov::MixerChannelParameters& setting)
    {
        if (const auto id = mixerChannel::getMainId(channel); id.isValid())
            settings.emplace(id, setting);
    };
    for (const auto& channel : analogue)
        assign(channel, analogueSetting);
    for (const auto& channel : playback)
        assign(channel, playbackSetting);
    return settings;
}

std::unordered_set<vov::SourceId> getAutoGainInProgressChannels(const vov::Device& device, const Model& model)
{
    std::unordered_set<vov::SourceId> running;
    for (const auto& input : model.getChannelsWhichSupportAutoGain())
        if (input.id.isValid() && deviceReads::valueOr(device.isAutoGainInProgressForChannel(input.id), false))
            running.insert(input.id);
    return running;
}

} // namespace tamberly
