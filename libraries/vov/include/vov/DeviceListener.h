#pragma once

// The device observer: one callback per observable property, each with an empty default, so
// that an observer overrides only what it needs. Callbacks arrive on the device's task
// sequencer thread, one notification at a time; they must hand their work elsewhere at once
// and never wait for the device.

#include "vov/ControlValues.h"
#include "vov/DeviceTopology.h"
#include "vov/ParameterList.h"

#include "utils/Error.h"
#include "utils/Hertz.h"
#include "utils/Level.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// X(name, (parameter types)), in slot order. A parameter without const& is copied into the call.
// clang-format off
#define VOV_DEVICE_LISTENER_CALLBACKS(X)                                                                               \
    X(onDeviceStateChanged,                      (vov::DeviceState))                                                   \
    X(onSampleRateChanged,                       (utils::Hertz))                                                       \
    X(onClockSourceChanged,                      (vov::Clock))                                                         \
    X(onPreampMuteChanged,                       (vov::SourceId, bool))                                                \
    X(onPreampGainChanged,                       (vov::SourceId, const utils::Level&))                                 \
    X(onPreampGainRangeChanged,                  (vov::SourceId, const vov::GainRange&))                               \
    X(onDspChanged,                              (vov::SourceId, bool))                                                \
    X(onImpedanceChanged,                        (vov::SourceId, vov::ValueWithOptions<vov::ImpedanceMode>))           \
    X(onHighPassFilterEnabledChanged,            (vov::SourceId, bool))                                                \
    X(onHardwareInsertEnabledChanged,            (vov::SourceId, bool))                                                \
    X(onConsoleChanged,                          (vov::SourceId, vov::Console))                                        \
    X(onDriveChanged,                            (vov::SourceId, vov::Drive))                                          \
    X(onLineBoostChanged,                        (vov::SourceId, vov::ValueWithOptions<utils::Level>))                 \
    X(onFirmwareUpdateFailed,                    (vov::FirmwareSegment, utils::Error))                                 \
    X(onFirmwareUpdateSucceeded,                 (vov::FirmwareSegment))                                               \
    X(onAutoGainInProgressChanged,               (vov::SourceId, bool))                                                \
    X(onAutoGainResult,                          (vov::SourceId, vov::AutoGainResult))                                 \
    X(onMultiAutoGainStateChanged,               (vov::MultiAutoGainState))                                            \
    X(onMultiAutoGainChannelsChanged,            (const std::vector<vov::SourceId>&))                                  \
    X(onAutoGainTargetLevelChanged,              (const utils::Level&))                                                \
    X(onInputTypeChanged,                        (vov::SourceId, vov::InputType))                                      \
    X(onRoutingsChanged,                         (const std::vector<vov::Routing>&))                                   \
    X(onPhantomPowerChanged,                     (vov::SourceId, bool))                                                \
    X(onVelvaneChanged,                          (vov::SourceId, bool))                                                \
    X(onVelvaneModeChanged,                      (vov::SourceId, vov::VelvaneMode))                                    \
    X(onPeakwardEnabledChanged,                  (vov::SourceId, bool))                                                \
    X(onPadChanged,                              (vov::SourceId, bool))                                                \
    X(onFirmwareUpdateProgressChanged,           (vov::FirmwareSegment, vov::FirmwareUpdateProgress))                  \
    X(onMixerLevelChanged,                       (vov::MixId, vov::SourceId, const utils::Level&))                     \
    X(onMixerPanChanged,                         (vov::MixId, vov::SourceId, vov::PanPosition))                        \
    X(onMixerMuteChanged,                        (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixerSoloChanged,                        (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixerEffectiveMuteChanged,               (vov::MixId, vov::SourceId, bool))                                    \
    X(onMixLevelChanged,                         (vov::MixId, const utils::Level&))                                    \
    X(onMixMuteChanged,                          (vov::MixId, bool))                                                   \
    X(onMixerSplitToMonoChanged,                 (vov::SourceId, bool))                                                \
    X(onMeterLevelsChanged,                      (const std::vector<vov::MeterLevel>&))                                \
    X(onDirectMonitorChanged,                    (vov::DirectMonitor))                                                 \
    X(onDirectMonitorEnabledChanged,             (bool))                                                               \
    X(onDirectMonitorModeChanged,                (vov::DirectMonitorMode))                                             \
    X(onChannelLinkChanged,                      (vov::SourceId, bool))                                                \
    X(onVideoCallModeEnabledChanged,             (bool))                                                               \
    X(onPhantomPowerPersistChanged,              (bool))                                                               \
    X(onMainOutputLevelChanged,                  (const utils::Level&))                                                \
    X(onMainOutputMuteChanged,                   (bool))                                                               \
    X(onMainOutputDimChanged,                    (bool))                                                               \
    X(onMainOutputMonoChanged,                   (vov::ValueWithAvailability<vov::Enabled>))                           \
    X(onHardwareUserInterfaceEvent,              (const vov::HardwareUserInterfaceEvent&))                             \
    X(onPowerModeChanged,                        (vov::PowerMode))                                                     \
    X(onSelectedInputChanged,                    (int))                                                                \
    X(onSplitToMonoChanged,                      (vov::DestinationId, bool))                                           \
    X(onOutputLevelChanged,                      (vov::DestinationId, const utils::Level&))                            \
    X(onOutputHardwareControlChanged,            (vov::DestinationId, bool))                                           \
    X(onHeadphoneMuteChanged,                    (vov::DestinationId, bool))                                           \
    X(onTalkbackDestinationsChanged,             (const std::vector<vov::MixId>&))                                     \
    X(onTalkbackSourceLevelChanged,              (vov::ValueWithRange<utils::Level>))                                  \
    X(onTalkbackActiveChanged,                   (bool))                                                               \
    X(onAlternateMonitorSwitchingEnabledChanged, (bool))                                                               \
    X(onActiveMonitorGroupChanged,               (vov::MonitorGroup))                                                  \
    X(onDigitalIoModeChanged,                    (vov::DigitalIoMode))                                                 \
    X(onMonitorGroupChanged,                     (vov::MonitorGroup, const std::vector<vov::MonitorGroupEntry>&))      \
    X(onLedBrightnessChanged,                    (vov::LedBrightness))                                                 \
    X(onLedSleepChanged,                         (vov::Enabled))                                                       \
    X(onInterfaceModeChanged,                    (const vov::ValueWithOptions<vov::InterfaceModeType>&))               \
    X(onOutputsChanged,                          (const std::vector<vov::Channel<vov::DestinationId>>&))               \
    X(onStreamingModeChanged,                    (vov::StreamingMode))                                                 \
    X(onExternalClockFollowChanged,              (vov::ValueWithAvailability<vov::Enabled>))
// clang-format on

namespace vov
{

class DeviceListener
{
public:
    virtual ~DeviceListener();

#define VOV_DECLARE_DEVICE_LISTENER_CALLBACK(name, parameterTypes)                                                     \
    virtual void name(VOV_PARAMETER_TYPES(parameterTypes)) { }
    VOV_DEVICE_LISTENER_CALLBACKS(VOV_DECLARE_DEVICE_LISTENER_CALLBACK)
#undef VOV_DECLARE_DEVICE_LISTENER_CALLBACK
};

#define VOV_DEVICE_LISTENER_CALLBACK_NAME(name, parameterTypes) std::string_view { #name },
inline constexpr std::array deviceListenerCallbackNames { VOV_DEVICE_LISTENER_CALLBACKS(
    VOV_DEVICE_LISTENER_CALLBACK_NAME) };
#undef VOV_DEVICE_LISTENER_CALLBACK_NAME

// The callback's slot, counted from 1; 0 for an unknown name.
constexpr std::size_t deviceListenerCallbackNumber(std::string_view name) noexcept
{
    for (std::size_t i = 0; i < deviceListenerCallbackNames.size(); ++i)
        if (deviceListenerCallbackNames[i] == name)
            return i + 1;
    return 0;
}

namespace detail
{
constexpr bool deviceListenerCallbackNamesAreUnique() noexcept
{
    for (std::size_t i = 0; i < deviceListenerCallbackNames.size(); ++i)
        if (deviceListenerCallbackNumber(deviceListenerCallbackNames[i]) != i + 1)
            return false;
    return true;
}
} // namespace detail

static_assert(deviceListenerCallbackNames.size() == 67);
static_assert(detail::deviceListenerCallbackNamesAreUnique());
static_assert(deviceListenerCallbackNumber("onDeviceStateChanged") == 1);
static_assert(deviceListenerCallbackNumber("onFirmwareUpdateFailed") == 14);
static_assert(deviceListenerCallbackNumber("onRoutingsChanged") == 22);
static_assert(deviceListenerCallbackNumber("onFirmwareUpdateProgressChanged") == 28);
static_assert(deviceListenerCallbackNumber("onMeterLevelsChanged") == 37);
static_assert(deviceListenerCallbackNumber("onHardwareUserInterfaceEvent") == 48);
static_assert(deviceListenerCallbackNumber("onMonitorGroupChanged") == 61);
static_assert(deviceListenerCallbackNumber("onExternalClockFollowChanged") == 67);

} // namespace vov
