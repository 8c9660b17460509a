#pragma once

// A firmware bundle: a ZIP archive, received from outside, that holds "manifest.json" and the
// images it lists. Reading one checks every listed image's size and SHA-256 against the
// manifest, so that nothing unchecked can reach a device. Entry names are data: nothing is
// ever written to disk.
//
// The manifest:
//   { "components": [ { "name": "App",              the component's name, shown in progress
//                       "segment": "App_Upgrade",   the device segment the image is written to
//                       "file": "app.bin",          the archive entry holding the image
//                       "size": 1234,               the image's size in bytes
//                       "sha256": "<64 hex digits>",
//                       "conditions": { "productId": "0x4E1D" } } ] }
// "conditions" is optional; its values are texts that a device property must equal.

#include "vov/Firmware.h"
#include "vov/FirmwareUpdaterStatus.h"

#include "utils/Error.h"
#include "utils/Expected.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace vov::firmwareUpdate
{

struct BundleComponent
{
    std::string name;
    FirmwareSegment segment;
    Conditions conditions;
    std::vector<std::byte> image;
};

struct Bundle
{
    // At least one; in the order the manifest lists them, which is the order they are written.
    std::vector<BundleComponent> components;

    static utils::expected<Bundle, utils::Error> deserialise(std::span<const std::byte> bytes);
};

// The conditions as "{} == {}" items joined by ", ".
std::string describeConditions(const Conditions& conditions);

} // namespace vov::firmwareUpdate
