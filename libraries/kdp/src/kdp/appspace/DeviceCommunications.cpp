#include "kdp/appspace/DeviceCommunications.h"

#include "pal/Device.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <stdexcept>

namespace kdp::appspace
{

namespace
{

void writeU32(std::byte* destination, std::uint64_t value) noexcept
{
    for (int i = 0; i < 4; ++i)
        destination[i] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
}

utils::Error statusError(std::string_view what, std::uint32_t status)
{
    return utils::error(fmt::format("App space {} failed with DCP status {:#x}", what, status));
}

SetSettings makeSetSettings(std::uint64_t offset, std::span<const std::byte> bytes) noexcept
{
    SetSettings settings;
    const auto count = std::min(bytes.size(), maxWriteSize);
    writeU32(settings.record.data(), offset);
    writeU32(settings.record.data() + 4, count);
    std::copy_n(bytes.begin(), count, settings.record.begin() + setSettingsHeaderSize);
    settings.size = setSettingsHeaderSize + count;
    return settings;
}

bool isAddressable(const AppSpaceRange& range) noexcept
{
    return range.min <= range.max && range.max <= appSpaceAddressLimit;
}

} // namespace

std::array<std::byte, 8> createGetSettings(const AppSpaceRange& range)
{
    std::array<std::byte, 8> request {};
    writeU32(request.data(), range.min);
    writeU32(request.data() + 4, range.size());
    return request;
}

SetSettings createSetSettings(const Slice& slice)
{
    return makeSetSettings(slice.offset, slice.bytes);
}

std::vector<AppSpaceRange> chunkRange(const AppSpaceRange& range, unsigned long chunkSize)
{
    std::vector<AppSpaceRange> chunks;
    // A chunk size of 0 would never advance; it is taken as 1.
    chunkSize = std::max(chunkSize, 1UL);
    auto begin = range.min;
    while (true)
    {
        const auto end = begin + std::min(chunkSize, range.max > begin ? range.max - begin : 0UL);
        chunks.push_back({ begin, end });
        if (end >= range.max)
            break;
        begin = end;
    }
    return chunks;
}

utils::Result<Slice> DeviceCommunications::getAppSpaceSlice(const AppSpaceRange& range) const
{
    if (! isAddressable(range))
        return utils::unexpected(
            utils::error(fmt::format("App space bytes [{}, {}) cannot be addressed", range.min, range.max)));

    Slice slice { range.min, std::vector<std::byte>(range.size()) };
    for (const auto& chunk : chunkRange(range, maxReadSize))
    {
        const auto request = createGetSettings(chunk);
        auto* destination = slice.bytes.data() + (chunk.min - range.min);
        std::size_t received = chunk.size();
        const auto status = device.vendorDcpCommand(
            appSpaceCategory, appSpaceCommand::read, request.data(), request.size(), destination, &received);
        if (status != 0)
            return utils::unexpected(statusError(fmt::format("read of bytes [{}, {})", chunk.min, chunk.max), status));
        // Bytes that did not arrive are unknown, not zero.
        if (received < chunk.size())
            return utils::unexpected(
                utils::error(fmt::format("App space read of bytes [{}, {}) returned {} of {} bytes", chunk.min,
                    chunk.max, received, chunk.size())));
    }
    return slice;
}

utils::Result<void> DeviceCommunications::setAppSpaceSlice(const Slice& slice)
{
    if (! isAddressable(slice.range()))
        return utils::unexpected(utils::error(
            fmt::format("App space bytes [{}, {}) cannot be addressed", slice.offset, slice.offset + slice.size())));

    std::size_t written = 0;
    do
    {
        const auto count = std::min(slice.bytes.size() - written, maxWriteSize);
        const auto offset = slice.offset + written;
        const auto request = makeSetSettings(offset, std::span(slice.bytes).subspan(written, count));
        const auto status = device.vendorDcpCommand(
            appSpaceCategory, appSpaceCommand::write, request.record.data(), request.size, nullptr, nullptr);
        if (status != 0)
            return utils::unexpected(
                statusError(fmt::format("write of bytes [{}, {})", offset, offset + count), status));
        written += count;
    } while (written < slice.bytes.size());
    return {};
}

utils::Result<void> DeviceCommunications::notifyDevice(NotificationToDevice id)
{
    if (id.value == 0)
        return {};
    std::array<std::byte, 4> request {};
    writeU32(request.data(), id.value);
    const auto status = device.vendorDcpCommand(
        appSpaceCategory, appSpaceCommand::notify, request.data(), request.size(), nullptr, nullptr);
    if (status != 0)
        return utils::unexpected(statusError(fmt::format("notification {}", id.value), status));
    return {};
}

} // namespace kdp::appspace
