#pragma once

// The changes a simulated device announces, written once: X(name, (parameter types)). Each has a
// namesake in vov::DeviceListener with the same parameters, so the protocol re-posts it as it is.

#include "vov/ControlValues.h"
#include "vov/DeviceTopology.h"
#include "vov/ParameterList.h"

#include "utils/Hertz.h"
#include "utils/Level.h"

#include <vector>

// clang-format off
#define TAMBERLY_VIRTUAL_DEVICE_LISTENER_CALLBACKS(X)                                                                  \
    X(onRoutingsChanged,                         (const std::vector<vov::Routing>&))                                   \
    X(onMixerLevelChanged,                       (vov::MixId, vov::SourceId, const utils::Level&))                     \
    X(onMixerPanChanged,                         (vov::MixId, vov::SourceId, vov::PanPosition))                        \
    X(onMixerMuteChanged,                        (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixerSoloChanged,                        (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixerEffectiveMuteChanged,               (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixLevelChanged,                         (vov::MixId, const utils::Level&))                                    \
    X(onMixMuteChanged,                          (vov::MixId, bool))                                                   \
    X(onPhantomPowerChanged,                     (vov::SourceId, bool))                                                \
    X(onPadChanged,                              (vov::SourceId, bool))                                                \
    X(onDriveChanged,                            (vov::SourceId, vov::Drive))                                          \
    X(onVelvaneChanged,                          (vov::SourceId, bool))                                                \
    X(onVelvaneModeChanged,                      (vov::SourceId, vov::VelvaneMode))                                    \
    X(onPeakwardEnabledChanged,                  (vov::SourceId, bool))                                                \
    X(onInputTypeChanged,                        (vov::SourceId, vov::InputType))                                      \
    X(onChannelLinkChanged,                      (vov::SourceId, bool))                                                \
    X(onPreampGainChanged,                       (vov::SourceId, const utils::Level&))                                 \
    X(onPreampGainRangeChanged,                  (vov::SourceId, const vov::GainRange&))                               \
    X(onSplitToMonoChanged,                      (vov::DestinationId, bool))                                           \
    X(onOutputLevelChanged,                      (vov::DestinationId, const utils::Level&))                            \
    X(onAutoGainInProgressChanged,               (vov::SourceId, bool))                                                \
    X(onMultiAutoGainStateChanged,               (vov::MultiAutoGainState))                                            \
    X(onMultiAutoGainChannelsChanged,            (const std::vector<vov::SourceId>&))                                  \
    X(onMeterLevelsChanged,                      (const std::vector<vov::MeterLevel>&))                                \
    X(onSampleRateChanged,                       (utils::Hertz))                                                       \
    X(onClockSourceChanged,                      (vov::Clock))                                                         \
    X(onExternalClockFollowChanged,              (vov::ValueWithAvailability<vov::Enabled>))                           \
    X(onDirectMonitorChanged,                    (vov::DirectMonitor))                                                 \
    X(onDirectMonitorEnabledChanged,             (bool))                                                               \
    X(onDirectMonitorModeChanged,                (vov::DirectMonitorMode))                                             \
    X(onVideoCallModeEnabledChanged,             (bool))                                                               \
    X(onStreamingModeChanged,                    (vov::StreamingMode))                                                 \
    X(onMainOutputLevelChanged,                  (const utils::Level&))                                                \
    X(onMainOutputMuteChanged,                   (bool))                                                               \
    X(onMainOutputDimChanged,                    (bool))                                                               \
    X(onMainOutputMonoChanged,                   (vov::ValueWithAvailability<vov::Enabled>))                           \
    X(onTalkbackActiveChanged,                   (bool))                                                               \
    X(onTalkbackDestinationsChanged,             (const std::vector<vov::MixId>&))                                     \
    X(onTalkbackSourceLevelChanged,              (vov::ValueWithRange<utils::Level>))                                  \
    X(onAlternateMonitorSwitchingEnabledChanged, (bool))                                                               \
    X(onActiveMonitorGroupChanged,               (vov::MonitorGroup))                                                  \
    X(onDigitalIoModeChanged,                    (vov::DigitalIoMode))                                                 \
    X(onInterfaceModeChanged,                    (const vov::ValueWithOptions<vov::InterfaceModeType>&))               \
    X(onMonitorGroupChanged,                     (vov::MonitorGroup, const std::vector<vov::MonitorGroupEntry>&))      \
    X(onPhantomPowerPersistChanged,              (bool))                                                               \
    X(onMixerSplitToMonoChanged,                 (vov::SourceId, bool))                                                \
    X(onHighPassFilterEnabledChanged,            (vov::SourceId, bool))                                                \
    X(onHardwareInsertEnabledChanged,            (vov::SourceId, bool))                                                \
    X(onImpedanceChanged,                        (vov::SourceId, vov::ValueWithOptions<vov::ImpedanceMode>))           \
    X(onLineBoostChanged,                        (vov::SourceId, vov::ValueWithOptions<utils::Level>))                 \
    X(onConsoleChanged,                          (vov::SourceId, vov::Console))                                        \
    X(onLedBrightnessChanged,                    (vov::LedBrightness))                                                 \
    X(onLedSleepChanged,                         (vov::Enabled))                                                       \
    X(onOutputHardwareControlChanged,            (vov::DestinationId, bool))                                           \
    X(onHeadphoneMuteChanged,                    (vov::DestinationId, bool))                                           \
    X(onOutputsChanged,                          (const std::vector<vov::Channel<vov::DestinationId>>&))               \
    X(onAutoGainTargetLevelChanged,              (const utils::Level&))
// clang-format on
