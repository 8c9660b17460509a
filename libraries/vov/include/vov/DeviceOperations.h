#pragma once

// The device operations in their fixed order, written once. The device interface, the device
// handle and every test that walks all operations are generated from this list, so the order,
// names, value types and constness cannot drift apart.

#include "vov/ControlValues.h"
#include "vov/DeviceTopology.h"
#include "vov/ParameterList.h"

#include "utils/Hertz.h"
#include "utils/Level.h"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// X(name, constness, (parameter types), value type): constness is `const` or empty; the value
// type comes last so that it may contain commas, and `void` means no value.
// clang-format off
#define VOV_DEVICE_OPERATIONS(X)                                                                                       \
    /* Identity and versions */                                                                                        \
    X(getProductId,            const, (), std::uint32_t)                                                               \
    X(getProductName,          const, (), std::string)                                                                 \
    X(getSerialNumber,         const, (), std::string)                                                                 \
    X(getFirmwareVersion,      const, (), vov::FirmwareVersion)                                                        \
    X(getEsp32FirmwareVersion, const, (), vov::FirmwareSegmentVersion)                                                 \
    X(getDriverVersion,        const, (), std::string)                                                                 \
    X(getDeviceState,          const, (), vov::DeviceState)                                                            \
    X(getXmosToolsVersion,     const, (), vov::XmosToolsVersion)                                                       \
    X(getHardwareRevision,     const, (), vov::HardwareRevision)                                                       \
    /* Channels, links and mixes */                                                                                    \
    X(getInputs,      const, (), std::vector<vov::Channel<vov::SourceId>>)                                             \
    X(getInputLinks,  const, (), std::vector<vov::ChannelLink<vov::Channel<vov::SourceId>>>)                           \
    X(getOutputs,     const, (), std::vector<vov::Channel<vov::DestinationId>>)                                        \
    X(getOutputLinks, const, (), std::vector<vov::ChannelLink<vov::Channel<vov::DestinationId>>>)                      \
    X(getMixes,       const, (), std::vector<vov::Mix>)                                                                \
    /* Sample rate and clocks */                                                                                       \
    X(setSampleRate,           ,      (utils::Hertz), void)                                                            \
    X(getSampleRate,           const, (), utils::Hertz)                                                                \
    X(getAvailableSampleRates, const, (), std::vector<utils::Hertz>)                                                   \
    X(getClocks,               const, (), vov::Clocks)                                                                 \
    X(getClockSource,          const, (), vov::Clock)                                                                  \
    X(setClockSource,          ,      (vov::Clock::Id), void)                                                          \
    /* Input controls */                                                                                               \
    X(setInputTypeForChannel,           ,      (vov::SourceId, vov::InputType), void)                                  \
    X(getInputTypeForChannel,           const, (vov::SourceId), vov::InputType)                                        \
    X(getAvailableInputTypesForChannel, const, (vov::SourceId), std::vector<vov::InputType>)                           \
    X(setLinkForChannel,                ,      (vov::SourceId, bool), void)                                            \
    X(getLinkForChannel,                const, (vov::SourceId), bool)                                                  \
    X(setPadForChannel,                 ,      (vov::SourceId, bool), void)                                            \
    X(getPadForChannel,                 const, (vov::SourceId), bool)                                                  \
    X(setVelvaneForChannel,             ,      (vov::SourceId, bool), void)                                            \
    X(getVelvaneForChannel,             const, (vov::SourceId), bool)                                                  \
    X(setVelvaneModeForChannel,         ,      (vov::SourceId, vov::VelvaneMode), void)                                \
    X(getVelvaneModeForChannel,         const, (vov::SourceId), vov::VelvaneMode)                                      \
    X(setPeakwardEnabledForChannel,     ,      (vov::SourceId, bool), void)                                            \
    X(getPeakwardEnabledForChannel,     const, (vov::SourceId), bool)                                                  \
    X(getPeakwardAttenuation,           const, (), utils::Level)                                                       \
    X(setDynamicsParametersForChannel,  ,      (vov::SourceId, int, vov::DynamicsParameters), void)                    \
    X(getDynamicsParametersForChannel,  const, (vov::SourceId, int), vov::DynamicsParameters)                          \
    X(setFilterParametersForChannel,    ,      (vov::SourceId, int, vov::filters::Filter), void)                       \
    X(getFilterParametersForChannel,    const, (vov::SourceId, int), vov::filters::Filter)                             \
    X(getAvailabilityForChannel,        const, (vov::SourceOrDestinationId), vov::Available)                           \
    /* Mixer and meters */                                                                                             \
    X(setMixerLevel,         ,      (vov::MixId, vov::SourceId, const utils::Level&), void)                            \
    X(getMixerLevel,         const, (vov::MixId, vov::SourceId), utils::Level)                                         \
    X(setMixerPan,           ,      (vov::MixId, vov::SourceId, vov::PanPosition), void)                               \
    X(getMixerPan,           const, (vov::MixId, vov::SourceId), vov::PanPosition)                                     \
    X(setMixerMute,          ,      (vov::MixId, vov::SourceId, bool), void)                                           \
    X(getMixerMute,          const, (vov::MixId, vov::SourceId), bool)                                                 \
    X(setMixerSolo,          ,      (vov::MixId, vov::SourceId, bool), void)                                           \
    X(getMixerSolo,          const, (vov::MixId, vov::SourceId), bool)                                                 \
    X(getMixerEffectiveMute, const, (vov::MixId, vov::SourceId), bool)                                                 \
    X(setMixerParameters,    ,      (vov::MixId, const vov::MixerParameters&), void)                                   \
    X(setMixLevel,           ,      (vov::MixId, const utils::Level&), void)                                           \
    X(getMixLevel,           const, (vov::MixId), utils::Level)                                                        \
    X(setMixMute,            ,      (vov::MixId, bool), void)                                                          \
    X(getMixMute,            const, (vov::MixId), bool)                                                                \
    X(setMixerSplitToMono,   ,      (vov::SourceId, bool), void)                                                       \
    X(getMixerSplitToMono,   const, (vov::SourceId), bool)                                                             \
    X(getMeterLevels,        const, (), std::vector<vov::MeterLevel>)                                                  \
    /* Auto gain */                                                                                                    \
    X(startAutoGainForChannel,          ,      (vov::SourceId), void)                                                  \
    X(startAutoGainForChannels,         ,      (const std::vector<vov::SourceId>&), void)                              \
    X(cancelAutoGainForChannel,         ,      (vov::SourceId), void)                                                  \
    X(cancelAutoGainForChannels,        ,      (const std::vector<vov::SourceId>&), void)                              \
    X(isAutoGainInProgressForChannel,   const, (vov::SourceId), bool)                                                  \
    X(getAutoGainResultForChannel,      const, (vov::SourceId), vov::AutoGainResult)                                   \
    X(getMultiAutoGainState,            const, (), vov::MultiAutoGainState)                                            \
    X(getMultiAutoGainChannels,         const, (), std::vector<vov::SourceId>)                                         \
    X(enterMultiAutoGainSelectState,    ,      (), void)                                                               \
    X(setSelectedMultiAutoGainChannels, ,      (const std::vector<vov::SourceId>&), void)                              \
    X(startMultiAutoGain,               ,      (), void)                                                               \
    X(startMultiAutoGainForChannels,    ,      (const std::vector<vov::SourceId>&), void)                              \
    X(cancelMultiAutoGain,              ,      (), void)                                                               \
    X(setAutoGainTargetLevel,           ,      (const utils::Level&), void)                                            \
    X(getAutoGainTargetLevel,           const, (), utils::Level)                                                       \
    /* Preamp */                                                                                                       \
    X(setPreampMuteForChannel,      ,      (vov::SourceId, bool), void)                                                \
    X(getPreampMuteForChannel,      const, (vov::SourceId), bool)                                                      \
    X(setPreampGainForChannel,      ,      (vov::SourceId, const utils::Level&), void)                                 \
    X(getPreampGainForChannel,      const, (vov::SourceId), utils::Level)                                              \
    X(getPreampGainRangeForChannel, const, (vov::SourceId), vov::GainRange)                                            \
    /* Input DSP */                                                                                                    \
    X(setDspForChannel,            ,      (vov::SourceId, bool), void)                                                 \
    X(getDspForChannel,            const, (vov::SourceId), bool)                                                       \
    X(setDspPresetIndexForChannel, ,      (vov::SourceId, int), void)                                                  \
    X(getDspPresetIndexForChannel, const, (vov::SourceId), int)                                                        \
    /* Impedance, filter, insert and input effects */                                                                  \
    X(setImpedanceForChannel,             ,      (vov::SourceId, vov::ImpedanceMode), void)                            \
    X(getImpedanceForChannel,             const, (vov::SourceId), vov::ValueWithOptions<vov::ImpedanceMode>)           \
    X(setHighPassFilterEnabledForChannel, ,      (vov::SourceId, bool), void)                                          \
    X(getHighPassFilterEnabledForChannel, const, (vov::SourceId), bool)                                                \
    X(setHardwareInsertEnabledForChannel, ,      (vov::SourceId, bool), void)                                          \
    X(getHardwareInsertEnabledForChannel, const, (vov::SourceId), bool)                                                \
    X(setConsoleEnabledForChannel,        ,      (vov::SourceId, vov::Enabled), void)                                  \
    X(setConsoleAmountForChannel,         ,      (vov::SourceId, int), void)                                           \
    X(getConsoleForChannel,               const, (vov::SourceId), vov::Console)                                        \
    X(setDriveEnabledForChannel,          ,      (vov::SourceId, vov::Enabled), void)                                  \
    X(setDriveAmountForChannel,           ,      (vov::SourceId, int), void)                                           \
    X(getDriveForChannel,                 const, (vov::SourceId), vov::Drive)                                          \
    X(setLineBoostForChannel,             ,      (vov::SourceId, const utils::Level&), void)                           \
    X(getLineBoostForChannel,             const, (vov::SourceId), vov::ValueWithOptions<utils::Level>)                 \
    /* Routing */                                                                                                      \
    X(setRoutings,                                     ,      (const vov::Routings&), void)                            \
    X(getRoutings,                                     const, (), vov::Routings)                                       \
    X(getRoutingsForAvailableChannels,                 const, (), vov::Routings)                                       \
    X(clearRoutings,                                   ,      (const vov::Routings&), void)                            \
    X(setRoutingsAtSampleRateBand,                     ,      (const vov::Routings&, utils::SampleRateBand), void)     \
    X(getRoutingsAtSampleRateBand,                     const, (utils::SampleRateBand), vov::Routings)                  \
    X(getRoutingsAtSampleRateBandForAvailableChannels, const, (utils::SampleRateBand), vov::Routings)                  \
    X(clearRoutingsAtSampleRateBand,                   ,      (const vov::Routings&, utils::SampleRateBand), void)     \
    /* Firmware segments */                                                                                            \
    X(getFirmwareSegments,     const, (), std::vector<vov::FirmwareSegment>)                                           \
    X(updateFirmwareSegment,   ,      (const vov::FirmwareSegment&, const std::vector<std::byte>&), void)              \
    X(downloadFirmwareSegment, const, (const vov::FirmwareSegment&), std::vector<std::byte>)                           \
    X(getFirmwareIsEncrypted,  const, (const vov::FirmwareSegment&), bool)                                             \
    /* Reset and default settings */                                                                                   \
    X(reset,                  ,      (), void)                                                                         \
    X(restoreFactoryDefaults, ,      (), void)                                                                         \
    X(needsFactoryRestore,    const, (), bool)                                                                         \
    /* Phantom power and outputs */                                                                                    \
    X(setPhantomPowerForChannel,          ,      (vov::SourceId, bool), void)                                          \
    X(getPhantomPowerForChannel,          const, (vov::SourceId), bool)                                                \
    X(setOutputLevelForChannel,           ,      (vov::DestinationId, const utils::Level&), void)                      \
    X(getOutputLevelForChannel,           const, (vov::DestinationId), utils::Level)                                   \
    X(setOutputHardwareControlForChannel, ,      (vov::DestinationId, bool), void)                                     \
    X(getOutputHardwareControlForChannel, const, (vov::DestinationId), bool)                                           \
    X(setSplitToMonoForChannel,           ,      (vov::DestinationId, bool), void)                                     \
    X(getSplitToMonoForChannel,           const, (vov::DestinationId), bool)                                           \
    /* Main outputs */                                                                                                 \
    X(setMainOutputLevel,       ,      (const utils::Level&), void)                                                    \
    X(getMainOutputLevel,       const, (), utils::Level)                                                               \
    X(setMainOutputDim,         ,      (bool), void)                                                                   \
    X(getMainOutputDim,         const, (), bool)                                                                       \
    X(setMainOutputMute,        ,      (bool), void)                                                                   \
    X(getMainOutputMute,        const, (), bool)                                                                       \
    X(setMainOutputMonoEnabled, ,      (vov::Enabled), void)                                                           \
    X(getMainOutputMono,        const, (), vov::MainOutputMono)                                                        \
    /* Monitor groups */                                                                                               \
    X(isAlternateMonitorSwitchingEnabled, const, (), bool)                                                             \
    X(enableAlternateMonitorSwitching,    ,      (bool), void)                                                         \
    X(setActiveMonitorGroup,              ,      (vov::MonitorGroup), void)                                            \
    X(getActiveMonitorGroup,              const, (), vov::MonitorGroup)                                                \
    X(setMonitorGroupEntries,             ,      (vov::MonitorGroup, const std::vector<vov::MonitorGroupEntry>&), void) \
    X(getMonitorGroupEntries,             const, (vov::MonitorGroup), std::vector<vov::MonitorGroupEntry>)             \
    /* Talkback */                                                                                                     \
    X(isTalkbackEnabled,       const, (), bool)                                                                        \
    X(enableTalkback,          ,      (bool), void)                                                                    \
    X(setTalkbackIsActive,     ,      (bool), void)                                                                    \
    X(getTalkbackIsActive,     const, (), bool)                                                                        \
    X(setTalkbackDestinations, ,      (const std::vector<vov::MixId>&), void)                                          \
    X(getTalkbackDestinations, const, (), std::vector<vov::MixId>)                                                     \
    X(setTalkbackSourceLevel,  ,      (const utils::Level&), void)                                                     \
    X(getTalkbackSourceLevel,  const, (), vov::TalkbackSourceLevel)                                                    \
    /* Headphones */                                                                                                   \
    X(setHeadphoneMute, ,      (vov::DestinationId, bool), void)                                                       \
    X(getHeadphoneMute, const, (vov::DestinationId), bool)                                                             \
    /* Device environment variables */                                                                                 \
    X(setEnvironmentVariable,    ,      (const std::string&, const std::string&), void)                                \
    X(removeEnvironmentVariable, const, (const std::string&), void)                                                    \
    X(getEnvironmentVariable,    const, (const std::string&), std::optional<std::string>)                              \
    X(getEnvironmentVariables,   const, (), std::map<std::string, std::string>)                                        \
    /* Modes and indicators */                                                                                         \
    X(setMsdMode,              ,      (bool), void)                                                                    \
    X(getMsdMode,              const, (), bool)                                                                        \
    X(setPhantomPowerPersist,  ,      (bool), void)                                                                    \
    X(getPhantomPowerPersist,  const, (), bool)                                                                        \
    X(setDirectMonitor,        ,      (vov::DirectMonitor), void)                                                      \
    X(getDirectMonitor,        const, (), vov::DirectMonitor)                                                          \
    X(setDirectMonitorEnabled, ,      (bool), void)                                                                    \
    X(getDirectMonitorEnabled, const, (), bool)                                                                        \
    X(setDirectMonitorMode,    ,      (vov::DirectMonitorMode), void)                                                  \
    X(getDirectMonitorMode,    const, (), vov::DirectMonitorMode)                                                      \
    X(setStandaloneMode,       ,      (bool), void)                                                                    \
    X(getStandaloneMode,       const, (), bool)                                                                        \
    X(setVideoCallModeEnabled, ,      (bool), void)                                                                    \
    X(getVideoCallModeEnabled, const, (), bool)                                                                        \
    X(setGainLumbrelColour,    ,      (vov::GainLumbrelState, vov::GainLumbrelColour), void)                           \
    X(getGainLumbrelColour,    const, (vov::GainLumbrelState), vov::GainLumbrelColour)                                 \
    X(getPowerMode,            const, (), vov::PowerMode)                                                              \
    X(getSelectedInput,        const, (), int)                                                                         \
    X(setDigitalIoConfig,      ,      (vov::DigitalIoMode), void)                                                      \
    X(getDigitalIoConfig,      const, (), vov::DigitalIoConfig)                                                        \
    X(startMetering,           ,      (), void)                                                                        \
    X(stopMetering,            ,      (), void)                                                                        \
    X(setLedBrightness,        ,      (vov::LedBrightness), void)                                                      \
    X(getLedBrightness,        const, (), vov::LedBrightness)                                                          \
    X(setLedSleep,             ,      (vov::Enabled), void)                                                            \
    X(getLedSleep,             const, (), vov::Enabled)                                                                \
    X(setInterfaceMode,        ,      (vov::InterfaceModeType), void)                                                  \
    X(getInterfaceMode,        const, (), vov::ValueWithOptions<vov::InterfaceModeType>)                               \
    X(setStreamingMode,        ,      (vov::StreamingMode), void)                                                      \
    X(getStreamingMode,        const, (), vov::StreamingMode)                                                          \
    X(setExternalClockFollow,  ,      (vov::Enabled), void)                                                            \
    X(getExternalClockFollow,  const, (), vov::ExternalClockFollow)                                                    \
    /* Generic request */                                                                                              \
    X(request, const, (const std::any&), std::any)
// clang-format on

namespace vov
{

struct DeviceOperationInfo
{
    std::string_view name;
    bool isConst;
    bool yieldsValue;
};

#define VOV_DEVICE_OPERATION_INFO(name, constness, parameterTypes, ...)                                                \
    DeviceOperationInfo { #name, std::string_view(#constness) == "const", ! std::is_void_v<__VA_ARGS__> },
inline constexpr std::array deviceOperations { VOV_DEVICE_OPERATIONS(VOV_DEVICE_OPERATION_INFO) };
#undef VOV_DEVICE_OPERATION_INFO

// The operation's place in the fixed order, counted from 1; 0 for an unknown name.
constexpr std::size_t deviceOperationNumber(std::string_view name) noexcept
{
    for (std::size_t i = 0; i < deviceOperations.size(); ++i)
        if (deviceOperations[i].name == name)
            return i + 1;
    return 0;
}

namespace detail
{
constexpr bool deviceOperationNamesAreUnique() noexcept
{
    for (std::size_t i = 0; i < deviceOperations.size(); ++i)
        if (deviceOperationNumber(deviceOperations[i].name) != i + 1)
            return false;
    return true;
}

// Every operation that yields a value is const and every non-const one yields none; the one
// exception is removeEnvironmentVariable, const without a value.
constexpr bool deviceOperationConstnessFollowsTheRule() noexcept
{
    for (const auto& operation : deviceOperations)
    {
        const bool exception = operation.name == "removeEnvironmentVariable";
        if (operation.yieldsValue && ! operation.isConst)
            return false;
        if (! operation.yieldsValue && operation.isConst != exception)
            return false;
    }
    return true;
}
} // namespace detail

static_assert(deviceOperations.size() == 178);
static_assert(detail::deviceOperationNamesAreUnique());
static_assert(detail::deviceOperationConstnessFollowsTheRule());

// The first operation of each group keeps its number, so an operation inserted or moved
// anywhere breaks the build.
static_assert(deviceOperationNumber("getProductId") == 1);
static_assert(deviceOperationNumber("getInputs") == 10);
static_assert(deviceOperationNumber("setSampleRate") == 15);
static_assert(deviceOperationNumber("setInputTypeForChannel") == 21);
static_assert(deviceOperationNumber("setMixerLevel") == 40);
static_assert(deviceOperationNumber("startAutoGainForChannel") == 57);
static_assert(deviceOperationNumber("setPreampMuteForChannel") == 72);
static_assert(deviceOperationNumber("setDspForChannel") == 77);
static_assert(deviceOperationNumber("setImpedanceForChannel") == 81);
static_assert(deviceOperationNumber("setRoutings") == 95);
static_assert(deviceOperationNumber("getFirmwareSegments") == 103);
static_assert(deviceOperationNumber("reset") == 107);
static_assert(deviceOperationNumber("setPhantomPowerForChannel") == 110);
static_assert(deviceOperationNumber("setMainOutputLevel") == 118);
static_assert(deviceOperationNumber("isAlternateMonitorSwitchingEnabled") == 126);
static_assert(deviceOperationNumber("isTalkbackEnabled") == 132);
static_assert(deviceOperationNumber("setHeadphoneMute") == 140);
static_assert(deviceOperationNumber("setEnvironmentVariable") == 142);
static_assert(deviceOperationNumber("setMsdMode") == 146);
static_assert(deviceOperationNumber("request") == 178);

} // namespace vov
