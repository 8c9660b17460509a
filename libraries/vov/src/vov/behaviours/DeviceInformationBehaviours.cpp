/*
 * Answers questions about the device's identity and layout, drawing on the app space, the parsed
 * description, the transport and the context device's lists. Behaviours that take a context look
 * their answer up when called, whereas the product name is resolved once, when its behaviour is
 * made. Only the multi-processor state also pushes reports: it subscribes to its record on
 * construction and compares the states derived before and after a change. The sample rate is the
 * one value here that can be set, and it goes straight to the transport.
 */
#include "vov/behaviours/DeviceInformationBehaviours.h"

#include "vov/ChannelFinders.h"
#include "vov/behaviours/InterfaceModeRead.h"
#include "vov/conversions/DeviceValueConversions.h"
#include "vov/firmware/EspSpace.h"

#include "kdp/AppSpace.h"
#include "kdp/PalDeviceProxy.h"
#include "kdp/appspace/Path.h"
#include "pal/Device.h"

#include <limits>
#include <utility>

namespace vov
{

namespace kdp
{

namespace
{

using ::kdp::appspace::Path;

constexpr auto espSpaceMember = "espSpace";

// Gives a two-step path, so "hwRevision" becomes the field "hwRevision" inside "compatibility".
Path compatibilityField(const char* field)
{
    return Path({ Path::Identifier("compatibility"), Path::Identifier(field) });
}

} // namespace

Result<DeviceState> SingleProcessorDeviceStateBehaviour::get(const Context&) const
{
    return DeviceState::operational;
}

MultiProcessorDeviceStateBehaviour::MultiProcessorDeviceStateBehaviour(Context& context)
{
    subscription = context.device().subscribeToAppspaceMember(*this, espSpaceMember);
}

Result<DeviceState> MultiProcessorDeviceStateBehaviour::get(const Context& context) const
{
    const auto espSpace = context.device().appSpace().get<EspSpace>(espSpaceMember);
    // A failed read is turned into a state here, so callers of this get never see an error.
    return espSpace ? deriveDeviceState(*espSpace) : DeviceState::operational;
}

void MultiProcessorDeviceStateBehaviour::notify(Context& context, const Context::Device::AppspaceMemberChanged& change)
{
    if (change.member != espSpaceMember)
        return;
    using Converter = ::kdp::appspace::ValueConverter<EspSpace>;
    // Both states come from the change record itself, so the comparison does not depend on what
    // the app space holds by now. Two differing records that derive the same state are not
    // reported.
    const auto now = deriveDeviceState(Converter::fromValue(change.newValue));
    if (now != deriveDeviceState(Converter::fromValue(change.oldValue)))
        context.listener()->onDeviceStateChanged(now);
}

ProductNameBehaviour makeProductNameFromMetadataBehaviour(const ::kdp::metadata::Metadata& metadata)
{
    return ProductNameBehaviour::fromValue(::kdp::metadata::getProductName(metadata).value_or("?"));
}

HardwareRevisionBehaviour makeDefaultHardwareRevisionBehaviour()
{
    return HardwareRevisionBehaviour::fromFunction(
        [](const Context& context) -> Result<HardwareRevision>
        {
            // The requested type is itself an expected, so the read gives one result nested in
            // another: the outer error is a failed read, the inner one a failed conversion. The
            // and_then step flattens them into a single result.
            return context.device()
                .appSpace()
                .get<utils::expected<HardwareRevision, utils::Error>>(compatibilityField("hwRevision"))
                .and_then([](auto revision) { return revision; });
        });
}

XmosToolsVersionBehaviour makeDefaultXmosToolsVersionBehaviour(std::uint32_t productId)
{
    return XmosToolsVersionBehaviour::fromFunction(
        [productId](const Context& context) -> Result<XmosToolsVersion>
        {
            const auto& appSpace = context.device().appSpace();
            const auto path = compatibilityField("buildTools");
            // Presence is tested before reading so that only an absent field takes the default. A
            // field that exists but cannot be read or converted stays an error.
            if (! appSpace.pathExists(path))
                return XmosToolsVersion { productId == 0x4E1E ? 15u : 14u };
            return appSpace.get<utils::expected<XmosToolsVersion, utils::Error>>(path).and_then(
                [](auto version) { return version; });
        });
}

StandardSampleRateBehaviour::StandardSampleRateBehaviour(Pal::Device& device)
    : device(device)
{
}

Result<utils::Hertz> StandardSampleRateBehaviour::get(const Context&) const
{
    return ::kdp::CheckedDevice(device).getSampleRate().and_then(
        [](std::uint32_t rate) -> Result<utils::Hertz>
        {
            // Hertz is built from an int. 48000 passes, while 2147483648 would turn negative in
            // the cast and is refused instead.
            if (rate > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
                return result::error("invalid sample rate");
            return utils::Hertz(static_cast<int>(rate));
        });
}

Result<void> StandardSampleRateBehaviour::set(Context&, utils::Hertz rate)
{
    // The transport takes an unsigned rate: a negative one would reach it as a huge rate.
    if (rate.value < 0)
        return result::error("invalid sample rate");
    // The check above makes this cast lossless. Zero passes it and is left for the transport to
    // judge.
    return ::kdp::CheckedDevice(device).setSampleRate(static_cast<std::uint32_t>(rate.value));
}

StandardAvailableSampleRatesBehaviour::StandardAvailableSampleRatesBehaviour(::kdp::metadata::Metadata metadata)
    : metadata(std::move(metadata))
{
}

Result<std::vector<utils::Hertz>> StandardAvailableSampleRatesBehaviour::get(const Context&) const
{
    // The offered rates come from the description held here; neither the context nor the transport
    // is asked.
    return ::kdp::metadata::getAvailableSampleRates(metadata);
}

} // namespace kdp

Result<std::vector<Channel<SourceId>>> StandardGetSources::get(const kdp::Context& context) const
{
    return context.device().getSources();
}

Result<std::vector<Channel<DestinationId>>> StandardGetDestinations::get(const kdp::Context& context) const
{
    // The list is returned by value, so the flags changed below belong to this answer alone and
    // the device's own list keeps its flags.
    auto destinations = context.device().getDestinations();
    const auto mode = kdp::readInterfaceMode(context);
    // An unreadable mode leaves the list as the device gave it. In expansion mode the flag is
    // overwritten both ways: a headphone output becomes available even if it was not, and every
    // other output becomes unavailable.
    if (mode && mode->value == InterfaceModeType::adatExpansion)
        for (auto& destination : destinations)
            destination.available = isHeadphoneOutput(destination);
    return destinations;
}

Result<std::vector<kdp::Context::Device::InputLink>> StandardGetInputLinks::get(const kdp::Context& context) const
{
    return context.device().getInputLinks();
}

Result<std::vector<kdp::Context::Device::OutputLink>> StandardGetOutputLinks::get(const kdp::Context& context) const
{
    return context.device().getOutputLinks();
}

Result<std::vector<Mix>> StandardGetMixes::get(const kdp::Context& context) const
{
    return context.device().getMixes();
}

} // namespace vov
