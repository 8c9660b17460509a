/*
 * Decides whether settings survive a factory default, and turns firmware update events into
 * progress figures, time estimates and log lines. The decision looks at the command line, then MSD
 * mode, then the product id and firmware version, and stops at the first that settles it. Progress
 * comes either from the reported component counts and percentages or, on a separate curve, from
 * elapsed time alone. No state is kept between calls, and the log functions end in one that adds
 * the shared prefix.
 */
#include "device/FirmwareUpdateRules.h"

#include "device/Firmware.h"

#include "DeviceReads.h"

#include "vov/FirmwareBundle.h"

#include <korvalund/widgets/Range.h>
#include <korvalund/platform/VersionConversions.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tamberly
{

namespace
{

bool hasKnownFactoryFirmware(unsigned productId)
{
    return productId == 0x4E18 || productId == 0x4E19 || productId == 0x4E1A;
}

// With three components the middle one (the co-processor's) takes most of the bar.
korvalund::Range getProgressRange(int componentCount)
{
    korvalund::Range range(0.0, 1.0);
    if (componentCount == 3)
    {
        // For three components the key points sit at 1/3 and 2/3 of the input, so the middle
        // component covers 0.05 to 0.95 and the outer two share the rest.
        const auto firstComponentSkewPoint = 1.0 / componentCount;
        const auto lastComponentSkewPoint = 2.0 / componentCount;
        range.addKeyPoint(firstComponentSkewPoint, 0.05);
        range.addKeyPoint(lastComponentSkewPoint, 0.95);
    }
    return range;
}

juce::String describe(const vov::firmwareUpdate::Status& status)
{
    namespace fw = vov::firmwareUpdate;
    // The lambda states its return type because std::visit needs one type from all alternatives,
    // while the branches yield formatted strings, literals and juce::String. The last branch takes
    // whatever is not named above it, so a new alternative without an error member fails to
    // compile until it gets its own branch.
    return std::visit(
        [](const auto& s) -> juce::String
        {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, fw::UpdatingSegment>)
            {
                if (s.matchedConditions && ! s.matchedConditions->empty())
                    return fmt::format("Updating {} component (matched conditions: {})", s.component,
                        fw::describeConditions(*s.matchedConditions));
                return fmt::format("Updating {} component", s.component);
            }
            else if constexpr (std::is_same_v<S, fw::UpdatingSegmentProgress>)
                return juce::String(s.segment) + " progress: " + juce::String(s.percent) + "%";
            else if constexpr (std::is_same_v<S, fw::ResettingDevice>)
                return "Resetting device";
            else if constexpr (std::is_same_v<S, fw::WaitingForDeviceToFinishInitialising>)
                return "Waiting for device to finish initialising";
            else if constexpr (std::is_same_v<S, fw::Success>)
                return "Succeeded";
            else
                return juce::String("Failed: ") + s.error.what();
        },
        status);
}

} // namespace

bool shouldPersistStateAfterFactoryDefault(const vov::Device& device, const juce::StringArray& commandLine)
{
    // An explicit behaviour on the command line wins before the device is read at all.
    if (const auto behaviour = getFactoryDefaultBehaviour(commandLine))
        return *behaviour == FactoryDefaultBehaviour::defaultsNonDestructive;
    const auto productId = deviceReads::valueOr(device.getProductId(), 0u);
    if (deviceReads::valueOr(device.getMsdMode(), false))
        return false;
    // An unreadable product id became 0 above, which is not a listed product, so it also ends here
    // with true.
    if (! hasKnownFactoryFirmware(productId))
        return true;
    // For the listed products an unreadable version gives false, and so does a patch equal to the
    // latest factory one; it must be strictly greater.
    const auto version = deviceReads::valueOf(device.getFirmwareVersion());
    return version && version->version.patch > latestFactoryFirmwarePatch;
}

float getFirmwareUpdateProgress(const vov::firmwareUpdate::UpdatingSegmentProgress& progress)
{
    const auto count = progress.componentCount;
    // Guards the divisions below; 0.05 is also where the scale starts.
    if (count <= 0)
        return 0.05f;
    // Index 1 of 3 at 50 percent gives 1/3 + 0.5/3 = 0.5. The casts keep the division out of
    // integers, and the clamp holds an index equal to the count at 1.0.
    const auto x
        = std::clamp(double(progress.componentIndex) / count + double(progress.percent) / 100.0 / count, 0.0, 1.0);
    return float(0.05 + 0.9 * getProgressRange(count).fromNormalToReal(x));
}

juce::RelativeTime getFirmwareUpdateTimeRemaining(const vov::firmwareUpdate::UpdatingSegmentProgress& progress)
{
    if (progress.componentCount != 3)
        return juce::RelativeTime::minutes(0);
    if (progress.componentIndex == 0)
        return juce::RelativeTime::minutes(2);
    // Rounded up to whole minutes: 0 percent gives 2, 50 gives 1, 51 still gives 1, and 100 gives
    // 0.
    if (progress.componentIndex == 1)
        return juce::RelativeTime::minutes(std::ceil(2.0 - 2.0 * double(progress.percent) / 100.0));
    return juce::RelativeTime::minutes(0);
}

float getEstimatedFirmwareUpdateProgress(std::chrono::duration<double> elapsed)
{
    // A negative elapsed time is raised to zero, since a negative base with the exponent 1.5 would
    // give NaN.
    const auto seconds = std::max(0.0f, float(elapsed.count()));
    // Rises quickly and then flattens below 0.95, so an estimate alone does not show completion: 9
    // seconds gives about 0.63.
    return 0.95f * std::pow(std::tanh(seconds / 9.0f), 1.5f);
}

void logFirmwareUpdateMessage(const juce::String& message)
{
    juce::Logger::writeToLog("Firmware update: " + message);
}

void logFirmwareUpdateTriggered(const vov::Device& device, const juce::String& targetVersion)
{
    const auto name = deviceReads::valueOr(device.getProductName(), std::string());
    const auto version = deviceReads::valueOf(device.getFirmwareVersion());
    // An unreadable version is logged as a default-constructed one, so the line is written even
    // when the read fails.
    logFirmwareUpdateMessage(deviceText::toString(name) + " from "
        + korvalund::toString(version ? version->version : utils::Version {}) + " to " + targetVersion);
    logFirmwareUpdateMessage(
        juce::String("Current MSD mode status: ") + (deviceReads::valueOr(device.getMsdMode(), false) ? "on" : "off"));
}

void logFirmwareUpdateProgress(const vov::firmwareUpdate::Status& status)
{
    logFirmwareUpdateMessage(describe(status));
}

} // namespace tamberly
