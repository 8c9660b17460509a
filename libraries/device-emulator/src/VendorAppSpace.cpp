#include "deviceemulator/VendorAppSpace.h"

#include "pal/DcpProtocol.h"
#include "pal/LittleEndian.h"

#include <algorithm>
#include <stdexcept>

namespace deviceemulator
{

namespace
{
namespace le = Pal::littleEndian;

constexpr std::size_t maxRead = 1024;
constexpr std::size_t writeHeader = 8;
constexpr std::size_t maxWrite = 1016;

bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t size) noexcept
{
    return offset <= size && count <= size - offset;
}

Reply status(std::uint32_t code)
{
    return Reply { code, {}, true };
}
} // namespace

AppSpaceMemory::AppSpaceMemory(DeviceEmulator& emulator, AppSpaceLayout layout)
    : emulator(emulator)
    , layout(std::move(layout))
    , memory(this->layout.size, 0)
{
}

std::vector<std::uint8_t> AppSpaceMemory::bytes() const
{
    std::lock_guard lock(mutex);
    return memory;
}

std::vector<std::uint8_t> AppSpaceMemory::read(std::size_t offset, std::size_t size) const
{
    std::lock_guard lock(mutex);
    if (! fits(offset, size, memory.size()))
        throw std::out_of_range("read beyond the app space");
    return { memory.begin() + static_cast<std::ptrdiff_t>(offset),
        memory.begin() + static_cast<std::ptrdiff_t>(offset + size) };
}

void AppSpaceMemory::writeFromDevice(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    std::uint32_t bits = 0;
    {
        std::lock_guard lock(mutex);
        bits = writeLocked(offset, bytes);
    }
    if (bits != 0)
        emulator.raiseNotification(bits);
}

void AppSpaceMemory::writeSilently(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    std::lock_guard lock(mutex);
    writeLocked(offset, bytes);
}

std::uint32_t AppSpaceMemory::writeLocked(std::size_t offset, std::span<const std::uint8_t> bytes)
{
    if (! fits(offset, bytes.size(), memory.size()))
        throw std::out_of_range("write beyond the app space");
    std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(offset));
    std::uint32_t bits = 0;
    for (const auto& region : layout.regions)
        if (offset < std::size_t { region.offset } + region.size && region.offset < offset + bytes.size())
            bits |= region.notifyClient;
    return bits;
}

std::vector<std::uint32_t> AppSpaceMemory::getReceivedNotifications() const
{
    std::lock_guard lock(mutex);
    return receivedNotifications;
}

void AppSpaceMemory::clearReceivedNotifications()
{
    std::lock_guard lock(mutex);
    receivedNotifications.clear();
}

Reply AppSpaceMemory::read(const Request& request)
{
    if (request.data.size() < 8)
        return status(deviceStatus::badRequest);
    const auto offset = le::read<std::uint32_t>(request.data.data());
    const auto count = le::read<std::uint32_t>(request.data.data() + 4);
    if (count > maxRead)
        return status(deviceStatus::badRequest);
    std::lock_guard lock(mutex);
    if (! fits(offset, count, memory.size()))
        return status(deviceStatus::outOfRange);
    return Reply { deviceStatus::success,
        { memory.begin() + offset, memory.begin() + static_cast<std::ptrdiff_t>(offset + count) }, true };
}

Reply AppSpaceMemory::write(const Request& request)
{
    if (request.data.size() < writeHeader)
        return status(deviceStatus::badRequest);
    const auto offset = le::read<std::uint32_t>(request.data.data());
    const auto count = le::read<std::uint32_t>(request.data.data() + 4);
    if (count > maxWrite || request.data.size() != writeHeader + count)
        return status(deviceStatus::badRequest);
    std::lock_guard lock(mutex);
    if (! fits(offset, count, memory.size()))
        return status(deviceStatus::outOfRange);
    writeLocked(offset, request.data.subspan(writeHeader));
    return Reply {};
}

Reply AppSpaceMemory::notify(const Request& request)
{
    if (request.data.size() != 4)
        return status(deviceStatus::badRequest);
    const auto id = le::read<std::uint32_t>(request.data.data());
    std::uint32_t bits = 0;
    {
        std::lock_guard lock(mutex);
        receivedNotifications.push_back(id);
        for (const auto& region : layout.regions)
            if (region.notifyDevice == id && region.parameterBufferElementSize > 0)
                bits |= applyParameterBuffer(region);
    }
    // Delivered once this exchange has completed.
    if (bits != 0)
        emulator.raiseNotification(bits);
    return Reply {};
}

std::uint32_t AppSpaceMemory::applyParameterBuffer(const AppSpaceRegion& region)
{
    if (! layout.parameterBuffer)
        return 0;
    const auto& buffer = *layout.parameterBuffer;
    if (! fits(buffer.indexOffset, 4, memory.size()) || ! fits(buffer.valueOffset, buffer.valueSize, memory.size()))
        return 0;
    const auto position = static_cast<std::int32_t>(le::read<std::uint32_t>(memory.data() + buffer.indexOffset));
    const auto elementSize = region.parameterBufferElementSize;
    if (position < 0 || std::uint64_t(position) >= region.size / elementSize)
        return 0;
    // Little-endian: the element takes the low bytes of the value, zero-extended.
    std::vector<std::uint8_t> element(elementSize, 0);
    std::copy_n(memory.begin() + buffer.valueOffset, std::min(elementSize, buffer.valueSize), element.begin());
    return writeLocked(region.offset + std::size_t(position) * elementSize, element);
}

std::shared_ptr<AppSpaceMemory> serveAppSpace(DeviceEmulator& emulator, AppSpaceLayout layout)
{
    auto memory = std::make_shared<AppSpaceMemory>(emulator, std::move(layout));
    const auto vendor = Pal::dcp::category::vendor;
    emulator.setCommandHandler(vendor, appSpaceRead, [memory](const Request& r) { return memory->read(r); });
    emulator.setCommandHandler(vendor, appSpaceWrite, [memory](const Request& r) { return memory->write(r); });
    emulator.setCommandHandler(vendor, appSpaceNotify, [memory](const Request& r) { return memory->notify(r); });
    return memory;
}

} // namespace deviceemulator
