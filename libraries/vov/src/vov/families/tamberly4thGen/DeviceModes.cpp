/*
 * Reads and writes fourth-generation device modes kept as app-space members, checks for the
 * multi-processor models and reads the meters. The three setters share setSaved, which writes the
 * value and then asks for a flash save, while the getters read the member's first element. No
 * state is held here: the functions work on the app space, device or context passed in.
 */
#include "vov/families/tamberly4thGen/DeviceModes.h"

#include "vov/KnownProductIds.h"
#include "vov/description/DeviceFacts.h"
#include "vov/metering/MeterLevels.h"

#include "kdp/AppSpace.h"

#include <array>
#include <variant>

namespace vov
{

namespace tamberly4thGen
{

namespace
{

using ::kdp::appspace::indexOfFirstElement;

// The write comes first so that the save takes in the new value. The Result can come from either
// step, so an error doesn't prove that the value is unchanged: the write may have succeeded and
// the save failed.
Result<void> setSaved(::kdp::AppSpace& appSpace, const char* member, bool enabled, bool immediately)
{
    if (auto written = appSpace.set<bool>(member, enabled, indexOfFirstElement); ! written)
        return written;
    return immediately ? appSpace.saveToFlashImmediate() : appSpace.saveToFlashDeferred();
}

} // namespace

Result<void> setMsdMode(::kdp::AppSpace& appSpace, bool enabled)
{
    return setSaved(appSpace, appSpaceMember::msdMode, enabled, true);
}

Result<bool> getMsdMode(const ::kdp::AppSpace& appSpace)
{
    return appSpace.get<bool>(appSpaceMember::msdMode, indexOfFirstElement);
}

Result<void> setStandaloneMode(::kdp::AppSpace& appSpace, bool enabled)
{
    return setSaved(appSpace, appSpaceMember::standaloneMode, enabled, true);
}

Result<bool> getStandaloneMode(const ::kdp::AppSpace& appSpace)
{
    return appSpace.get<bool>(appSpaceMember::standaloneMode, indexOfFirstElement);
}

Result<void> setVideoCallModeEnabled(::kdp::AppSpace& appSpace, bool enabled)
{
    return setSaved(appSpace, appSpaceMember::videoCallModeEnabled, enabled, false);
}

Result<bool> getVideoCallModeEnabled(const ::kdp::AppSpace& appSpace)
{
    // Checked before the read so that callers can tell an absent feature from a read that failed.
    if (! appSpace.hasMember(appSpaceMember::videoCallModeEnabled))
        return result::error<FeatureNotSupportedOnDevice>(appSpaceMember::videoCallModeEnabled);
    return appSpace.get<bool>(appSpaceMember::videoCallModeEnabled, indexOfFirstElement);
}

Result<PowerMode> getPowerMode(const ::kdp::AppSpace& appSpace)
{
    if (! appSpace.hasMember(appSpaceMember::lowPowerState))
        return result::error<FeatureNotSupportedOnDevice>(appSpaceMember::lowPowerState);
    const auto type = appSpace.getMemberType(appSpaceMember::lowPowerState);
    if (! type)
        return utils::unexpected(type.error());
    // The member's declared type picks the way to read it, so no firmware version has to be
    // compared here.
    if (std::holds_alternative<::kdp::appspace::Enum>(type->variant()))
    {
        const auto keys = appSpace.get<::kdp::appspace::EnumKeys>(appSpaceMember::lowPowerState, indexOfFirstElement);
        if (! keys)
            return utils::unexpected(keys.error());
        return toPowerMode(*keys);
    }
    const auto number = appSpace.get<std::int32_t>(appSpaceMember::lowPowerState, indexOfFirstElement);
    if (! number)
        return utils::unexpected(number.error());
    // The low byte alone is kept: 0x0102 & 0xFF gives 2.
    return static_cast<PowerMode>(*number & 0xFF);
}

Result<std::int32_t> getSelectedInput(const ::kdp::AppSpace& appSpace)
{
    return appSpace.get<std::int32_t>(appSpaceMember::selectedInput, indexOfFirstElement);
}

Result<void> requireMultiProcessor(const kdp::Context& context, const std::string& feature)
{
    if (! KnownProductIds::isTamberly4thGenMultiProcessor(context.device().getProductId()))
        return result::error<FeatureNotSupportedOnDevice>(feature);
    return {};
}

std::vector<MeterLevel> getMeterLevels(
    Pal::Device& device, const kdp::Context& context, const std::function<::kdp::router::Router()>& router)
{
    // Only the chosen branch of the conditional is evaluated, so router() is not called on
    // multi-processor models, whose peak layout comes from the metadata.
    const auto label = KnownProductIds::isTamberly4thGenMultiProcessor(context.device().getProductId())
        ? makeMeterLevelsBasedOnStaticLayout(kdp::metadata::getPeakIndexMap(context.device().metadata()))
        : makeMeterLevelsBasedOnRouterLayout(
            router(), context.device().getSources(), context.device().getDestinations());
    return getMeterLevelsFromDevice(device, label);
}

} // namespace tamberly4thGen

} // namespace vov
