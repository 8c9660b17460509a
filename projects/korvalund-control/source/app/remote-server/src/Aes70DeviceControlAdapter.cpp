#include "app/remote/Aes70DeviceControlAdapter.h"

#include "app/remote/RemoteValueTables.h"
#include "model/actions/AutoGainActions.h"
#include "model/actions/DeviceSettingsActions.h"
#include "model/actions/InputActions.h"
#include "model/actions/MixerActions.h"
#include "model/actions/OutputActions.h"

#include <algorithm>
#include <limits>

namespace tamberly
{

namespace
{

using korvalund::oca::ChannelLinkMode;

vov::SourceId source(int number)
{
    return vov::SourceId { number };
}

vov::DestinationId destination(int number)
{
    return vov::DestinationId { number };
}

// Silence at -128 dB and below, and for a value that is not a number.
utils::Level levelFromGain(utils::Decibels gain)
{
    return gain.toLevel();
}

// The amount switches never go that far; a number beyond int must not wrap to a negative one.
int amountOf(unsigned int amount)
{
    return static_cast<int>(std::min<unsigned int>(amount, std::numeric_limits<int>::max()));
}

} // namespace

Aes70DeviceControlAdapter::Aes70DeviceControlAdapter(Dispatch dispatch)
    : dispatch(std::move(dispatch))
{
}

template <class ActionType, class... Fields>
void Aes70DeviceControlAdapter::send(Fields&&... fields) const
{
    dispatch(std::make_unique<ActionType>(std::forward<Fields>(fields)...));
}

void Aes70DeviceControlAdapter::setInputGain(int channel, utils::Decibels gain)
{
    send<actions::SetPreampGain>(source(channel), levelFromGain(gain));
}

void Aes70DeviceControlAdapter::setInputPhantomPower(int channel, bool on)
{
    send<actions::SetPhantomPower>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputPad(int channel, bool on)
{
    send<actions::SetPad>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputSafe(int channel, bool on)
{
    send<actions::SetPeakward>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputInstrument(int channel, bool on)
{
    send<actions::SetInputMode>(source(channel), on ? InputChannel::Mode::inst : InputChannel::Mode::line);
}

void Aes70DeviceControlAdapter::setInputMode(int channel, korvalund::oca::InputMode mode)
{
    const auto type = korvalund::oca::fromInputMode(mode);
    const auto device = type ? InputChannel::vovInputTypeToMode(*type) : std::nullopt;
    if (device)
        send<actions::SetInputMode>(source(channel), *device);
}

void Aes70DeviceControlAdapter::setInputLinkMode(int channel, ChannelLinkMode mode)
{
    send<actions::SetChannelLink>(source(channel), mode == ChannelLinkMode::stereo);
}

// The state is the device's to report; a phone cannot set it.
void Aes70DeviceControlAdapter::setAutoGainState(int, korvalund::oca::AutoGainState) { }

void Aes70DeviceControlAdapter::setMultiChannelAutoGainSelected(int channel, bool selected)
{
    if (selected)
        send<oca::actions::SelectChannelForMultiChannelAutoGain>(source(channel));
    else
        send<oca::actions::DeselectChannelForMultiChannelAutoGain>(source(channel));
}

void Aes70DeviceControlAdapter::setInputVelvaneOn(int channel, bool on)
{
    send<actions::SetVelvane>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputVelvaneMode(int channel, korvalund::oca::VelvaneMode mode)
{
    if (const auto device = korvalund::oca::fromVelvaneMode(mode))
        send<actions::SetVelvaneMode>(source(channel), *device);
}

void Aes70DeviceControlAdapter::setInputImpedance(int channel, korvalund::oca::ImpedanceMode mode)
{
    if (const auto device = korvalund::oca::fromImpedanceMode(mode))
        send<actions::SetImpedance>(source(channel), *device);
}

void Aes70DeviceControlAdapter::setInputInsert(int channel, bool on)
{
    send<actions::SetInsert>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputHighPassFilter(int channel, bool on)
{
    send<actions::SetHighPassFilter>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputDriveOn(int channel, bool on)
{
    send<actions::SetDriveEnabled>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputDriveAmount(int channel, unsigned int amount)
{
    send<actions::SetDriveAmount>(source(channel), amountOf(amount));
}

void Aes70DeviceControlAdapter::setInputConsoleOn(int channel, bool on)
{
    send<actions::SetConsoleEnabled>(source(channel), on);
}

void Aes70DeviceControlAdapter::setInputConsoleAmount(int channel, unsigned int amount)
{
    send<actions::SetConsoleAmount>(source(channel), amountOf(amount));
}

void Aes70DeviceControlAdapter::startAutoGain(int channel)
{
    send<actions::StartAutoGain>(source(channel));
}

void Aes70DeviceControlAdapter::cancelAutoGain(int channel)
{
    send<actions::CancelAutoGain>();
    send<actions::DismissSingleAutoGainResults>(source(channel));
}

void Aes70DeviceControlAdapter::startMultiChannelAutoGain()
{
    send<oca::actions::StartMultiChannelAutoGain>();
}

void Aes70DeviceControlAdapter::cancelMultiChannelAutoGain()
{
    send<actions::CancelMultiAutoGain>();
    send<actions::DismissMultiAutoGainResults>();
}

void Aes70DeviceControlAdapter::beginMultiChannelAutoGainSelection()
{
    send<actions::EnterMultiAutoGainSelectionMode>();
}

void Aes70DeviceControlAdapter::setOutputMute(int output, bool muted)
{
    send<actions::SetHeadphoneMute>(destination(output), muted);
}

void Aes70DeviceControlAdapter::setOutputRoutingSource(int output, int sourceNumber)
{
    send<korvalund::oca::actions::SetOutputRoutingSource>(destination(output), source(sourceNumber));
}

void Aes70DeviceControlAdapter::setOutputGain(int output, utils::Decibels gain)
{
    send<korvalund::oca::actions::SetOutputLevel>(destination(output), levelFromGain(gain));
}

void Aes70DeviceControlAdapter::setMixGain(int mix, utils::Decibels gain)
{
    send<actions::SetMixLevel>(vov::MixId { mix }, levelFromGain(gain));
}

void Aes70DeviceControlAdapter::setMixMute(int mix, bool muted)
{
    send<actions::SetMixMute>(vov::MixId { mix }, Mute { muted });
}

// Splitting a pair is the source's in every mix at once, so the mix does not matter.
void Aes70DeviceControlAdapter::setMixerChannelLinkMode(int, int sourceNumber, ChannelLinkMode mode)
{
    send<actions::SetMixerSplitToMono>(source(sourceNumber), mode == ChannelLinkMode::mono);
}

void Aes70DeviceControlAdapter::setMixerChannelGain(int mix, int sourceNumber, utils::Decibels gain)
{
    send<actions::SetMixerLevel>(vov::MixId { mix }, source(sourceNumber), levelFromGain(gain));
}

void Aes70DeviceControlAdapter::setMixerChannelPan(int mix, int sourceNumber, float pan)
{
    if (const auto position = vov::PanPosition::construct(pan))
        send<actions::SetMixerPan>(vov::MixId { mix }, source(sourceNumber), *position);
}

void Aes70DeviceControlAdapter::setMixerChannelMute(int mix, int sourceNumber, bool muted)
{
    send<actions::SetMixerMute>(vov::MixId { mix }, source(sourceNumber), Mute { muted });
}

void Aes70DeviceControlAdapter::setMixerChannelSolo(int mix, int sourceNumber, bool soloed)
{
    send<actions::SetMixerSolo>(vov::MixId { mix }, source(sourceNumber), Solo { soloed });
}

void Aes70DeviceControlAdapter::setDirectMonitorEnabled(bool on)
{
    send<actions::SetDirectMonitorEnabled>(on);
}

void Aes70DeviceControlAdapter::setDirectMonitorMode(korvalund::oca::DirectMonitorMode mode)
{
    if (const auto device = korvalund::oca::fromDirectMonitorMode(mode))
        send<actions::SetDirectMonitorMode>(*device);
}

void Aes70DeviceControlAdapter::setMainOutputsActiveMonitorGroup(korvalund::oca::MonitorGroup group)
{
    if (const auto device = korvalund::oca::fromMonitorGroup(group))
        send<actions::SetActiveMonitorGroup>(*device);
}

void Aes70DeviceControlAdapter::setMainOutputsMute(bool muted)
{
    send<actions::SetMainOutputMute>(muted);
}

void Aes70DeviceControlAdapter::setMainOutputsDim(bool dimmed)
{
    send<actions::SetMainOutputDim>(dimmed);
}

void Aes70DeviceControlAdapter::setMainOutputsLevel(utils::Decibels level)
{
    send<actions::SetMainOutputLevel>(levelFromGain(level));
}

void Aes70DeviceControlAdapter::setMainOutputsSumToMono(bool on)
{
    send<actions::SetMainOutputMono>(on);
}

} // namespace tamberly
