#pragma once

// The ESP32 co-processor's firmware update, served over vendor category 9: command 0 announces
// an image (24 bytes, little-endian: u32 size, u32 block size, 16-byte MD5), command 1 carries
// one block. Like the real co-processor it asks for the image through its app-space record:
// after the announcement and after each block it writes the request state and the number of the
// block it wants next, and raises the record's notification bits; after the last block it checks
// the MD5 and writes "finish" or "error".

#include "deviceemulator/DeviceEmulator.h"
#include "deviceemulator/VendorAppSpace.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace deviceemulator
{

inline constexpr std::uint16_t coprocessorCategory = 9;

// Where the request lives in the record: the state as one byte (the enumerator values of the
// description), the block number as u32.
struct CoprocessorRequestLayout
{
    std::size_t stateOffset = 0;
    std::size_t blockIdOffset = 0;
    std::uint8_t nextBlock = 0;
    std::uint8_t finish = 1;
    std::uint8_t error = 2;
};

// Thread-safe, as the emulator.
class CoprocessorUpdate
{
public:
    CoprocessorUpdate(std::shared_ptr<AppSpaceMemory> memory, CoprocessorRequestLayout layout);

    // What the host announced, and the blocks received so far joined.
    std::optional<std::uint32_t> announcedSize() const;
    std::vector<std::uint8_t> received() const;

    // Quirks: ask for a block beyond the image after the announcement; report an error instead
    // of asking for this block.
    void askBeyondTheImage();
    void failAtBlock(std::uint32_t block);

    Reply announce(const Request& request);
    Reply block(const Request& request);

private:
    void ask(std::uint8_t state, std::uint32_t block);

    std::shared_ptr<AppSpaceMemory> memory;
    const CoprocessorRequestLayout layout;
    mutable std::mutex mutex;
    std::optional<std::uint32_t> size;
    std::uint32_t blockSize = 0;
    std::vector<std::uint8_t> md5;
    std::vector<std::uint8_t> image;
    std::uint32_t nextBlock = 0;
    bool beyond = false;
    std::optional<std::uint32_t> failingBlock;
};

// Installs both commands on the emulator.
std::shared_ptr<CoprocessorUpdate> serveCoprocessorUpdate(
    DeviceEmulator& emulator, std::shared_ptr<AppSpaceMemory> memory, CoprocessorRequestLayout layout);

} // namespace deviceemulator
