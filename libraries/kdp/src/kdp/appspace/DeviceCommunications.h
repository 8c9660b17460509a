#pragma once

// The app-space commands of the vendor DCP category: 0 reads bytes, 1 writes bytes, 2 sends a
// notification id. Reads are cut into chunks of 1024 bytes and writes into pieces of 1016 data
// bytes, so that no request or response exceeds 1024 bytes.

#include "kdp/appspace/Notifications.h"
#include "kdp/appspace/Slice.h"
#include "utils/Error.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Pal
{
class Device;
}

namespace kdp::appspace
{

inline constexpr std::uint16_t appSpaceCategory = 0x800;

namespace appSpaceCommand
{
inline constexpr std::uint16_t read = 0;
inline constexpr std::uint16_t write = 1;
inline constexpr std::uint16_t notify = 2;
} // namespace appSpaceCommand

inline constexpr std::size_t maxReadSize = 1024;
inline constexpr std::size_t setSettingsHeaderSize = 8;
inline constexpr std::size_t maxWriteSize = 1016;

// Offsets travel as 32 bits on the wire; nothing at or beyond this can be addressed.
inline constexpr std::uint64_t appSpaceAddressLimit = std::uint64_t(1) << 32;

// {u32 offset, u32 count}.
std::array<std::byte, 8> createGetSettings(const AppSpaceRange& range);

// {u32 offset, u32 n, n data bytes} in a zero-filled 1024-byte record, for the first
// min(size, 1016) bytes of the slice; only the first `size` bytes of the record are sent.
struct SetSettings
{
    std::array<std::byte, setSettingsHeaderSize + maxWriteSize> record {};
    std::size_t size = 0;
};
SetSettings createSetSettings(const Slice& slice);

// Contiguous ascending chunks of at most chunkSize bytes; an empty range is one empty chunk.
std::vector<AppSpaceRange> chunkRange(const AppSpaceRange& range, unsigned long chunkSize);

// The three commands over one transport device, which must outlive it. A command that the
// device refuses (a DCP status other than success) or answers short is a failure: a device
// that did not take a write must never be mirrored as if it had. Transport exceptions pass
// through unchanged.
class DeviceCommunications
{
public:
    explicit DeviceCommunications(Pal::Device& device)
        : device(device)
    {
    }

    utils::Result<Slice> getAppSpaceSlice(const AppSpaceRange& range) const;
    // Stops at the first piece that fails; the pieces before it have been written.
    utils::Result<void> setAppSpaceSlice(const Slice& slice);
    // An id of 0 sends nothing and succeeds.
    utils::Result<void> notifyDevice(NotificationToDevice id);

private:
    Pal::Device& device;
};

} // namespace kdp::appspace
