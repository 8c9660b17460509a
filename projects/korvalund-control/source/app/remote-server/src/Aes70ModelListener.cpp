/*
 * Passes changes of the model on to the server that mirrors them for the phone. Each callback
 * takes the new value from its argument or from the model, converts it to the remote type and
 * calls the matching update; a control the device does not have is an empty optional and sends
 * nothing. Some changes also affect names or which controls are enabled, and those callbacks go
 * through the shared helpers at the end. The listener keeps only references to the server and the
 * model, so both must outlive it.
 */
#include "Aes70ModelListener.h"

#include "app/remote/Aes70Server.h"
#include "app/remote/RemoteDeviceConfiguration.h"
#include "model/WindowDialogs.h"

#include <algorithm>
#include <array>

namespace tamberly
{

namespace
{

namespace oca = korvalund::oca;

// The limit itself is included: at 96 kHz the controls are enabled, at 176.4 kHz they are not.
constexpr int highestRateWithEveryControl = 96'000;
// The Zeq Zenth's two Zeq preamps, whose impedance offers "med" and "110" only off instrument.
constexpr std::array zeqPreampSources { 128, 129 };

utils::Decibels toDecibels(const utils::Level& level)
{
    return utils::Decibels(level);
}

// Negative amounts become 0; a plain cast would turn -1 into 4294967295.
std::uint32_t toAmount(int amount)
{
    return static_cast<std::uint32_t>(std::max(amount, 0));
}

oca::ChannelLinkMode toLinkMode(bool stereo)
{
    return stereo ? oca::ChannelLinkMode::stereo : oca::ChannelLinkMode::mono;
}

bool isEnabled(const Model::MonitorSwitching& switching)
{
    return std::visit([](const auto& held) { return held.isEnabled(); }, switching);
}

} // namespace

Aes70ModelListener::Aes70ModelListener(Aes70Server& server, const Model& model)
    : server(server)
    , model(model)
{
}

// The server hears of the device first. What follows is state that depends on the device as a
// whole, such as sample rate and availability, and is sent here without waiting for a change of
// its own.
void Aes70ModelListener::onTamberlyDeviceConnected()
{
    server.connectedDeviceChanged();
    onModelSampleRateChanged();
    onMixerAvailabilityChanged(model);
    updateAllInputAvailability();
    updateAllMixerChannelAvailability();
    // The helper checks the product as well; asking here spares other devices the walk through
    // their channels.
    if (model.getProductId() == oca::products::zeqZenth)
        for (const auto& channel : model.getInputChannels())
            updateControlEnablementForInputMode(channel);
}

void Aes70ModelListener::onTamberlyDeviceDisconnected()
{
    server.connectedDeviceChanged();
}

void Aes70ModelListener::onUnsupportedDeviceAdded(const Model&)
{
    server.connectedDeviceChanged();
}

void Aes70ModelListener::onUnsupportedDeviceRemoved(const Model&)
{
    server.connectedDeviceChanged();
}

void Aes70ModelListener::onModelPhantomPowerChanged(const InputChannel& channel)
{
    if (const auto on = channel.controls.phantomPower)
        server.updatePhantomPower(channel.id, *on);
    // A microphone settles for a moment after phantom power switches: no auto gain from the phone
    // until it has.
    server.temporarilyDisableAutoGainStart(channel.id);
}

// Enabled and amount are one control on the phone's side, so a change of either sends both.
void Aes70ModelListener::onModelDriveChanged(const InputChannel& channel)
{
    if (const auto& drive = channel.controls.drive)
        server.updateDrive(channel.id, static_cast<bool>(drive->enabled), toAmount(drive->amount.value));
}

void Aes70ModelListener::onModelHighPassFilterEnabledChanged(const InputChannel& channel)
{
    if (const auto on = channel.controls.highPassFilter)
        server.updateHighPassFilter(channel.id, *on);
}

void Aes70ModelListener::onModelInsertEnabledChanged(const InputChannel& channel)
{
    if (const auto on = channel.controls.insert)
        server.updateInsert(channel.id, *on);
}

void Aes70ModelListener::onModelVelvaneChanged(const InputChannel& channel)
{
    if (const auto on = channel.controls.velvane)
        server.updateVelvaneOn(channel.id, *on);
}

// A mode the phone has no counterpart for converts to nothing and is not sent, so the phone keeps
// showing the last one it knew.
void Aes70ModelListener::onModelVelvaneModeChanged(const InputChannel& channel)
{
    if (const auto mode
        = channel.controls.velvaneMode ? oca::toVelvaneMode(*channel.controls.velvaneMode) : std::nullopt)
        server.updateVelvaneMode(channel.id, *mode);
}

void Aes70ModelListener::onModelChannelLinkChanged(const InputChannel& channel)
{
    if (const auto linked = channel.controls.linked)
    {
        server.updateChannelLinkMode(channel.id, toLinkMode(*linked));
        // The names shown for a pair depend on whether it is linked, so they are sent again after
        // the link mode.
        updateInputCustomNamesOf(channel.id);
    }
}

void Aes70ModelListener::onModelPeakwardChanged(const InputChannel& channel)
{
    if (const auto on = channel.controls.peakward)
        server.updatePeakward(channel.id, *on);
}

// The Zeq Zenth reports the full mode, other devices only whether the channel is set to
// instrument. Which controls are enabled is worked out from the mode itself, so that step runs
// even when the mode has no remote counterpart.
void Aes70ModelListener::onModelInputModeChanged(const InputChannel& channel)
{
    const auto mode = channel.controls.mode;
    if (! mode)
        return;
    if (model.getProductId() == oca::products::zeqZenth)
    {
        if (const auto remote = oca::toInputMode(*mode))
            server.updateInputMode(channel.id, *remote);
    }
    else
        server.updateInstrument(channel.id, *mode == InputChannel::Mode::inst);
    updateControlEnablementForInputMode(channel);
}

void Aes70ModelListener::onModelImpedanceChanged(const InputChannel& channel)
{
    if (const auto mode = channel.controls.impedance ? oca::toImpedanceMode(*channel.controls.impedance) : std::nullopt)
        server.updateImpedance(channel.id, *mode);
}

void Aes70ModelListener::onModelConsoleChanged(const InputChannel& channel)
{
    if (const auto& console = channel.controls.console)
        server.updateConsole(channel.id, static_cast<bool>(console->enabled), toAmount(console->amount.value));
}

void Aes70ModelListener::onModelPadChanged(const InputChannel& channel)
{
    if (const auto on = channel.controls.pad)
        server.updatePad(channel.id, *on);
}

void Aes70ModelListener::onModelPreampGainChanged(const InputChannel& channel)
{
    if (const auto& gain = channel.controls.preampGain)
        server.updateInputGain(channel.id, toDecibels(*gain));
}

void Aes70ModelListener::onModelPreampGainRangeChanged(const InputChannel& channel)
{
    // The tree is built with the range of its time; without this the phone would go on being
    // offered, and would send, gains the input's new range has no room for.
    if (const auto& range = channel.controls.preampGainRange)
        server.updateInputGainRange(channel.id, toDecibels(range->minimum), toDecibels(range->maximum));
}

// The state of each channel is sent whatever kind of session runs. Only a session over several
// channels has a stage of its own; without a session, or with another kind, the stage goes back to
// idle.
void Aes70ModelListener::onModelAutoGainStateChanged(const Model&)
{
    updateAutoGainStateOnAllChannels();
    const auto session = model.getAutoGainState();
    // The pointer reaches into session, the local held for the whole call, so it stays valid while
    // the session is handled.
    if (const auto* multi = session ? std::get_if<MultiSelectAutoGain>(&*session) : nullptr)
        handleMultiChannelAutoGain(*multi);
    else
        server.updateMultiChannelAutoGainStage(oca::MultiChannelAutoGainStage::idle);
}

void Aes70ModelListener::handleMultiChannelAutoGain(const MultiSelectAutoGain& session)
{
    switch (session.getOverallState())
    {
        case AutoGainState::inProgress:
            server.updateMultiChannelAutoGainStage(oca::MultiChannelAutoGainStage::inProgress);
            updateAutoGainStateOnAllChannels();
            break;
        case AutoGainState::selected:
        {
            // While the progress dialog is open, a session that reads as selected sends nothing,
            // so the phone is not taken back to choosing channels.
            if (model.getCurrentModalDialog() == Modal::Dialog::autoGainInProgress)
                break;
            std::set<vov::SourceId> selected;
            for (const auto& [source, state] : session.states)
                selected.insert(source);
            // The selection goes out before the stage that shows it, so the phone does not enter
            // channel selection with an older set.
            server.updateMultiChannelAutoGainSelectionStates(std::move(selected));
            server.updateMultiChannelAutoGainStage(oca::MultiChannelAutoGainStage::channelSelection);
            break;
        }
        case AutoGainState::failure:
        case AutoGainState::success:
            server.updateMultiChannelAutoGainStage(oca::MultiChannelAutoGainStage::complete);
            break;
        // Counting in sends no stage; the phone stays at the one sent before.
        case AutoGainState::countingIn:
            break;
    }
}

// Asks the model for the state of each channel that supports auto gain, so channels outside the
// session are brought up to date too.
void Aes70ModelListener::updateAutoGainStateOnAllChannels()
{
    for (const auto& channel : model.getChannelsWhichSupportAutoGain())
        server.updateAutoGainState(channel.id, oca::toAutoGainState(model.getAutoGainState(channel.id)));
}

// A joined pair is shown as one output: both halves carry the pair's name and the right one is
// disabled. Once split, each half gets its own name and the right one is enabled. The left half is
// usable either way, so its enablement is not touched.
void Aes70ModelListener::onModelSplitToMonoChanged(const StereoOutputChannel& output)
{
    const auto split = output.controls.isSplitToMono;
    if (! split)
        return;
    server.updateOutputName(output.left.id, (*split ? output.left.name : output.name).toStdString());
    server.updateOutputName(output.right.id, (*split ? output.right.name : output.name).toStdString());
    server.updateSplitToMono(output.left.id, *split);
    server.updateSplitToMono(output.right.id, *split);
    server.updateOutputEnablement(output.right.id, *split);
}

void Aes70ModelListener::onModelOutputLevelChanged(const MonoOutputChannel& output)
{
    if (const auto& level = output.controls.level)
        server.updateOutputGain(output.id, toDecibels(*level));
}

// The mute belongs to the pair, while the phone has a block for each half, so both are told.
void Aes70ModelListener::onModelHeadphoneMuteChanged(const StereoOutputChannel& output)
{
    if (const auto muted = output.controls.isMuted)
    {
        server.updateOutputMute(output.left.id, *muted);
        server.updateOutputMute(output.right.id, *muted);
    }
}

void Aes70ModelListener::onModelMainOutputsLevelChanged(const utils::Level& level)
{
    server.updateMainOutputsGain(toDecibels(level));
}

void Aes70ModelListener::onModelMainOutputsMuteChanged(bool muted)
{
    server.updateMainOutputsMute(muted);
}

void Aes70ModelListener::onModelMainOutputsDimChanged(bool dimmed)
{
    server.updateMainOutputsDim(dimmed);
}

// Value and availability are sent together, as mono can be set and yet not available at the
// moment.
void Aes70ModelListener::onModelMainOutputMonoChanged(const Model&)
{
    if (const auto mono = model.getMainOutputMono())
    {
        server.updateMainOutputsSumToMono(static_cast<bool>(mono->value));
        server.updateMainOutputsSumToMonoEnabled(static_cast<bool>(mono->available));
    }
}

// The routings passed in are not looked at. Each output is asked anew which mix it gets, so
// outputs that lost their routing are updated as well.
void Aes70ModelListener::onModelRoutingsChanged(const juce::Array<Routing>&)
{
    const auto routedMix = [this](const OutputChannel& output)
    {
        const auto mix = model.getMixRoutedToOutput(output);
        // An output without a mix reports the id for unrouted rather than being skipped, as the
        // phone would otherwise go on showing the former mix.
        return mix ? mix->id.value() : oca::unroutedSourceId;
    };
    for (const auto& output : model.getOutputChannels())
    {
        if (const auto* mono = std::get_if<MonoOutputChannel>(&output))
        {
            server.updateRoutedSource(mono->id, routedMix(output));
            continue;
        }
        const auto& pair = std::get<StereoOutputChannel>(output);
        // The halves of a split pair can have different mixes and are asked one by one. A joined
        // pair is asked once as a whole and both halves get the same answer.
        if (pair.controls.isSplitToMono.value_or(false))
        {
            server.updateRoutedSource(pair.left.id, routedMix(pair.left));
            server.updateRoutedSource(pair.right.id, routedMix(pair.right));
        }
        else
        {
            const auto mix = routedMix(output);
            server.updateRoutedSource(pair.left.id, mix);
            server.updateRoutedSource(pair.right.id, mix);
        }
    }
}

// Sends only the control that changed, not the channel's whole state. Mute and effective mute are
// separate values and each goes to an update of its own.
void Aes70ModelListener::onModelMixerChannelControlsChanged(
    const vov::MixId& mixId, const MonoMixerChannel& channel, Model::MixerControl control)
{
    const auto& controls = channel.controls;
    switch (control)
    {
        case Model::MixerControl::level:
            server.updateMixerChannelGain(mixId, channel.id, toDecibels(controls.level));
            break;
        case Model::MixerControl::pan:
            if (controls.pan)
                server.updateMixerChannelPan(mixId, channel.id, controls.pan->value());
            break;
        case Model::MixerControl::mute:
            server.updateMixerChannelMute(mixId, channel.id, static_cast<bool>(controls.mute));
            break;
        case Model::MixerControl::solo:
            server.updateMixerChannelSolo(mixId, channel.id, static_cast<bool>(controls.solo));
            break;
        case Model::MixerControl::effectiveMute:
            server.updateMixerChannelEffectiveMute(mixId, channel.id, static_cast<bool>(controls.effectiveMute));
            break;
    }
}

void Aes70ModelListener::onModelMixerSplitToMonoChanged(const vov::MixId& mixId, const StereoMixerChannel& channel)
{
    const auto split = channel.controls.isSplitToMono;
    if (! split)
        return;
    // Split is the opposite of linked, hence the negation: a split pair is sent as mono, a joined
    // one as stereo.
    const auto mode = toLinkMode(! *split);
    server.updateMixerChannelLinkMode(mixId, channel.left.id, mode);
    server.updateMixerChannelLinkMode(mixId, channel.right.id, mode);
    // Either half would find the pair; the left one stands for both.
    updateMixerChannelCustomNamesOf(channel.left.id);
}

// Hiding a channel takes it out of the phone's mix and showing it puts it back, so the blocks
// themselves come and go instead of a flag being sent.
void Aes70ModelListener::onModelMixerChannelHiddenChanged(const vov::MixId& mixId, const MonoMixerChannel& channel)
{
    // Without routable sources the phone shows hidden channels too.
    if (! model.hasRoutableMixerSources())
        return;
    if (channel.controls.hidden)
        server.removeMixerChannelFromMix(mixId, channel.id);
    else
        server.addMixerChannelToMix(mixId, channel.id);
}

void Aes70ModelListener::onModelMixLevelChanged(const vov::MixId& mixId, const utils::Level& level)
{
    server.updateMixGain(mixId, toDecibels(level));
}

void Aes70ModelListener::onModelMixMuteChanged(const vov::MixId& mixId, const Mute& mute)
{
    server.updateMixMute(mixId, static_cast<bool>(mute));
}

void Aes70ModelListener::onModelSampleRateChanged()
{
    const auto rate = model.getSampleRate();
    // An unknown rate counts as one that allows the controls; they are disabled only when a higher
    // rate is known.
    const bool enabled = ! rate || rate->value <= highestRateWithEveryControl;
    server.updatePeakwardEnabled(enabled);
    server.updateVelvaneModePresenceDriveEnabled(enabled);
}

void Aes70ModelListener::onModalDialogChanged(const std::optional<Modal::Dialog>& previous)
{
    // A dialog that comes and goes in another window leaves the main window's as it is.
    if (previous && windowDialogs::getWindow(*previous) != Window::application)
        return;
    server.followMainWindowDialog();
}

void Aes70ModelListener::onModelDirectMonitorEnabledChanged(bool enabled)
{
    server.updateDirectMonitorEnabled(enabled);
}

void Aes70ModelListener::onModelDirectMonitorModeChanged(vov::DirectMonitorMode mode)
{
    if (const auto remote = oca::toDirectMonitorMode(mode))
        server.updateDirectMonitorMode(*remote);
}

void Aes70ModelListener::onInputAvailabilityChanged(const Model&)
{
    updateAllInputAvailability();
}

// One channel in one mix changed, so only that one is asked for; the walk over all of them is left
// to the moment a device connects.
void Aes70ModelListener::onMixerChannelAvailabilityChanged(
    const Model&, const vov::MixId& mixId, const vov::SourceId& sourceId)
{
    server.updateMixerChannelEnablement(mixId, sourceId, model.isMixerChannelAvailable(mixId, sourceId));
}

void Aes70ModelListener::onMixerAvailabilityChanged(const Model&)
{
    server.updateMixerAvailability(model.isMixerAvailable());
}

void Aes70ModelListener::onRemoteClientsChanged()
{
    server.updateAuthorisedKeys();
}

void Aes70ModelListener::onMonitorSwitchingEnabledChanged(const Model&)
{
    if (const auto switching = model.getMonitorSwitching())
        server.updateMonitorSwitchingEnabled(isEnabled(*switching));
}

void Aes70ModelListener::onActiveMonitorGroupChanged(const Model&)
{
    const auto switching = model.getMonitorSwitching();
    if (! switching)
        return;
    // The active group is read through visit because the switching is one of several types; a
    // group without a remote counterpart is not sent.
    const auto active = std::visit([](const auto& held) { return held.activeGroup; }, *switching);
    if (const auto group = oca::toMonitorGroup(active))
        server.updateActiveMonitorGroup(*group);
}

// Only the enabled state is sent again here, not the channels of the group.
void Aes70ModelListener::onMonitorGroupChannelsChanged(const Model& changed)
{
    onMonitorSwitchingEnabledChanged(changed);
}

// A stereo entry is looked up by its left source, a mono entry by its only one. The name can show
// in three places: the input, the mixer channels and, for a stereo entry, a mix.
void Aes70ModelListener::onCustomInputNameChanged(const Model&, const customChannelName::Entry& entry)
{
    const auto* stereo = std::get_if<customChannelName::StereoEntry>(&entry);
    const auto source = stereo != nullptr ? stereo->left.id : std::get<customChannelName::MonoEntry>(entry).id;
    updateInputCustomNamesOf(source);
    updateMixerChannelCustomNamesOf(source);
    if (stereo == nullptr)
        return;
    // A mix takes the name of the stereo entry whose left source is its left mixer source. The
    // search ends at the first such mix, so at most one is renamed.
    for (const auto& mix : model.getMixes())
        if (mix.leftMixerSource == source)
        {
            server.updateMixCustomName({ mix.id, stereo->customName.toStdString() });
            break;
        }
}

void Aes70ModelListener::updateAllInputAvailability()
{
    for (const auto& channel : model.getInputChannels())
        server.updateInputEnablement(channel.id, model.isInputAvailable(channel.id));
}

void Aes70ModelListener::updateAllMixerChannelAvailability()
{
    for (const auto& mix : model.getMixes())
        for (const auto& channel : model.getMixerChannels(mix.id))
        {
            const auto main = mixerChannel::getMainId(channel);
            // Availability is asked for the main source only, and the linked one is given the same
            // answer, so the halves of a pair do not differ on the phone.
            const bool available = model.isMixerChannelAvailable(mix.id, main);
            server.updateMixerChannelEnablement(mix.id, main, available);
            if (const auto linked = mixerChannel::getLinkedId(channel))
                server.updateMixerChannelEnablement(mix.id, *linked, available);
        }
}

// Does nothing on other products or while the mode is unknown. On source 128 set to instrument,
// "med" and "110" are disabled and the other controls stay enabled; set to line, those two count
// as enabled but the impedance control as a whole is not.
void Aes70ModelListener::updateControlEnablementForInputMode(const InputChannel& channel)
{
    const auto mode = channel.controls.mode;
    if (model.getProductId() != oca::products::zeqZenth || ! mode)
        return;
    const auto& zeq = zeqPreampSources;
    if (channel.id.isValid() && std::find(zeq.begin(), zeq.end(), channel.id.value()) != zeq.end())
    {
        const bool offInstrument = *mode != InputChannel::Mode::inst;
        server.updateImpedanceStateEnabled(channel.id, oca::ImpedanceMode::med, offInstrument);
        server.updateImpedanceStateEnabled(channel.id, oca::ImpedanceMode::ohms110, offInstrument);
    }
    // At line level the preamp's controls are all disabled together; microphone and instrument
    // keep them.
    const bool enabled = *mode != InputChannel::Mode::line;
    server.updateGainEnabled(channel.id, enabled);
    server.updateAutoGainStartEnabled(channel.id, enabled);
    server.updateHighPassFilterEnabled(channel.id, enabled);
    server.updatePhantomPowerEnabled(channel.id, enabled);
    server.updateImpedanceEnabled(channel.id, enabled);
    server.updateVelvaneOnEnabled(channel.id, enabled);
}

// The list is sent even when it is empty, which is the case for a source that is not part of a
// stereo pair.
void Aes70ModelListener::updateInputCustomNamesOf(const vov::SourceId& source)
{
    std::vector<oca::CustomChannelName> names;
    if (const auto pair = model.getStereoInputPair(source))
        names = oca::getCustomNamesForStereoInputPair(model, *pair);
    server.updateInputCustomNames(std::move(names));
}

// The first mix stands for all: the pair is looked up there and its names are then sent for every
// mix. With no mixes, or no pair for the source in the first one, an empty list is sent.
void Aes70ModelListener::updateMixerChannelCustomNamesOf(const vov::SourceId& source)
{
    std::vector<oca::CustomChannelName> names;
    const auto mixes = model.getMixes();
    if (! mixes.isEmpty())
        if (const auto pair = model.getStereoMixerChannel(mixes.getReference(0).id, source))
            names = oca::getCustomNamesForStereoMixerChannel(model, *pair);
    server.updateMixerChannelCustomNamesForAllMixes(std::move(names));
}

} // namespace tamberly
