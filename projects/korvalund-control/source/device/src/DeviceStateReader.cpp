#include "device/DeviceStateReader.h"

#include "device/CustomInputNames.h"
#include "device/DeviceSections.h"
#include "device/Firmware.h"
#include "device/MixerModel.h"
#include "device/MixerSources.h"
#include "device/OutputGroups.h"
#include "device/RoutingSources.h"
#include "device/UpdateNeed.h"

#include "DeviceReads.h"

#include <korvalund/platform/VersionConversions.h>

#include <juce_core/juce_core.h>

#include "vov/ChannelFinders.h"

#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

using deviceReads::valueOf;
using deviceReads::valueOr;
using vov::ChannelType;

juce::Array<InputGroup> sourcesToInputGroups(const SourceChannels& inputs)
{
    struct GroupName
    {
        ChannelType type;
        const char* name;
    };
    static const std::array<GroupName, 3> groupNames { {
        { ChannelType::analogue, "Analogue" },
        { ChannelType::spdif, "S/PDIF" },
        { ChannelType::adat, "ADAT" },
    } };

    const auto named = withUserFacingNames(inputs);
    juce::Array<InputGroup> groups;
    for (const auto& [type, name] : groupNames)
    {
        const auto ofType = vov::getChannelsMatchingType(named, type);
        if (ofType.empty())
            continue;
        juce::Array<InputChannel> channels;
        for (const auto& channel : ofType)
            if (channel.getId().isValid())
                if (auto input = InputChannel::fromVovChannel(channel))
                    channels.add(std::move(*input));
        groups.add({ name, withPostDspMeteringIds(channels, named) });
    }
    return groups;
}

// The seventeen reads per input, in their fixed order.
void readInputControls(const vov::Device& device, InputChannel& input)
{
    const auto& id = input.id;
    auto& controls = input.controls;
    const auto inputType = valueOf(device.getInputTypeForChannel(id));
    const auto impedance = valueOf(device.getImpedanceForChannel(id));
    const auto lineBoost = valueOf(device.getLineBoostForChannel(id));
    controls.phantomPower = valueOf(device.getPhantomPowerForChannel(id));
    controls.drive = valueOf(device.getDriveForChannel(id));
    controls.highPassFilter = valueOf(device.getHighPassFilterEnabledForChannel(id));
    controls.insert = valueOf(device.getHardwareInsertEnabledForChannel(id));
    controls.velvane = valueOf(device.getVelvaneForChannel(id));
    controls.velvaneMode = valueOf(device.getVelvaneModeForChannel(id));
    controls.peakward = valueOf(device.getPeakwardEnabledForChannel(id));

    controls.mode = InputChannel::vovInputTypeToMode(inputType);
    if (impedance)
        controls.impedance = impedance->value;
    if (lineBoost)
        controls.lineBoost = lineBoost->value;

    controls.pad = valueOf(device.getPadForChannel(id));
    controls.preampGain = valueOf(device.getPreampGainForChannel(id));
    controls.preampGainRange = valueOf(device.getPreampGainRangeForChannel(id));
    // Any answer, whatever its value, says the input has auto gain.
    input.supportsAutoGain = valueOf(device.isAutoGainInProgressForChannel(id)).has_value();
    controls.linked = valueOf(device.getLinkForChannel(id));
    if (const auto types = valueOf(device.getAvailableInputTypesForChannel(id)))
        for (const auto& type : *types)
            if (const auto mode = InputChannel::vovInputTypeToMode(type))
                input.availableInputModes.push_back({ *mode, vov::Available { true } });
    if (impedance)
        input.availableImpedanceModes = impedance->options;
    if (lineBoost)
        input.availableLineBoostValues = lineBoost->options;
    controls.console = valueOf(device.getConsoleForChannel(id));
}

void readClocks(const vov::Device& device, DeviceState& state)
{
    const auto clocks = valueOf(device.getClocks());
    if (! clocks || clocks->size() < 2)
        return;
    state.clocks = *clocks;
    const auto current = valueOf(device.getClockSource());
    if (! current)
        return;
    state.clockSource = current->id;
    if (current->lockStatus)
        state.clockSyncState = *current->lockStatus == vov::Clock::LockStatus::locked ? ClockSyncState::synced
                                                                                      : ClockSyncState::notSynced;
}

} // namespace

bool hasRoutableMixerSources(std::uint32_t productId)
{
    return mixerVisibilityFollowsRouting(productId);
}

utils::expected<DeviceState, utils::Error> buildDeviceState(const vov::Device& device)
{
    if (device.isCallerOnDeviceSequencer())
    {
        jassertfalse;
        return utils::unexpected(utils::error(std::logic_error(
            "a device's state cannot be read on the device's own sequencer: it would wait for itself")));
    }

    DeviceState state;
    state.productId = valueOr(device.getProductId(), 0u);
    state.serialNumber = valueOf(device.getSerialNumber());
    state.productName = valueOf(device.getProductName());
    if (state.productId == 0x4E19 && state.productName && state.serialNumber.value_or("").starts_with("SY"))
        *state.productName += " Orvane Edition";
    if (const auto version = valueOf(device.getFirmwareVersion()))
        state.firmwareVersion = korvalund::toString(version->version).toStdString();
    state.firmwareIsEncrypted = valueOf(device.getFirmwareIsEncrypted(appUpgradeSegment));
    if (const auto handler = getFirmwareUpdateHandler(state.productId))
        state.needsFirmwareUpdate = needsFirmwareUpdate(device, *handler);
    state.needsAppUpdate = needsAppUpdate(device);
    state.msdMode = valueOf(device.getMsdMode());
    if (const auto rate = valueOf(device.getSampleRate()))
        state.sampleRate = rate->value;
    state.driverVersion = valueOf(device.getDriverVersion());
    state.powerMode = buildDevicePowerMode(device);
    state.directMonitorEnabled = valueOf(device.getDirectMonitorEnabled());
    state.directMonitorMode = valueOf(device.getDirectMonitorMode());
    state.mixerHasRoutableSources = hasRoutableMixerSources(state.productId);
    state.selectedInput = buildSelectedInput(device);

    state.inputGroups = sourcesToInputGroups(valueOr(device.getInputs(), SourceChannels {}));
    for (auto& group : state.inputGroups)
        for (auto& input : group.channels)
            readInputControls(device, input);

    state.outputGroups = buildOutputGroups(device);
    {
        const auto allRoutings = Routing::fromVovRoutings(valueOr(device.getRoutings(), std::vector<vov::Routing> {}));
        const auto inputs = valueOr(device.getInputs(), SourceChannels {});
        const auto outputs = valueOr(device.getOutputs(), std::vector<vov::Channel<vov::DestinationId>> {});
        // In the model's stored order, so that a snapshot equals itself read back from the model.
        state.routings = getSortedRoutings(findUserConfigurableRoutings(
            allRoutings, inputs, outputs, state.outputGroups, state.mixerHasRoutableSources));
    }

    state.streamingMode = valueOf(device.getStreamingMode());
    state.mixes = buildMixer(device, state.streamingMode);
    state.activeMix = buildActiveMix(device);
    state.routingSourceGroups = buildRoutingSourceGroups(device, state.mixes);

    state.videoCallModeEnabled = valueOf(device.getVideoCallModeEnabled());
    state.phantomPowerPersist = valueOf(device.getPhantomPowerPersist());
    state.mainOutputsLevel = valueOf(device.getMainOutputLevel());
    state.mainOutputsMuted = valueOf(device.getMainOutputMute());
    state.mainOutputsDimmed = valueOf(device.getMainOutputDim());
    state.mainOutputMono = valueOf(device.getMainOutputMono());
    state.externalClockFollow = valueOf(device.getExternalClockFollow());
    readClocks(device, state);

    if (state.sampleRate)
        state.mixerAvailable = isMixerAvailableAt(state.productId, utils::Hertz { *state.sampleRate });

    state.talkback = buildTalkback(device, state.mixes);
    state.monitorSwitching = buildMonitorSwitching(device, state.outputGroups, state.routings);
    if (const auto digitalIo = valueOf(device.getDigitalIoConfig()))
    {
        state.digitalIoMode = digitalIo->value;
        for (const auto& option : digitalIo->options)
            if (static_cast<bool>(option.available))
                state.availableDigitalIoModes.push_back(option.value);
    }
    state.interfaceMode = valueOf(device.getInterfaceMode());
    state.ledBrightness = valueOf(device.getLedBrightness());
    state.ledSleep = valueOf(device.getLedSleep());
    state.supportsMultiChannelAutoGain = valueOf(device.getMultiAutoGainState()).has_value();
    state.customNames = buildCustomInputNames(device);
    state.autoGainTargetLevel = valueOf(device.getAutoGainTargetLevel());

    const bool anyAutoGain = std::any_of(state.inputGroups.begin(), state.inputGroups.end(),
        [](const InputGroup& group)
        {
            return std::any_of(group.channels.begin(), group.channels.end(),
                [](const InputChannel& input) { return input.supportsAutoGain; });
        });
    if (anyAutoGain)
        state.autoGainCountIn = AutoGainCountIn::off;

    for (const auto ringState :
        { vov::GainLumbrelState::low, vov::GainLumbrelState::high, vov::GainLumbrelState::clip })
        if (const auto colour = valueOf(device.getGainLumbrelColour(ringState)))
            state.gainLumbrelColours[ringState] = *colour;

    {
        const auto routings = valueOr(device.getRoutings(), std::vector<vov::Routing> {});
        const auto outputs = valueOr(device.getOutputs(), std::vector<vov::Channel<vov::DestinationId>> {});
        state.mixerChannelsRemaining = static_cast<int>(getUnassignedMixerDestinations(routings, outputs).size());
    }
    state.hasMetering = valueOf(device.getMeterLevels()).has_value();
    return state;
}

} // namespace tamberly
