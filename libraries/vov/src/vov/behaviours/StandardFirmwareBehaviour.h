#pragma once

// The firmware records of the standard devices and of devices with an ESP32 co-processor, and
// the factory-defaults restore. Nothing here keeps device state: every answer is read when asked.
//
// Owned by the device's task sequencer thread, like the context they run against.

#include "vov/Firmware.h"
#include "vov/Result.h"
#include "vov/behaviours/BehaviourHolders.h"
#include "vov/behaviours/Context.h"
#include "vov/behaviours/FirmwareBehaviour.h"

#include "utils/Version.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Pal
{
class Device;
}

namespace kdp
{
class Esp32FirmwareUpdater;
}

namespace vov::kdp
{

namespace StandardFirmwareBehaviour
{
// "App_Upgrade" and "App_Gold" from "bootAndJTAGMode", "App_Disk" never.
Result<bool> isFirmwareEncrypted(const Context& context, const FirmwareSegment& segment);
// "versionMajor", "versionMinor", "versionStageRelease" (the patch) and "versionBuildNr".
Result<utils::Version> getFirmwareVersion(const Context& context);
// Minor number 1 or 2 is that type, any other type 0.
Result<FirmwareAppType> getFirmwareAppType(const utils::Version& version);
// Only "App_Upgrade", and only while no other application type runs.
Result<FirmwareSegmentVersion> getFirmwareSegmentVersion(const Context& context, const FirmwareSegment& segment);
Result<std::vector<FirmwareSegment>> getFirmwareSegments(const Context& context);
Result<FirmwareBehaviour::Image> downloadFirmwareSegment(const Context& context, const FirmwareSegment& segment);
// Reports 0 of n, then n of n and success, or the failure, to the context's listener.
Result<void> updateFirmwareSegment(
    Context& context, const FirmwareSegment& segment, const FirmwareBehaviour::Image& image);
} // namespace StandardFirmwareBehaviour

// "ESP32" is the co-processor's; every other segment is the standard one's.
namespace DeviceWithEsp32FirmwareBehaviour
{
Result<bool> isFirmwareEncrypted(const Context& context, const FirmwareSegment& segment);
Result<FirmwareSegmentVersion> getFirmwareSegmentVersion(const Context& context, const FirmwareSegment& segment);
// The device's segments, then "ESP32".
Result<std::vector<FirmwareSegment>> getFirmwareSegments(const Context& context);
// "ESP32" goes to the updater, which reports for itself.
Result<void> updateFirmwareSegment(Context& context, const FirmwareSegment& segment,
    const FirmwareBehaviour::Image& image, ::kdp::Esp32FirmwareUpdater& updater);
} // namespace DeviceWithEsp32FirmwareBehaviour

FirmwareBehaviour makeStandardFirmwareBehaviour();
// Owns the updater for the record's whole life.
FirmwareBehaviour makeDeviceWithEsp32FirmwareBehaviour(std::unique_ptr<::kdp::Esp32FirmwareUpdater> updater);

// Sets 48000 Hz and clock 41, erases "App_Settings", then sets the standalone mode (when given)
// to false. A refused rate or clock is logged and passed over; a failed erase is the answer, and
// what was set before it stays set. The device must outlive the behaviour.
RestoreFactoryDefaultsBehaviour makeRestoreFactoryDefaultBehaviour(
    Pal::Device& device, std::optional<DevicePropertyBehaviour<bool>> standaloneMode);

// The rate and clock steps of a factory restore. The transport throws when it cannot set them (a
// USB interface whose audio device is missing, a transport without the operation), and neither
// refusal may keep the restore from erasing the settings: each is logged and passed over.
void setFactoryRateAndClock(Pal::Device& device, std::uint32_t sampleRate, std::uint32_t clockSource);

} // namespace vov::kdp
