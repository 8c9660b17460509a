#include "device/DeviceStateWriter.h"

#include "device/DeviceStateReader.h"
#include "device/OutputGroups.h"

#include "DeviceReads.h"

#include "model/FlattenedGroups.h"
#include "model/actions/CustomNameActions.h"
#include "model/actions/MixerActions.h"

#include "utils/Log.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tamberly
{

namespace
{

using deviceReads::valueOf;

template <typename Action, typename... Args>
void dispatchAsApplication(const korvalund::ActionDispatcher& dispatcher, Args&&... args)
{
    auto action = std::make_unique<Action>(std::forward<Args>(args)...);
    action->origin = ActionOrigin::application;
    dispatcher.dispatch(std::move(action));
}

// Written unless the device holds the value already; a value that cannot be read is written.
template <typename T, typename Wanted, typename Write>
void writeIfDifferent(const vov::AsyncResult<T>& read, const Wanted& wanted, Write&& write)
{
    const auto current = valueOf(read);
    if (! current || ! (*current == wanted))
        write();
}

// Each destination's sources, in one order whatever order the routings came in.
std::map<vov::DestinationId, std::vector<vov::SourceId>> sourcesByDestination(const juce::Array<Routing>& routings)
{
    std::map<vov::DestinationId, std::vector<vov::SourceId>> sources;
    for (const auto& routing : routings)
        sources[routing.outputId].push_back(routing.inputId);
    for (auto& [destination, list] : sources)
    {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return sources;
}

void logRoutingsLeftAlone(const juce::Array<Routing>& asked, const juce::Array<Routing>& applied)
{
    juce::StringArray destinations;
    for (const auto& routing : asked)
        if (! applied.contains(routing))
            destinations.addIfNotAlreadyThere(
                routing.outputId.isValid() ? juce::String(routing.outputId.value()) : juce::String("none"));
    if (! destinations.isEmpty())
        utils::log::warning("device",
            ("Applying a device state left alone routings no user may make, to destinations "
                + destinations.joinIntoString(", "))
                .toStdString());
}

void applyRoutings(const DeviceState& state, vov::Device& device)
{
    const auto routings = Routing::fromVovRoutings(deviceReads::valueOr(device.getRoutings(), vov::Routings {}));
    const auto inputs = deviceReads::valueOr(device.getInputs(), std::vector<vov::Channel<vov::SourceId>> {});
    const auto outputs = deviceReads::valueOr(device.getOutputs(), std::vector<vov::Channel<vov::DestinationId>> {});
    // The device's own output groups, not the snapshot's: a crafted file must not make a host or
    // loopback destination, or a built-in microphone, routable. Loopbacks, which the routing page
    // offers, are left out too: a state comes from a file, and only the user routes the computer's
    // own recording channels.
    const auto outputGroups = buildOutputGroups(device);
    const bool mixerInputs = hasRoutableMixerSources(state.productId);
    const auto current = findUserConfigurableRoutings(
        routings, inputs, outputs, outputGroups, mixerInputs, LoopbackOutputs::excluded);
    const auto wanted = findUserConfigurableRoutings(
        state.routings, inputs, outputs, outputGroups, mixerInputs, LoopbackOutputs::excluded);
    logRoutingsLeftAlone(state.routings, wanted);

    // Only destinations whose sources change are rewritten. Some devices feed a destination from
    // two sources, and a rewrite keeps only one of them: a state read from the device and applied
    // to it again must leave it as it was.
    const auto currentSources = sourcesByDestination(current);
    const auto wantedSources = sourcesByDestination(wanted);
    const auto changes = [](const auto& destination, const auto& sources, const auto& other)
    {
        const auto found = other.find(destination);
        return found == other.end() || found->second != sources;
    };
    juce::Array<Routing> cleared, written;
    for (const auto& routing : current)
        if (changes(routing.outputId, currentSources.at(routing.outputId), wantedSources))
            cleared.add(routing);
    for (const auto& routing : wanted)
        if (changes(routing.outputId, wantedSources.at(routing.outputId), currentSources))
            written.add(routing);
    if (! cleared.isEmpty())
        device.clearRoutings(Routing::toVovRoutings(cleared));
    if (! written.isEmpty())
        device.setRoutings(Routing::toVovRoutings(written));
}

void applyMixerChannels(const DeviceState& state, vov::Device& device, const korvalund::ActionDispatcher& dispatcher)
{
    if (state.mixes.isEmpty())
        return;
    // Visibility is kept per channel in every mix alike, so the first mix speaks for all.
    for (const auto& group : state.mixes.getFirst().groups)
        for (const auto& channel : group.channels)
        {
            if (const auto* stereo = std::get_if<StereoMixerChannel>(&channel))
            {
                device.setMixerSplitToMono(stereo->left.id, stereo->controls.isSplitToMono.value_or(false));
                dispatchAsApplication<actions::SetMixerChannelHidden>(
                    dispatcher, MixerChannel { stereo->left }, stereo->left.controls.hidden);
                dispatchAsApplication<actions::SetMixerChannelHidden>(
                    dispatcher, MixerChannel { stereo->right }, stereo->right.controls.hidden);
            }
            else
            {
                const auto& mono = std::get<MonoMixerChannel>(channel);
                dispatchAsApplication<actions::SetMixerChannelHidden>(dispatcher, channel, mono.controls.hidden);
            }
        }
}

void applyMixes(const DeviceState& state, vov::Device& device, const korvalund::ActionDispatcher& dispatcher)
{
    for (const auto& mix : state.mixes)
    {
        device.setMixerParameters(mix.id, Mix::toVovMixerParameters(mix));
        if (mix.colour)
            dispatchAsApplication<actions::SetMixColour>(dispatcher, mix.id, *mix.colour);
        if (const auto level = mix.controls.level)
            writeIfDifferent(device.getMixLevel(mix.id), *level, [&] { device.setMixLevel(mix.id, *level); });
        if (const auto mute = mix.controls.mute)
            writeIfDifferent(device.getMixMute(mix.id), bool(*mute), [&] { device.setMixMute(mix.id, bool(*mute)); });
    }
}

void applyModes(const DeviceState& state, vov::Device& device)
{
    if (const auto value = state.videoCallModeEnabled)
        writeIfDifferent(device.getVideoCallModeEnabled(), *value, [&] { device.setVideoCallModeEnabled(*value); });
    if (const auto value = state.streamingMode)
        writeIfDifferent(device.getStreamingMode(), *value, [&] { device.setStreamingMode(*value); });
    if (const auto value = state.directMonitorEnabled)
        writeIfDifferent(device.getDirectMonitorEnabled(), *value, [&] { device.setDirectMonitorEnabled(*value); });
    if (const auto value = state.directMonitorMode)
        writeIfDifferent(device.getDirectMonitorMode(), *value, [&] { device.setDirectMonitorMode(*value); });
}

void applyTalkback(const DeviceState& state, vov::Device& device)
{
    if (! state.talkback)
        return;
    const auto routed = Talkback::toRoutedMixes(state.talkback->destinations);
    const bool wantedOn = ! routed.empty();
    writeIfDifferent(device.isTalkbackEnabled(), wantedOn, [&] { device.enableTalkback(wantedOn); });
    writeIfDifferent(device.getTalkbackDestinations(), routed, [&] { device.setTalkbackDestinations(routed); });
    if (const auto& level = state.talkback->sourceLevel)
    {
        const auto current = valueOf(device.getTalkbackSourceLevel());
        if (! current || current->value != level->value)
            device.setTalkbackSourceLevel(level->value);
    }
}

void applyMonitorSwitching(const DeviceState& state, vov::Device& device)
{
    if (! state.monitorSwitching)
        return;
    if (const auto* fixed = std::get_if<StaticMonitorSwitching>(&*state.monitorSwitching))
    {
        device.enableAlternateMonitorSwitching(fixed->isEnabled());
        return;
    }
    for (const auto& [group, entries] : std::get<DynamicMonitorSwitching>(*state.monitorSwitching).groups)
        device.setMonitorGroupEntries(group, entries);
}

template <typename Setting>
void applyAmountAndEnabled(const std::optional<Setting>& current, const Setting& wanted,
    const std::function<void()>& writeAmount, const std::function<void()>& writeEnabled)
{
    if (! current || current->amount.value != wanted.amount.value)
        writeAmount();
    if (! current || current->enabled != wanted.enabled)
        writeEnabled();
}

void applyInput(const InputChannel& input, vov::Device& device)
{
    const auto id = input.id;
    const auto& controls = input.controls;
    if (deviceReads::valueOr(device.isAutoGainInProgressForChannel(id), false))
        device.cancelAutoGainForChannel(id);

    if (const auto value = controls.linked)
        writeIfDifferent(device.getLinkForChannel(id), *value, [&] { device.setLinkForChannel(id, *value); });
    if (const auto value = controls.phantomPower)
        writeIfDifferent(
            device.getPhantomPowerForChannel(id), *value, [&] { device.setPhantomPowerForChannel(id, *value); });
    if (const auto value = controls.highPassFilter)
        writeIfDifferent(device.getHighPassFilterEnabledForChannel(id), *value,
            [&] { device.setHighPassFilterEnabledForChannel(id, *value); });
    if (const auto value = controls.insert)
        writeIfDifferent(device.getHardwareInsertEnabledForChannel(id), *value,
            [&] { device.setHardwareInsertEnabledForChannel(id, *value); });
    if (const auto velvane = controls.velvane)
    {
        if (*velvane && controls.velvaneMode)
        {
            // Setting the mode switches Velvane on as well.
            const auto mode = valueOf(device.getVelvaneModeForChannel(id));
            const auto on = valueOf(device.getVelvaneForChannel(id));
            if (! mode || *mode != *controls.velvaneMode || on == false)
                device.setVelvaneModeForChannel(id, *controls.velvaneMode);
        }
        else
        {
            writeIfDifferent(
                device.getVelvaneForChannel(id), *velvane, [&] { device.setVelvaneForChannel(id, *velvane); });
        }
    }
    if (const auto value = controls.peakward)
        writeIfDifferent(
            device.getPeakwardEnabledForChannel(id), *value, [&] { device.setPeakwardEnabledForChannel(id, *value); });
    if (const auto mode = controls.mode)
    {
        const auto type = InputChannel::toInputType(*mode);
        writeIfDifferent(device.getInputTypeForChannel(id), type, [&] { device.setInputTypeForChannel(id, type); });
    }
    if (const auto value = controls.impedance)
    {
        const auto current = valueOf(device.getImpedanceForChannel(id));
        if (! current || current->value != *value)
            device.setImpedanceForChannel(id, *value);
    }
    if (const auto value = controls.lineBoost)
    {
        const auto current = valueOf(device.getLineBoostForChannel(id));
        if (! current || current->value != *value)
            device.setLineBoostForChannel(id, *value);
    }
    if (const auto value = controls.pad)
        writeIfDifferent(device.getPadForChannel(id), *value, [&] { device.setPadForChannel(id, *value); });
    if (const auto value = controls.preampGain)
        writeIfDifferent(
            device.getPreampGainForChannel(id), *value, [&] { device.setPreampGainForChannel(id, *value); });
    if (const auto& console = controls.console)
        applyAmountAndEnabled(
            valueOf(device.getConsoleForChannel(id)), *console,
            [&] { device.setConsoleAmountForChannel(id, console->amount.value); },
            [&] { device.setConsoleEnabledForChannel(id, console->enabled); });
    if (const auto& drive = controls.drive)
        applyAmountAndEnabled(
            valueOf(device.getDriveForChannel(id)), *drive,
            [&] { device.setDriveAmountForChannel(id, drive->amount.value); },
            [&] { device.setDriveEnabledForChannel(id, drive->enabled); });
}

bool isHeadphoneOutput(const OutputChannel& output)
{
    return getChannelName(output).contains("Headphone");
}

void applyMonoOutputLevels(const MonoOutputChannel& output, vov::Device& device)
{
    if (const auto level = output.controls.level)
        writeIfDifferent(device.getOutputLevelForChannel(output.id), *level,
            [&] { device.setOutputLevelForChannel(output.id, *level); });
}

void applyMonoOutputControl(const MonoOutputChannel& output, vov::Device& device)
{
    if (const auto controlled = output.controls.hardwareControlled)
        writeIfDifferent(device.getOutputHardwareControlForChannel(output.id), *controlled,
            [&] { device.setOutputHardwareControlForChannel(output.id, *controlled); });
}

void applyOutputs(const DeviceState& state, const juce::Array<OutputChannel>& outputs, vov::Device& device)
{
    const auto* dynamic
        = state.monitorSwitching ? std::get_if<DynamicMonitorSwitching>(&*state.monitorSwitching) : nullptr;
    for (const auto& output : outputs)
    {
        // Headphones and monitor-group members have their levels set elsewhere.
        const bool levelsElsewhere
            = isHeadphoneOutput(output) || (dynamic != nullptr && dynamic->isInAnyMonitorGroup(getMainId(output)));
        if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
        {
            if (levelsElsewhere)
                continue;
            applyMonoOutputLevels(*mono, device);
            applyMonoOutputControl(*mono, device);
            continue;
        }
        const auto& stereo = std::get<StereoOutputChannel>(output);
        if (const auto split = stereo.controls.isSplitToMono)
            writeIfDifferent(device.getSplitToMonoForChannel(stereo.left.id), *split,
                [&] { device.setSplitToMonoForChannel(stereo.left.id, *split); });
        if (! levelsElsewhere)
        {
            applyMonoOutputLevels(stereo.left, device);
            applyMonoOutputLevels(stereo.right, device);
        }
        applyMonoOutputControl(stereo.left, device);
        applyMonoOutputControl(stereo.right, device);
    }
}

void applyDeviceWideSettings(const DeviceState& state, const juce::Array<OutputChannel>& outputs, vov::Device& device)
{
    if (state.mainOutputsLevel)
        device.setMainOutputLevel(*state.mainOutputsLevel);
    if (state.mainOutputsMuted)
        device.setMainOutputMute(*state.mainOutputsMuted);
    if (state.mainOutputsDimmed)
        device.setMainOutputDim(*state.mainOutputsDimmed);
    if (state.mainOutputMono)
        device.setMainOutputMonoEnabled(state.mainOutputMono->value);
    for (const auto& output : outputs)
    {
        if (! isHeadphoneOutput(output))
            continue;
        if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
        {
            if (mono->controls.level)
                device.setOutputLevelForChannel(mono->id, *mono->controls.level);
            continue;
        }
        const auto& stereo = std::get<StereoOutputChannel>(output);
        if (stereo.left.controls.level)
            device.setOutputLevelForChannel(stereo.left.id, *stereo.left.controls.level);
        if (stereo.right.controls.level)
            device.setOutputLevelForChannel(stereo.right.id, *stereo.right.controls.level);
        if (stereo.controls.isMuted && stereo.left.type == OutputType::headphones)
            device.setHeadphoneMute(stereo.left.id, *stereo.controls.isMuted);
    }
    if (state.clockSource)
        device.setClockSource(*state.clockSource);
    if (state.externalClockFollow)
        device.setExternalClockFollow(state.externalClockFollow->value);
    if (state.sampleRate)
        device.setSampleRate(utils::Hertz { *state.sampleRate });
    if (state.phantomPowerPersist)
        device.setPhantomPowerPersist(*state.phantomPowerPersist);
    if (state.ledBrightness)
        device.setLedBrightness(*state.ledBrightness);
    if (state.ledSleep)
        device.setLedSleep(*state.ledSleep);
    if (state.autoGainTargetLevel)
        device.setAutoGainTargetLevel(*state.autoGainTargetLevel);
    for (const auto& [ringState, colour] : state.gainLumbrelColours)
        writeIfDifferent(device.getGainLumbrelColour(ringState), colour,
            [&, ringState = ringState, colour = colour] { device.setGainLumbrelColour(ringState, colour); });
    if (state.interfaceMode)
        device.setInterfaceMode(state.interfaceMode->value);
}

} // namespace

void applyTo(const DeviceState& state, vov::Device& device, const korvalund::ActionDispatcher& dispatcher,
    const ApplyBehaviour& behaviour)
{
    if (deviceReads::valueOr(device.getProductId(), 0u) != state.productId)
        return;

    applyRoutings(state, device);
    applyMixerChannels(state, device, dispatcher);
    applyMixes(state, device, dispatcher);
    applyModes(state, device);
    applyTalkback(state, device);
    applyMonitorSwitching(state, device);
    for (const auto& input : flattenInputGroups(state.inputGroups))
        applyInput(input, device);

    juce::Array<OutputChannel> outputs;
    for (const auto& group : state.outputGroups)
        outputs.addArray(group.channels);
    applyOutputs(state, outputs, device);

    if (state.customNames.empty())
        dispatchAsApplication<actions::ClearCustomNames>(dispatcher);
    else
        dispatchAsApplication<actions::SetCustomNames>(dispatcher, state.customNames);

    if (behaviour == ApplyBehaviour::includeOutputAndClockingControls)
        applyDeviceWideSettings(state, outputs, device);
}

} // namespace tamberly
