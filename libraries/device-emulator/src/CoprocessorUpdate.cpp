/*
 * Plays the receiving end of a coprocessor firmware transfer that the device steers. The host
 * announces an image with its size, block size and MD5; from then on the device asks for blocks
 * through its app space, and each block that arrives triggers the next request. The transfer ends
 * with a finish or an error state. One mutex guards the progress, and it stays held while the app
 * space is written.
 */
#include "deviceemulator/CoprocessorUpdate.h"

#include "utils/Digest.h"

#include <array>
#include <cstring>

namespace deviceemulator
{

namespace
{
// Widening each byte before the shift matters: a top byte of 0x80 or more would overflow a signed
// int.
std::uint32_t readU32(const std::uint8_t* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}
} // namespace

CoprocessorUpdate::CoprocessorUpdate(std::shared_ptr<AppSpaceMemory> memory, CoprocessorRequestLayout layout)
    : memory(std::move(memory))
    , layout(layout)
{
}

std::optional<std::uint32_t> CoprocessorUpdate::announcedSize() const
{
    std::lock_guard lock(mutex);
    return size;
}

std::vector<std::uint8_t> CoprocessorUpdate::received() const
{
    std::lock_guard lock(mutex);
    return image;
}

void CoprocessorUpdate::askBeyondTheImage()
{
    std::lock_guard lock(mutex);
    beyond = true;
}

void CoprocessorUpdate::failAtBlock(std::uint32_t block)
{
    std::lock_guard lock(mutex);
    failingBlock = block;
}

Reply CoprocessorUpdate::announce(const Request& request)
{
    std::lock_guard lock(mutex);
    // Four bytes of size, four of block size, sixteen of MD5.
    if (request.data.size() != 24)
        return { deviceStatus::badRequest, {} };
    size = readU32(request.data.data());
    blockSize = readU32(request.data.data() + 4);
    md5.assign(request.data.begin() + 8, request.data.end());
    image.clear();
    nextBlock = 0;
    if (blockSize == 0)
        return { deviceStatus::badRequest, {} };
    // Rounding up gives the first number past the end: 1000 bytes in blocks of 256 make blocks 0
    // to 3, so the device asks for 4.
    if (beyond)
        ask(layout.nextBlock, (*size + blockSize - 1) / blockSize);
    else if (failingBlock == 0u)
        ask(layout.error, 0);
    else
        ask(layout.nextBlock, 0);
    return {};
}

Reply CoprocessorUpdate::block(const Request& request)
{
    std::lock_guard lock(mutex);
    if (! size)
        return { deviceStatus::badRequest, {} };
    // Blocks are appended in order of arrival.
    image.insert(image.end(), request.data.begin(), request.data.end());
    ++nextBlock;
    if (image.size() >= *size)
    {
        const auto digest = utils::md5(std::as_bytes(std::span(image)));
        // The size is compared as well, since the last block may overshoot the announced size.
        const bool intact = image.size() == *size && std::memcmp(digest.bytes.data(), md5.data(), md5.size()) == 0;
        ask(intact ? layout.finish : layout.error, nextBlock);
    }
    else if (failingBlock == nextBlock)
        ask(layout.error, nextBlock);
    else
        ask(layout.nextBlock, nextBlock);
    return {};
}

// Called with the mutex held.
void CoprocessorUpdate::ask(std::uint8_t state, std::uint32_t block)
{
    const std::array<std::uint8_t, 4> number { std::uint8_t(block), std::uint8_t(block >> 8), std::uint8_t(block >> 16),
        std::uint8_t(block >> 24) };
    // Block first, silently: the host must see the state and the number change together.
    memory->writeSilently(layout.blockIdOffset, number);
    memory->writeFromDevice(layout.stateOffset, std::span(&state, 1));
}

std::shared_ptr<CoprocessorUpdate> serveCoprocessorUpdate(
    DeviceEmulator& emulator, std::shared_ptr<AppSpaceMemory> memory, CoprocessorRequestLayout layout)
{
    auto update = std::make_shared<CoprocessorUpdate>(std::move(memory), layout);
    emulator.setCommandHandler(
        coprocessorCategory, 0, [update](const Request& request) { return update->announce(request); });
    emulator.setCommandHandler(
        coprocessorCategory, 1, [update](const Request& request) { return update->block(request); });
    return update;
}

} // namespace deviceemulator
