#pragma once

// The holder types of the device features: a strategy keeps its behaviours in these, and a
// behaviour that needs another one (the sample rate, the digital I/O mode, the routing, a
// channel's availability) takes its holder, whatever stands behind it.

#include "vov/AutoGain.h"
#include "vov/Channel.h"
#include "vov/Clock.h"
#include "vov/ControlValues.h"
#include "vov/DeviceModes.h"
#include "vov/DeviceState.h"
#include "vov/Firmware.h"
#include "vov/Identifiers.h"
#include "vov/InputControls.h"
#include "vov/MeterLevel.h"
#include "vov/MixerControls.h"
#include "vov/MonitorGroup.h"
#include "vov/PanPosition.h"
#include "vov/Routing.h"
#include "vov/ValueWrappers.h"
#include "vov/behaviours/PropertyBehaviour.h"

#include "kdp/metadata/Metadata.h"
#include "utils/Hertz.h"
#include "utils/Level.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vov::kdp
{

// A device-wide setting and a per-channel setting whose read and write carry the same type.
template <typename T>
using DevicePropertyBehaviour = PropertyBehaviour<Getter<T>, Setter<T>>;
template <typename Id, typename T>
using ChannelPropertyBehaviour = PropertyBehaviour<Getter<T, Id>, Setter<Id, T>>;
using SourceFlagBehaviour = ChannelPropertyBehaviour<SourceId, bool>;
using DestinationFlagBehaviour = ChannelPropertyBehaviour<DestinationId, bool>;

// Levels are written by reference, as the device operations pass them.
using DeviceLevelBehaviour = PropertyBehaviour<Getter<utils::Level>, Setter<const utils::Level&>>;

using ProductNameBehaviour = ReadonlyPropertyBehaviour<Getter<std::string>>;
using HardwareRevisionBehaviour = ReadonlyPropertyBehaviour<Getter<HardwareRevision>>;
using XmosToolsVersionBehaviour = ReadonlyPropertyBehaviour<Getter<XmosToolsVersion>>;

using SampleRateBehaviour = PropertyBehaviour<Getter<utils::Hertz>, Setter<utils::Hertz>>;
using AvailableSampleRatesBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<utils::Hertz>>>;
using MetadataBehaviour = ReadonlyPropertyBehaviour<Getter<::kdp::metadata::Metadata>>;
using DeviceStateBehaviour = ReadonlyPropertyBehaviour<Getter<DeviceState>>;
using RestoreFactoryDefaultsBehaviour = WriteonlyPropertyBehaviour<Setter<>>;

using ClocksBehaviour = ReadonlyPropertyBehaviour<Getter<Clocks>>;
using ClockSourceBehaviour = PropertyBehaviour<Getter<Clock>, Setter<Clock::Id>>;

// The clock list and the clock source, both read from the transport device.
struct ClockingBehaviour
{
    ClocksBehaviour clocks;
    ClockSourceBehaviour clockSource;

    // Placeholders named "ClocksBehaviour" and "ClockSourceBehaviour".
    static ClockingBehaviour notImplemented();
};

using DigitalIoModeBehaviour = PropertyBehaviour<Getter<ValueWithOptions<DigitalIoMode>>, Setter<DigitalIoMode>>;
using InterfaceModeBehaviour
    = PropertyBehaviour<Getter<ValueWithOptions<InterfaceModeType>>, Setter<InterfaceModeType>>;
using ExternalClockFollowBehaviour = PropertyBehaviour<Getter<ExternalClockFollow>, Setter<Enabled>>;
using LedBrightnessBehaviour = DevicePropertyBehaviour<LedBrightness>;
using LedSleepBehaviour = DevicePropertyBehaviour<Enabled>;
using StreamingModeBehaviour = DevicePropertyBehaviour<StreamingMode>;
using InputSelectionBehaviour = ReadonlyPropertyBehaviour<Getter<int>>;

using RoutingBehaviour = PropertyBehaviour<Getter<Routings>, Setter<const Routings&>>;
using RoutingAtSampleRateBandBehaviour
    = PropertyBehaviour<Getter<Routings, utils::SampleRateBand>, Setter<const Routings&, utils::SampleRateBand>>;
using ClearRoutingBehaviour = WriteonlyPropertyBehaviour<Setter<const Routings&>>;
using ClearRoutingAtSampleRateBandBehaviour
    = WriteonlyPropertyBehaviour<Setter<const Routings&, utils::SampleRateBand>>;

// True when the user has split a stereo-linked pair of sources into two mono mixer channels.
using MixerSplitToMonoBehaviour = PropertyBehaviour<Getter<bool, SourceId>, Setter<SourceId, bool>>;

// Without a band, the band of the device's current sample rate.
using ChannelAvailabilityBehaviour
    = ReadonlyPropertyBehaviour<Getter<Available, SourceOrDestinationId, std::optional<utils::SampleRateBand>>>;

using SourcesBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<Channel<SourceId>>>>;
using DestinationsBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<Channel<DestinationId>>>>;
using InputLinksBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<ChannelLink<Channel<SourceId>>>>>;
using OutputLinksBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<ChannelLink<Channel<DestinationId>>>>>;
using MixesBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<Mix>>>;
using MeterLevelsBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<MeterLevel>>>;

// Input controls.
using InputTypeBehaviour = ChannelPropertyBehaviour<SourceId, InputType>;
using AvailableInputTypesBehaviour = ReadonlyPropertyBehaviour<Getter<std::vector<InputType>, SourceId>>;
using VelvaneModeBehaviour = ChannelPropertyBehaviour<SourceId, VelvaneMode>;
using GainBehaviour = PropertyBehaviour<Getter<utils::Level, SourceId>, Setter<SourceId, const utils::Level&>>;
using GainRangeBehaviour = ReadonlyPropertyBehaviour<Getter<GainRange, SourceId>>;
using ImpedanceBehaviour
    = PropertyBehaviour<Getter<ValueWithOptions<ImpedanceMode>, SourceId>, Setter<SourceId, ImpedanceMode>>;
using ConsoleBehaviour = PropertyBehaviour<Getter<Console, SourceId>, Setter<SourceId, Enabled>>;
using DriveBehaviour = PropertyBehaviour<Getter<Drive, SourceId>, Setter<SourceId, Enabled>>;
using EffectAmountBehaviour = WriteonlyPropertyBehaviour<Setter<SourceId, int>>;
using LineBoostBehaviour
    = PropertyBehaviour<Getter<ValueWithOptions<utils::Level>, SourceId>, Setter<SourceId, const utils::Level&>>;
using AutoGainResultBehaviour = ReadonlyPropertyBehaviour<Getter<AutoGainResult, SourceId>>;

// Mixer inputs and mix buses.
using MixerLevelBehaviour
    = PropertyBehaviour<Getter<utils::Level, MixId, SourceId>, Setter<MixId, SourceId, const utils::Level&>>;
using MixerPanBehaviour = PropertyBehaviour<Getter<PanPosition, MixId, SourceId>, Setter<MixId, SourceId, PanPosition>>;
using MixerMuteBehaviour = PropertyBehaviour<Getter<bool, MixId, SourceId>, Setter<MixId, SourceId, bool>>;
using MixerSoloBehaviour = MixerMuteBehaviour;
using MixerEffectiveMuteBehaviour = ReadonlyPropertyBehaviour<Getter<bool, MixId, SourceId>>;
using MixerParametersBehaviour = WriteonlyPropertyBehaviour<Setter<MixId, const MixerParameters&>>;
using MixLevelBehaviour = PropertyBehaviour<Getter<utils::Level, MixId>, Setter<MixId, const utils::Level&>>;
using MixMuteBehaviour = PropertyBehaviour<Getter<bool, MixId>, Setter<MixId, bool>>;

// Monitor groups.
using MonitorGroupEntries = std::vector<MonitorGroupEntry>;
using MonitorGroupSwitchingEnabledBehaviour = PropertyBehaviour<Getter<bool>, Setter<bool>>;
using ActiveMonitorGroupBehaviour = PropertyBehaviour<Getter<MonitorGroup>, Setter<MonitorGroup>>;
using MonitorGroupEntriesBehaviour
    = PropertyBehaviour<Getter<MonitorGroupEntries, MonitorGroup>, Setter<MonitorGroup, const MonitorGroupEntries&>>;

// Outputs and talkback.
using OutputLevelBehaviour
    = PropertyBehaviour<Getter<utils::Level, DestinationId>, Setter<DestinationId, const utils::Level&>>;
using MainOutputMonoBehaviour = PropertyBehaviour<Getter<MainOutputMono>, Setter<Enabled>>;
using TalkbackDestinationsBehaviour = PropertyBehaviour<Getter<std::vector<MixId>>, Setter<std::vector<MixId>>>;
using TalkbackSourceLevelBehaviour = PropertyBehaviour<Getter<TalkbackSourceLevel>, Setter<const utils::Level&>>;

// Auto gain on single inputs: started and stopped on a list of inputs, asked input by input.
using SingleAutoGainBehaviour = DeviceProcessBehaviour<Result<void>(Context&, const std::vector<SourceId>&),
    Result<void>(Context&, const std::vector<SourceId>&), Result<SingleAutoGainState>(const Context&, SourceId)>;

namespace multiAutoGain
{
// Without channels, the selection or run takes the channels the device already has.
struct Select
{
    std::optional<std::vector<SourceId>> channels;
};

struct Run
{
    std::optional<std::vector<SourceId>> channels;
};

struct CurrentState
{
    MultiAutoGainState state = MultiAutoGainState::idle;
    std::vector<SourceId> channels;
};

using Command = std::variant<Select, Run>;
} // namespace multiAutoGain

// The device's own state machine that runs auto gain on several inputs at once.
using MultiAutoGainBehaviour = DeviceProcessBehaviour<Result<void>(Context&, const multiAutoGain::Command&),
    Result<void>(Context&), Result<multiAutoGain::CurrentState>(const Context&)>;

} // namespace vov::kdp
