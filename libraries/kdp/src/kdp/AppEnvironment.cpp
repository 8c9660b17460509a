#include "kdp/AppEnvironment.h"

#include "kdp/NvmSegmentFacade.h"
#include "kdp/PalDeviceProxy.h"
#include "utils/Log.h"

#include <fmt/format.h>

namespace kdp
{
namespace
{

// "serial_str=" and 64 characters of value.
constexpr std::size_t serialHeadLength = 75;

struct StoredVariables
{
    EnvironmentVariables variables;
    std::size_t segmentSize = 0;
};

utils::Result<StoredVariables> readVariables(Pal::Device& device)
{
    auto bytes = NvmSegmentFacade::appEnv(device).download();
    if (! bytes)
        return utils::unexpected(bytes.error());
    return StoredVariables { EnvironmentVariables::deserialise(*bytes), bytes->size() };
}

utils::Result<void> writeVariables(Pal::Device& device, const StoredVariables& stored)
{
    const auto bytes = stored.variables.serialise();
    // Checked before the erase: a rewrite that cannot fit would leave the segment erased.
    if (bytes.size() > stored.segmentSize)
        return utils::unexpected(utils::error(fmt::format(
            "environment variables need {} bytes, more than the {} of App_Env", bytes.size(), stored.segmentSize)));
    return NvmSegmentFacade::appEnv(device).update(bytes);
}

} // namespace

utils::Result<std::optional<std::string>> AppEnvironment::get(const std::string& key) const
{
    return readVariables(device).transform([&](const StoredVariables& stored) { return stored.variables.get(key); });
}

utils::Result<std::map<std::string, std::string>> AppEnvironment::getAll() const
{
    return readVariables(device).transform([](const StoredVariables& stored) { return stored.variables.getAll(); });
}

utils::Result<void> AppEnvironment::set(const std::string& key, const std::string& value)
{
    auto stored = readVariables(device);
    if (! stored)
        return utils::unexpected(stored.error());
    if (auto changed = stored->variables.set(key, value); ! changed)
        return changed;
    return writeVariables(device, *stored);
}

utils::Result<void> AppEnvironment::remove(const std::string& key)
{
    auto stored = readVariables(device);
    if (! stored)
        return utils::unexpected(stored.error());
    stored->variables.clear(key);
    return writeVariables(device, *stored);
}

utils::Result<std::string> getSerialString(Pal::Device& device)
{
    const auto head = NvmSegmentFacade::appEnv(device).downloadPartial(serialHeadLength);
    if (! head)
        return utils::unexpected(head.error());
    if (auto serial = EnvironmentVariables::deserialise(*head).get("serial_str"))
        return *serial;
    utils::log::warning("kdp", "serial string not found in App_Env, falling back to PAL implementation");
    return CheckedDevice(device).getSerialNumber();
}

} // namespace kdp
