#include "kdp/NvmSegmentFacade.h"

#include <fmt/format.h>

#include <limits>

namespace kdp
{

utils::Result<std::uint32_t> getSegmentIndex(const Pal::Device& device, const std::string& name)
{
    const auto index = device.getSegmentIndex(name);
    if (index == Pal::Device::noSegment)
        return utils::unexpected(utils::error("invalid segment index"));
    return index;
}

utils::Result<void> updateNvmSegment(Pal::Device& device, const std::vector<std::byte>& data, const std::string& name)
{
    const auto index = getSegmentIndex(device, name);
    if (! index)
        return utils::unexpected(index.error());
    try
    {
        device.eraseNvmSegment(*index);
    }
    catch (const std::exception& e)
    {
        return utils::unexpected(utils::error(fmt::format("failed to erase segment: {}", e.what())));
    }
    try
    {
        device.programNvmSegment(
            *index, reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size()), false);
    }
    catch (const std::exception& e)
    {
        return utils::unexpected(utils::error(fmt::format("failed to program segment: {}", e.what())));
    }
    return {};
}

utils::Result<std::vector<std::byte>> downloadNvmSegment(
    Pal::Device& device, const std::string& name, std::optional<std::size_t> limit)
{
    std::vector<std::uint8_t> bytes;
    try
    {
        const auto index = getSegmentIndex(device, name);
        if (! index)
            return utils::unexpected(index.error());
        // A limit beyond what the device can be asked for is beyond the segment: read it all.
        const auto length = limit.value_or(0) <= std::numeric_limits<std::uint32_t>::max()
            ? static_cast<std::uint32_t>(limit.value_or(0))
            : 0;
        device.downloadNvm(bytes, *index, length);
    }
    catch (...)
    {
        return utils::unexpected(utils::error("failed to download segment"));
    }
    if (bytes.empty())
        return utils::unexpected(utils::error("download failed, received zero bytes"));
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
    return std::vector<std::byte>(first, first + bytes.size());
}

utils::Result<void> eraseNvmSegment(Pal::Device& device, const std::string& name)
{
    try
    {
        const auto index = getSegmentIndex(device, name);
        if (! index)
            return utils::unexpected(index.error());
        device.eraseNvmSegment(*index);
    }
    catch (...)
    {
        return utils::unexpected(utils::error("failed to erase segment"));
    }
    return {};
}

NvmSegmentFacade::NvmSegmentFacade(Pal::Device& device, std::string name)
    : device(device)
    , name(std::move(name))
{
}

NvmSegmentFacade NvmSegmentFacade::appUpgrade(Pal::Device& device)
{
    return { device, "App_Upgrade" };
}

NvmSegmentFacade NvmSegmentFacade::appSettings(Pal::Device& device)
{
    return { device, "App_Settings" };
}

NvmSegmentFacade NvmSegmentFacade::appEnv(Pal::Device& device)
{
    return { device, "App_Env" };
}

utils::Result<void> NvmSegmentFacade::update(const std::vector<std::byte>& data)
{
    return updateNvmSegment(device, data, name);
}

utils::Result<std::vector<std::byte>> NvmSegmentFacade::download()
{
    return downloadNvmSegment(device, name, std::nullopt);
}

utils::Result<std::vector<std::byte>> NvmSegmentFacade::downloadPartial(std::size_t limit)
{
    return downloadNvmSegment(device, name, limit);
}

utils::Result<void> NvmSegmentFacade::erase()
{
    return eraseNvmSegment(device, name);
}

utils::Result<bool> NvmSegmentFacade::isEncrypted() const
{
    return utils::unexpected(utils::error("PAL does not support querying segment attributes"));
}

} // namespace kdp
