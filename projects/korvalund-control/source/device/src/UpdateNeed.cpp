#include "device/UpdateNeed.h"

#include "device/Firmware.h"

#include "DeviceReads.h"

#include "model/FirmwareUpdateStatus.h"
#include "model/ProductName.h"

#include <korvalund/platform/CommandLine.h>
#include <korvalund/platform/VersionConversions.h>

#include <array>

namespace tamberly
{

namespace
{

using Handler = FirmwareUpdate::Handler;

constexpr unsigned firstHandledProduct = 0x4E01;

// Indexed by product identifier minus 0x4E01.
constexpr std::array<std::optional<Handler>, 30> handlers { {
    Handler::app, std::nullopt, Handler::app, Handler::app, std::nullopt, Handler::app, // 0x4E01..06
    Handler::app, Handler::app, std::nullopt, Handler::app, Handler::app, Handler::app, // 0x4E07..0C
    std::nullopt, std::nullopt, std::nullopt, Handler::app, Handler::app, Handler::app, // 0x4E0D..12
    Handler::app, Handler::app, Handler::app, std::nullopt, std::nullopt, Handler::app, // 0x4E13..18
    Handler::app, Handler::app, Handler::vov, Handler::vov, Handler::vov, Handler::vov, // 0x4E19..1E
} };

// A plain search in the whole command line: "--force-firmware-update=" with any value counts.
bool commandLineContains(const char* option)
{
    return korvalund::getCommandLineParameters().joinIntoString(" ").contains(option);
}

vov::FirmwareVersion targetVersionOf(const Firmware& firmware)
{
    return { vov::FirmwareAppType::unspecified, korvalund::fromString<utils::Version>(firmware.version) };
}

// The comparison of the device's version with the one on offer; nothing when they cannot be compared.
std::optional<std::strong_ordering> compareWithOffer(const vov::FirmwareVersion& device, const Firmware& firmware)
{
    const auto order = device.compare(targetVersionOf(firmware));
    if (! order)
        return std::nullopt;
    return *order;
}

} // namespace

std::optional<FirmwareUpdate::Handler> getFirmwareUpdateHandler(const unsigned int& productId)
{
    const auto index = productId - firstHandledProduct;
    if (index >= handlers.size())
        return std::nullopt;
    return handlers[index];
}

bool needsFirmwareUpdate(const vov::Device& device, FirmwareUpdate::Handler handler)
{
    if (commandLineContains("--bypass-firmware-updates"))
        return false;
    if (commandLineContains("--force-firmware-update"))
        return true;

    // All three are asked before any answer is looked at.
    const auto productIdResult = device.getProductId();
    const auto versionResult = device.getFirmwareVersion();
    const auto msdModeResult = device.getMsdMode();
    const auto productId = deviceReads::valueOf(productIdResult);
    const auto version = deviceReads::valueOf(versionResult);
    const auto msdMode = deviceReads::valueOf(msdModeResult);
    if (! productId || ! version || ! msdMode)
        return false;

    const auto firmware = findFirmware(*productId);
    if (! firmware)
        return false;
    const auto order = compareWithOffer(*version, *firmware);
    const bool upToDate = order && *order != std::strong_ordering::less;
    if (isUpdateCompatible(device, *firmware, handler) && (! upToDate || *msdMode))
        return true;
    return deviceReads::valueOf(device.getDeviceState()) == vov::DeviceState::error;
}

bool needsAppUpdate(const vov::Device& device)
{
    if (commandLineContains("--force-firmware-update") || commandLineContains("--bypass-firmware-updates"))
        return false;
    const auto productId = deviceReads::valueOf(device.getProductId());
    if (! productId)
        return false;
    const auto version = deviceReads::valueOf(device.getFirmwareVersion());
    if (! version)
        return false;
    const auto firmware = findFirmware(*productId);
    if (! firmware)
        return false;
    const auto order = compareWithOffer(*version, *firmware);
    return order && *order == std::strong_ordering::greater;
}

void makeFirmwareUpdateAvailable(Model& model)
{
    const auto serial = model.getDeviceSerialNumber();
    const auto productId = model.getProductId();
    if (! serial || ! productId)
        return;
    const auto firmware = findFirmware(*productId);
    const auto handler = getFirmwareUpdateHandler(*productId);
    if (! firmware || ! handler)
        return;

    FirmwareUpdate record;
    record.serialNumber = *serial;
    record.productName = model.getProductName().value_or(ProductName {}).full();
    record.targetFirmwareVersion = firmware->version;
    record.shouldTurnOffMsdMode = model.getDeviceIsInMsdMode().value_or(false);
    record.handler = *handler;
    model.setFirmwareUpdate(record);
    model.setFirmwareUpdateStatus(firmwareUpdate::Available {});
}

} // namespace tamberly
