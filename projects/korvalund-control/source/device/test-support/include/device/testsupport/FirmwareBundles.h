#pragma once

// A carried bundle for the device layer's updater, as a release packs it: one application image
// for the upgrade segment, for one product.

#include "device/Firmware.h"

#include "utils/Bytes.h"
#include "utils/Digest.h"
#include "utils/Zip.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace mediationkit
{

// `productId` as the bundle's conditions write it ("0x4E1D").
inline tamberly::Firmware makeFirmwareBundle(const char* productId, const char* version)
{
    std::vector<std::byte> image(64, std::byte { 7 });
    const nlohmann::json manifest = { { "components",
        nlohmann::json::array({ { { "name", "App" }, { "segment", "App_Upgrade" }, { "file", "app.bin" },
            { "size", image.size() }, { "sha256", utils::toHexString(utils::sha256(image)) },
            { "conditions", { { "productId", productId } } } } }) } };
    const auto text = manifest.dump();
    utils::ZipContents files;
    files.emplace("manifest.json",
        std::vector<std::byte>(reinterpret_cast<const std::byte*>(text.data()),
            reinterpret_cast<const std::byte*>(text.data() + text.size())));
    files.emplace("app.bin", image);
    const auto archive = utils::writeZip(files).value();
    tamberly::Firmware firmware;
    firmware.data.append(archive.data(), archive.size());
    firmware.version = version;
    return firmware;
}

} // namespace mediationkit
