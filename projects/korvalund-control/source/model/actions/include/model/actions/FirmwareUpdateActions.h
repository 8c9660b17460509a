#pragma once

// The device firmware update: its start, the updater's reports and the end pages.

#include "model/actions/ActionDeclaration.h"

#include "vov/FirmwareUpdaterStatus.h"

#include <juce_core/juce_core.h>

#define TAMBERLY_FIRMWARE_UPDATE_ACTIONS(X)                                                                            \
    /* Ignored unless the shown device has this serial number. */                                                      \
    X(TriggerFirmwareUpdate, (juce::String, serialNumber))                                                             \
    X(ReportVovFirmwareUpdateStatus, (vov::firmwareUpdate::Status, status))                                            \
    X(DismissDeviceFirmwareUpdatePage)

namespace tamberly::actions
{
TAMBERLY_FIRMWARE_UPDATE_ACTIONS(TAMBERLY_DECLARE_ACTION)
} // namespace tamberly::actions
