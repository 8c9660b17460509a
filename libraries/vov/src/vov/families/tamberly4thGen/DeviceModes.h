#pragma once

// The fourth generation's device-wide modes that live in one app-space member each (MSD,
// standalone and video-call mode, the power state, the selected input), the features only the
// co-processor models have, and the meter read-out.
//
// Called by the strategy on the device's task sequencer thread.

#include "vov/DeviceState.h"
#include "vov/Exception.h"
#include "vov/Identifiers.h"
#include "vov/MeterLevel.h"
#include "vov/Result.h"
#include "vov/behaviours/Context.h"

#include "kdp/appspace/Type.h"
#include "kdp/router/Router.h"
#include "utils/Hertz.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kdp
{
class AppSpace;
}

namespace Pal
{
class Device;
}

namespace vov
{

namespace appSpaceMember
{
inline constexpr char msdMode[] = "enableMSD";
inline constexpr char standaloneMode[] = "enableStandalone";
inline constexpr char videoCallModeEnabled[] = "videoCallModeEnabled";
inline constexpr char lowPowerState[] = "inLowVoltageState";
inline constexpr char selectedInput[] = "selectedInput";
inline constexpr char phantomPersist[] = "enablePhantomPersist";
} // namespace appSpaceMember

// The first of "eNormalLVSM", "eWaitingLVSM", "eLatchedLVSM" that the keys hold; normal for none.
PowerMode toPowerMode(const ::kdp::appspace::EnumKeys& keys);

namespace tamberly4thGen
{

inline constexpr utils::Hertz meterReadFrequency { 30 };

class FeatureNotSupportedOnDevice : public Exception
{
public:
    explicit FeatureNotSupportedOnDevice(const std::string& feature)
        : Exception(feature + " feature not supported on device")
    {
    }
};

// MSD and standalone mode are saved to flash at once, video-call mode with the next deferred
// save; a failed write requests no save.
Result<void> setMsdMode(::kdp::AppSpace& appSpace, bool enabled);
Result<bool> getMsdMode(const ::kdp::AppSpace& appSpace);
Result<void> setStandaloneMode(::kdp::AppSpace& appSpace, bool enabled);
Result<bool> getStandaloneMode(const ::kdp::AppSpace& appSpace);
Result<void> setVideoCallModeEnabled(::kdp::AppSpace& appSpace, bool enabled);
Result<bool> getVideoCallModeEnabled(const ::kdp::AppSpace& appSpace);

// Older firmware keeps the power state as a number, later firmware as an enum.
Result<PowerMode> getPowerMode(const ::kdp::AppSpace& appSpace);
Result<std::int32_t> getSelectedInput(const ::kdp::AppSpace& appSpace);

// Succeeds on the co-processor models only, asked at the moment of the call.
Result<void> requireMultiProcessor(const kdp::Context& context, const std::string& feature);

// Single-processor models measure the router's entries, so their meters are labelled from the
// router; the co-processor models name each meter in their description.
std::vector<MeterLevel> getMeterLevels(
    Pal::Device& device, const kdp::Context& context, const std::function<::kdp::router::Router()>& router);

} // namespace tamberly4thGen

} // namespace vov
