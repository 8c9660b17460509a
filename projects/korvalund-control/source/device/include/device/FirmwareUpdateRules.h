#pragma once

// The numbers and choices of a firmware update that need no mediator: whether the device's
// settings survive it, the progress and time remaining shown for it, and its log lines.

#include "vov/Device.h"
#include "vov/FirmwareUpdaterStatus.h"

#include <juce_core/juce_core.h>

#include <chrono>

namespace tamberly
{

// The single-processor fourth generation keeps its settings across an update only from this
// factory firmware's patch number on.
inline constexpr int latestFactoryFirmwarePatch = 2108;

// Whether the update leaves the device's settings for the application to write back, so that
// they are cached at the trigger: "--force-firmware-update=" with a factory-default behaviour
// decides alone; a device in mass-storage mode loses them; the products with a known factory
// firmware keep them only on later firmware. Waits for the device.
bool shouldPersistStateAfterFactoryDefault(const vov::Device& device, const juce::StringArray& commandLine);

// The bar of a bundle update, between 0.05 and 0.95, from the updater's report of one component.
float getFirmwareUpdateProgress(const vov::firmwareUpdate::UpdatingSegmentProgress& progress);
juce::RelativeTime getFirmwareUpdateTimeRemaining(const vov::firmwareUpdate::UpdatingSegmentProgress& progress);

// The bar of an update that reports no progress of its own, `elapsed` after its start: it
// approaches 0.95 and never completes before the outcome does.
float getEstimatedFirmwareUpdateProgress(std::chrono::duration<double> elapsed);

// Writes "Firmware update: " and the message to the application's log.
void logFirmwareUpdateMessage(const juce::String& message);
// The device's product name and firmware version, the target and the mass-storage mode.
void logFirmwareUpdateTriggered(const vov::Device& device, const juce::String& targetVersion);
void logFirmwareUpdateProgress(const vov::firmwareUpdate::Status& status);

} // namespace tamberly
