#pragma once

// Whether a shown device should get new firmware, or the application should be updated because
// the device's firmware is newer than the one on offer; and the offer written to the model.
// The command line is read afresh on each call; the device reads wait for its sequencer.

#include "model/FirmwareUpdate.h"
#include "model/Model.h"

#include "vov/Device.h"

#include <optional>

namespace tamberly
{

// Which update path serves the product; none for products no path serves.
std::optional<FirmwareUpdate::Handler> getFirmwareUpdateHandler(const unsigned int& productId);

// "--bypass-firmware-updates" says no and "--force-firmware-update" yes without asking the
// device. A device in its error state is offered new firmware whatever its version.
bool needsFirmwareUpdate(const vov::Device& device, FirmwareUpdate::Handler handler);
bool needsAppUpdate(const vov::Device& device);

// Offers the firmware on offer to the shown device through the model's update record.
void makeFirmwareUpdateAvailable(Model& model);

} // namespace tamberly
