#include "device/Firmware.h"

#include "DeviceReads.h"

#include "vov/FirmwareUpdater.h"

#include <korvalund/platform/CommandLine.h>

#include <map>
#include <mutex>
#include <regex>

namespace tamberly
{

namespace
{

const juce::String customFirmwareOption { "--custom-firmware=" };
const juce::String forceFirmwareUpdateOption { "--force-firmware-update" };

struct CarriedFirmware
{
    std::mutex mutex;
    std::map<unsigned, Firmware> images;
};

CarriedFirmware& carried()
{
    static CarriedFirmware instance;
    return instance;
}

juce::String versionFromFileName(const juce::String& name)
{
    static const std::regex fourNumbers { R"((\d+)\.(\d+)\.(\d+)\.(\d+))" };
    std::smatch match;
    const auto text = name.toStdString();
    if (! std::regex_search(text, match, fourNumbers))
        return "0.0.0.0";
    return juce::String(match.str(0));
}

} // namespace

std::vector<std::byte> Firmware::getDataAsByteVector() const
{
    const auto* bytes = static_cast<const std::byte*>(data.getData());
    return { bytes, bytes + data.getSize() };
}

std::optional<FactoryDefaultBehaviour> getFactoryDefaultBehaviour(const juce::StringArray& commandLine)
{
    for (const auto& argument : commandLine)
    {
        if (! argument.startsWith(forceFirmwareUpdateOption))
            continue;
        const auto value = argument.fromFirstOccurrenceOf("=", false, false);
        if (value == "defaultsDestructive")
            return FactoryDefaultBehaviour::defaultsDestructive;
        if (value == "defaultsNonDestructive")
            return FactoryDefaultBehaviour::defaultsNonDestructive;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Firmware> getCustomFirmwareFromCmdLineArgs(unsigned productId)
{
    for (const auto& argument : korvalund::getCommandLineParameters())
    {
        if (! argument.startsWith(customFirmwareOption))
            continue;
        const auto path = argument.fromFirstOccurrenceOf(customFirmwareOption, false, false);
        if (! juce::File::isAbsolutePath(path))
            return std::nullopt;
        const juce::File file(path);
        Firmware firmware;
        if (! file.existsAsFile() || ! file.loadFileAsData(firmware.data) || firmware.data.isEmpty())
            return std::nullopt;
        firmware.version = versionFromFileName(file.getFileName());
        firmware.productId = productId;
        return firmware;
    }
    return std::nullopt;
}

std::optional<Firmware> bundledFirmware::findFirmware(unsigned productId)
{
    auto& store = carried();
    const std::lock_guard lock(store.mutex);
    const auto found = store.images.find(productId);
    if (found == store.images.end())
        return std::nullopt;
    auto firmware = found->second;
    if (! firmware.productId)
        firmware.productId = productId;
    return firmware;
}

bundledFirmware::ScopedFirmware::ScopedFirmware(unsigned productId, Firmware firmware)
    : productId(productId)
{
    auto& store = carried();
    const std::lock_guard lock(store.mutex);
    if (const auto found = store.images.find(productId); found != store.images.end())
        previous = found->second;
    store.images[productId] = std::move(firmware);
}

bundledFirmware::ScopedFirmware::~ScopedFirmware()
{
    auto& store = carried();
    const std::lock_guard lock(store.mutex);
    if (previous)
        store.images[productId] = std::move(*previous);
    else
        store.images.erase(productId);
}

std::optional<Firmware> findFirmware(unsigned productId)
{
    if (auto custom = getCustomFirmwareFromCmdLineArgs(productId))
        return custom;
    return bundledFirmware::findFirmware(productId);
}

bool isUpdateCompatible(const vov::Device& device, const Firmware& firmware, FirmwareUpdate::Handler handler)
{
    const auto productId = deviceReads::valueOf(device.getProductId());
    if (firmware.data.isEmpty() || ! productId)
        return false;
    if (handler == FirmwareUpdate::Handler::vov)
    {
        const auto bundle = vov::firmwareUpdate::Bundle::deserialise(firmware.getDataAsByteVector());
        if (! bundle)
            return false;
        const auto fitting = vov::firmwareUpdate::findFittingComponents(device, *bundle);
        return fitting && ! fitting->empty();
    }
    if (firmware.productId != *productId)
        return false;
    return deviceReads::valueOf(device.getFirmwareIsEncrypted(appUpgradeSegment)).has_value();
}

} // namespace tamberly
