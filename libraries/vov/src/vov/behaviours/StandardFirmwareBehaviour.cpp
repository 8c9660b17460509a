/*
 * Answers questions about a device's firmware, sends new images to it and restores its factory
 * settings. The standard functions read versions and encryption from the app space and leave
 * segment transfers to the device, with update progress told to the listener. The ESP32 variants
 * handle one additional segment and pass other segments on to the standard functions. The
 * factories at the end bundle either set into a FirmwareBehaviour, where reading a segment means
 * downloading it and setting one means updating it.
 */
#include "vov/behaviours/StandardFirmwareBehaviour.h"

#include "vov/conversions/DeviceValueConversions.h"
#include "vov/firmware/Esp32FirmwareUpdater.h"
#include "vov/firmware/FirmwareSegments.h"

#include "kdp/AppSpace.h"
#include "kdp/NvmSegmentFacade.h"
#include "pal/Device.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <cstdint>
#include <exception>
#include <utility>

namespace vov::kdp
{

namespace
{
// Compares the name alone, whereas the ESP32 functions compare the whole segment with a known
// constant.
bool isNamed(const FirmwareSegment& segment, const char* name)
{
    return segment.name == name;
}

// Returns the bare error wrapper, which converts to a Result of whichever value type the caller
// has.
utils::unexpected<utils::Error> notSupported(const FirmwareSegment& segment)
{
    return result::error("firmware segment {} is not supported.", segment.name);
}

// Both the encryption flag and the version of the co-processor come from this one structure, read
// anew on each call.
Result<EspSpace> readEspSpace(const Context& context)
{
    return context.device().appSpace().get<EspSpace>("espSpace");
}
} // namespace

namespace StandardFirmwareBehaviour
{

Result<bool> isFirmwareEncrypted(const Context& context, const FirmwareSegment& segment)
{
    // The two application segments share one flag in the boot mode member, so they give the same
    // answer.
    if (isNamed(segment, "App_Upgrade") || isNamed(segment, "App_Gold"))
    {
        const auto mode = context.device().appSpace().get<BootAndJTagMode>("bootAndJTAGMode");
        if (! mode)
            return utils::unexpected(mode.error());
        return mode->isFirmwareEncrypted;
    }
    // Answered without asking the device, so it cannot fail.
    if (isNamed(segment, "App_Disk"))
        return false;
    return notSupported(segment);
}

// Builds the version from four separate app-space members. The first one that cannot be read ends
// the work, so a partly filled version is never returned, and the caller gets the text for that
// part instead of the underlying error.
Result<utils::Version> getFirmwareVersion(const Context& context)
{
    const auto& appSpace = context.device().appSpace();
    // Each row ties a member to its error text and to the field of Version it fills, so the loop
    // needs no case for each part. The patch number comes from versionStageRelease.
    const struct
    {
        const char* member;
        const char* failure;
        int utils::Version::*part;
    } parts[] = {
        { "versionMajor", "failed to get major version", &utils::Version::major },
        { "versionMinor", "failed to get minor version", &utils::Version::minor },
        { "versionStageRelease", "failed to get patch version", &utils::Version::patch },
        { "versionBuildNr", "failed to get build number", &utils::Version::build },
    };
    utils::Version version;
    for (const auto& part : parts)
    {
        const auto value = appSpace.get<std::uint16_t>(part.member);
        if (! value)
            return result::error(part.failure);
        // Stored through the pointer to member; a 16-bit unsigned value is widened to int here.
        version.*part.part = *value;
    }
    return version;
}

// Only the minor number counts: 2.1.0 and 3.1.7 both give type1, and 1.5.0 gives unspecified. The
// result holds a value in every case.
Result<FirmwareAppType> getFirmwareAppType(const utils::Version& version)
{
    switch (version.minor)
    {
        case 1:
            return FirmwareAppType::type1;
        case 2:
            return FirmwareAppType::type2;
        default:
            return FirmwareAppType::unspecified;
    }
}

Result<FirmwareSegmentVersion> getFirmwareSegmentVersion(const Context& context, const FirmwareSegment& segment)
{
    // Checked before any reading, so other segments are refused without touching the app space.
    if (! isNamed(segment, "App_Upgrade"))
        return notSupported(segment);
    const auto version = getFirmwareVersion(context);
    if (! version)
        return result::error("could not read app upgrade version from app space");
    // Only a version of unspecified type is accepted. Minor number 1 or 2 yields type1 or type2
    // and ends in this error, while 5 passes.
    if (getFirmwareAppType(*version) != FirmwareAppType::unspecified)
        return result::error("invalid version number for app upgrade segment");
    return FirmwareSegmentVersion { segment, *version };
}

Result<std::vector<FirmwareSegment>> getFirmwareSegments(const Context& context)
{
    return context.device().getFirmwareSegments();
}

Result<FirmwareBehaviour::Image> downloadFirmwareSegment(const Context& context, const FirmwareSegment& segment)
{
    return context.device().downloadFirmwareSegment(segment);
}

// Tells the listener of the start and then of either success or failure, and returns the same
// outcome to the caller. For an image of 1000 bytes the progress reported here is 0 of 1000 and,
// only after success, 1000 of 1000.
Result<void> updateFirmwareSegment(
    Context& context, const FirmwareSegment& segment, const FirmwareBehaviour::Image& image)
{
    auto* listener = context.listener();
    const TotalBytes total { image.size() };
    // Sent before the transfer, so the listener knows the segment and the total size even when the
    // transfer fails at once.
    listener->onFirmwareUpdateProgressChanged(segment, makeProgress({ 0 }, total));
    // A transport exception is a failure like any other: the listeners must hear of it.
    Result<void> written;
    try
    {
        written = context.device().updateFirmwareSegment(segment, image);
    }
    catch (...)
    {
        // Turning the exception into an error lets it take the same path as a returned failure,
        // and it does not reach the caller as an exception.
        written = utils::unexpected(utils::Error(std::current_exception()));
    }
    if (written)
    {
        // Full progress comes before the success report, so a listener sees the count complete
        // first.
        listener->onFirmwareUpdateProgressChanged(segment, makeProgress({ image.size() }, total));
        listener->onFirmwareUpdateSucceeded(segment);
    }
    else
        listener->onFirmwareUpdateFailed(segment, written.error());
    return written;
}

} // namespace StandardFirmwareBehaviour

namespace DeviceWithEsp32FirmwareBehaviour
{

Result<bool> isFirmwareEncrypted(const Context& context, const FirmwareSegment& segment)
{
    // The standard function does not know the ESP32 segment and would answer that it is
    // unsupported, so it must be caught first.
    if (segment != ::kdp::firmwareSegments::esp32)
        return StandardFirmwareBehaviour::isFirmwareEncrypted(context, segment);
    return readEspSpace(context).transform([](const EspSpace& espSpace) { return espSpace.encryption; });
}

Result<FirmwareSegmentVersion> getFirmwareSegmentVersion(const Context& context, const FirmwareSegment& segment)
{
    if (segment != ::kdp::firmwareSegments::esp32)
        return StandardFirmwareBehaviour::getFirmwareSegmentVersion(context, segment);
    // The structure's own version entry is returned as it is. The check on the minor number
    // applies only to the standard segments.
    return readEspSpace(context).transform([](const EspSpace& espSpace) { return espSpace.firmwareVersion; });
}

Result<std::vector<FirmwareSegment>> getFirmwareSegments(const Context& context)
{
    auto segments = context.device().getFirmwareSegments();
    // Added to the local list after the device's own segments, which keep their order.
    segments.push_back(::kdp::firmwareSegments::esp32);
    return segments;
}

Result<void> updateFirmwareSegment(Context& context, const FirmwareSegment& segment,
    const FirmwareBehaviour::Image& image, ::kdp::Esp32FirmwareUpdater& updater)
{
    // Standard segments take the path with the listener reports. For the ESP32 segment this
    // function makes no such calls and returns just what the updater answers.
    if (segment != ::kdp::firmwareSegments::esp32)
        return StandardFirmwareBehaviour::updateFirmwareSegment(context, segment, image);
    return updater.initiateUpdate(image);
}

} // namespace DeviceWithEsp32FirmwareBehaviour

namespace
{
// Gives the two free functions the get and set form that the segment holder calls. It has no
// state.
class StandardSegmentBehaviour
{
public:
    Result<FirmwareBehaviour::Image> get(const Context& context, const FirmwareSegment& segment) const
    {
        return StandardFirmwareBehaviour::downloadFirmwareSegment(context, segment);
    }

    Result<void> set(Context& context, const FirmwareSegment& segment, const FirmwareBehaviour::Image& image)
    {
        return StandardFirmwareBehaviour::updateFirmwareSegment(context, segment, image);
    }
};

// Holds the co-processor updater: it goes when the last copy of the holder goes.
class SegmentWithEsp32Behaviour
{
public:
    // Takes sole ownership. The pointer must not be null, because set dereferences it without a
    // check.
    explicit SegmentWithEsp32Behaviour(std::unique_ptr<::kdp::Esp32FirmwareUpdater> updater)
        : updater(std::move(updater))
    {
    }

    Result<FirmwareBehaviour::Image> get(const Context& context, const FirmwareSegment& segment) const
    {
        return StandardFirmwareBehaviour::downloadFirmwareSegment(context, segment);
    }

    Result<void> set(Context& context, const FirmwareSegment& segment, const FirmwareBehaviour::Image& image)
    {
        return DeviceWithEsp32FirmwareBehaviour::updateFirmwareSegment(context, segment, image, *updater);
    }

private:
    std::unique_ptr<::kdp::Esp32FirmwareUpdater> updater;
};

// Works in three steps: rate and clock, stored settings, standalone mode. A failure in the first
// is only logged, while a failure in the second ends the restore. The device is held by reference
// and must outlive this object.
class RestoreFactoryDefaults
{
public:
    RestoreFactoryDefaults(Pal::Device& device, std::optional<DevicePropertyBehaviour<bool>> standaloneMode)
        : device(device)
        , standaloneMode(std::move(standaloneMode))
    {
    }

    Result<void> set(Context& context)
    {
        setFactoryRateAndClock(device, 48000, 41);
        // An erase error is returned before standalone mode is touched.
        if (auto erased = ::kdp::NvmSegmentFacade::appSettings(device).erase(); ! erased)
            return erased;
        // Optional, for devices given no such behaviour. Where there is one, its result becomes
        // the result of the whole restore.
        if (standaloneMode)
            return standaloneMode->set(context, false);
        return {};
    }

private:
    Pal::Device& device;
    std::optional<DevicePropertyBehaviour<bool>> standaloneMode;
};
} // namespace

// Each setting is attempted on its own, so a rate the device refuses by throwing does not keep the
// clock source from being set. Nothing is returned: the log is the only trace of such a failure.
void setFactoryRateAndClock(Pal::Device& device, std::uint32_t sampleRate, std::uint32_t clockSource)
{
    // Catches everything, including exceptions not derived from std::exception, so that no failing
    // step can end the restore. The what text names the setting in the log.
    const auto attempt = [](const char* what, const auto& step)
    {
        try
        {
            step();
        }
        catch (...)
        {
            utils::log::warning("vov",
                fmt::format("factory restore: {} not set: {}", what, utils::Error(std::current_exception()).what()));
        }
    };
    attempt("sample rate", [&] { device.setSampleRate(sampleRate); });
    attempt("clock source", [&] { device.setClockSource(clockSource); });
}

// Single questions are wrapped as plain functions. The segment entry needs both a get and a set,
// so it is a class built inside its holder.
FirmwareBehaviour makeStandardFirmwareBehaviour()
{
    return { FirmwareBehaviour::Encrypted::fromFunction(&StandardFirmwareBehaviour::isFirmwareEncrypted),
        FirmwareBehaviour::Version::fromFunction(&StandardFirmwareBehaviour::getFirmwareVersion),
        FirmwareBehaviour::AppType::fromFunction(&StandardFirmwareBehaviour::getFirmwareAppType),
        FirmwareBehaviour::SegmentVersion::fromFunction(&StandardFirmwareBehaviour::getFirmwareSegmentVersion),
        FirmwareBehaviour::Segments::fromFunction(&StandardFirmwareBehaviour::getFirmwareSegments),
        FirmwareBehaviour::Segment(std::in_place_type<StandardSegmentBehaviour>) };
}

// Version and application type stay with the standard functions, since they describe the device's
// main firmware. The updater moves into the segment behaviour, which owns it from then on.
FirmwareBehaviour makeDeviceWithEsp32FirmwareBehaviour(std::unique_ptr<::kdp::Esp32FirmwareUpdater> updater)
{
    return { FirmwareBehaviour::Encrypted::fromFunction(&DeviceWithEsp32FirmwareBehaviour::isFirmwareEncrypted),
        FirmwareBehaviour::Version::fromFunction(&StandardFirmwareBehaviour::getFirmwareVersion),
        FirmwareBehaviour::AppType::fromFunction(&StandardFirmwareBehaviour::getFirmwareAppType),
        FirmwareBehaviour::SegmentVersion::fromFunction(&DeviceWithEsp32FirmwareBehaviour::getFirmwareSegmentVersion),
        FirmwareBehaviour::Segments::fromFunction(&DeviceWithEsp32FirmwareBehaviour::getFirmwareSegments),
        FirmwareBehaviour::Segment(std::in_place_type<SegmentWithEsp32Behaviour>, std::move(updater)) };
}

// The device is passed on by reference, so the caller keeps ownership of it.
RestoreFactoryDefaultsBehaviour makeRestoreFactoryDefaultBehaviour(
    Pal::Device& device, std::optional<DevicePropertyBehaviour<bool>> standaloneMode)
{
    return RestoreFactoryDefaultsBehaviour(
        std::in_place_type<RestoreFactoryDefaults>, device, std::move(standaloneMode));
}

} // namespace vov::kdp
