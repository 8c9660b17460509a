#pragma once

// The firmware the application offers a device: a file named on the command line, else an image
// the application carries. The maker's images are not part of this program: the carried set is
// empty unless a test registers images through the seam below.

#include "model/FirmwareUpdate.h"

#include "vov/Device.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace tamberly
{

// The device's application-upgrade segment: where a raw image goes, and whose encryption a
// raw image must fit.
inline const vov::FirmwareSegment appUpgradeSegment { "App_Upgrade" };

struct Firmware
{
    std::vector<std::byte> getDataAsByteVector() const;

    juce::MemoryBlock data;
    // Four dot-separated numbers, major.minor.patch.build.
    juce::String version;
    // The product the image was made for; the lookups below fill it in. A raw image names no
    // product itself, so an image without one is written to no device.
    std::optional<unsigned> productId;
};

// What "--force-firmware-update=<BEHAVIOUR>" asks of the device's settings across the update.
enum class FactoryDefaultBehaviour
{
    defaultsDestructive = 0,
    defaultsNonDestructive = 1,
};

// The behaviour named by the first argument that begins "--force-firmware-update"; none for
// another value ("noFactoryDefault"), no value, or no such argument.
std::optional<FactoryDefaultBehaviour> getFactoryDefaultBehaviour(const juce::StringArray& commandLine);

// The file named by "--custom-firmware=<PATH>", offered for any product (its format does not
// name one) and taken as made for the product asked about. Its version is the first four dot-separated numbers in the
// file's name ("x-3.0.9999.0.bin"), else "0.0.0.0". None without the option, or when the file cannot be read or is
// empty.
std::optional<Firmware> getCustomFirmwareFromCmdLineArgs(unsigned productId);

namespace bundledFirmware
{

std::optional<Firmware> findFirmware(unsigned productId);

// Carries an image for a product while it lives; tests only. Any thread; registrations nest.
class ScopedFirmware
{
public:
    ScopedFirmware(unsigned productId, Firmware firmware);
    ~ScopedFirmware();

    ScopedFirmware(const ScopedFirmware&) = delete;
    ScopedFirmware& operator=(const ScopedFirmware&) = delete;

private:
    unsigned productId;
    std::optional<Firmware> previous;
};

} // namespace bundledFirmware

// The custom firmware before the carried one.
std::optional<Firmware> findFirmware(unsigned productId);

// Whether the handler can apply the firmware to the device. A bundle (handler vov) must be
// readable and hold a component whose conditions the device meets; a raw image (handler app)
// must be made for the device's product, whose upgrade segment must answer for its encryption.
// False for an empty image and on any failed read. Waits for the device: never call it on the
// device's own sequencer.
bool isUpdateCompatible(const vov::Device& device, const Firmware& firmware, FirmwareUpdate::Handler handler);

} // namespace tamberly
